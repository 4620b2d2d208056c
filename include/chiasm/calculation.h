// The calculation API: one request in, either every fault of the request or
// one result out. Every front end but the dialogue computes through it.
//
// Nothing here writes, reads a file or throws: a request however bad comes
// back as faults, a shortage of memory as a status, and progress as counts
// through a callback that may ask the work to stop.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chiasm/version.h"
#include "likelihood/limits.h"
#include "likelihood/wide_count.h"

namespace chiasm {

// How L is obtained. `automatic`: the closed form for a simple chiasm (only
// chiastic elements, each twice), else the exact count where the distinct
// arrangements are within the exact limit (by default: fewer than 2^128),
// given up for the estimate where it passes its time budget, else the
// estimate. r is then needed only where
// the estimate is chosen or may be fallen back on, and unused elsewhere.
enum class Method { automatic, estimate, exact, closed };

// "auto", "estimate", "exact", "closed".
std::string_view method_name(Method method);
// The method of one of those names; nothing for any other text.
std::optional<Method> method_named(std::string_view name);

// The seeds a request may take: 1 is the dialogue's stream.
inline constexpr std::int64_t min_seed = 1;
inline constexpr std::int64_t max_seed = 2147483646;
// The most rearrangements one estimate draws (a signed 32-bit count).
inline constexpr std::int64_t max_rearrangements = 2147483647;
// N and M are signed 32-bit counts too.
inline constexpr std::int64_t max_opportunities = 2147483647;
// The most threads a request may ask for.
inline constexpr std::int64_t max_threads = 1024;

// The exact count's speed without pruning, arrangements a second a
// thread, for default_exact_limit and the time a refusal quotes: simple10 of make bench counts
// 4.3 M/s a thread on 15 threads, and 3 M/s leaves room for a machine
// shared with other work.
inline constexpr double exact_rate_per_thread = 3.0e6;
// The default exact limit is about this much counting.
inline constexpr double exact_limit_seconds = 60.0;
// The fastest exact count a request may claim, arrangements a second a thread.
inline constexpr double max_exact_rate = 1.0e12;

// The exact count's time budgets, in seconds, where a request's exact_time
// is 0: method exact counts for up to a minute before it ends without a
// result; automatic gives up after a few seconds and estimates instead, so
// that a table of many rows spends little on the rows the count cannot
// settle quickly. A budget is counted from the count's start on a steady
// clock, and heard within about 0.1 s.
inline constexpr double default_exact_time = 60.0;
inline constexpr double default_auto_exact_time = 3.0;
// The longest budget a request may give: a week.
inline constexpr double max_exact_time = 604800.0;

// The arrangements exact_limit_seconds of counting settles without
// pruning at `rate` (0: exact_rate_per_thread) on `threads` threads (0: on
// the CPUs this process may use; a request's threads are capped by those
// too): the exact limit by default before the count had a time budget, and
// still a cap a caller may give exact_limit to bound a count by its
// arrangements as then.
std::uint64_t default_exact_limit(std::int64_t threads, double rate = 0.0);

struct Request {
    std::vector<std::int64_t> chiastic;     // appearances of each chiastic element
    std::vector<std::int64_t> nonchiastic;  // appearances of each nonchiastic element
    std::optional<std::int64_t> r;          // rearrangements; the estimate needs them
    std::int64_t d = 0;                     // duplicate levels
    Method method = Method::automatic;
    std::int64_t seed = min_seed;  // start of the generator's stream
    // The work decides how many threads pay (a small request runs on the
    // calling thread alone), up to the usable CPUs, or with n > 0 up to n.
    std::int64_t threads = 0;
    double confidence = 0.95;         // of both intervals, strictly between 0 and 1
    std::optional<std::int64_t> N;    // chiastic opportunities; P needs both N and M
    std::optional<std::int64_t> M;    // how many of them are chiastic
    bool depth_distribution = false;  // fill H of an estimate (costs time on deep chiasms)
    // Most arrangements an exact count takes; 0: no cap but 2^128, the time
    // budget decides. Above the cap method exact is refused and automatic
    // estimates without trying the count.
    std::uint64_t exact_limit = 0;
    // The exact count's time budget in seconds, 0 <= exact_time <=
    // max_exact_time; 0: default_exact_time for method exact,
    // default_auto_exact_time for automatic.
    double exact_time = 0.0;
    // Where the count runs slower or faster than natively (a browser), its
    // arrangements a second a thread, 0 <= rate <= max_exact_rate (0:
    // exact_rate_per_thread): a refusal's time follows it.
    double exact_rate = 0.0;
    // Whether this front end's user can raise exact_limit; a refusal then
    // says so.
    bool exact_limit_adjustable = true;
};

// The parts of a request a fault can lie in.
enum class Field {
    chiastic,
    nonchiastic,
    r,
    d,
    method,
    seed,
    threads,
    confidence,
    N,
    M,
    exact_limit,
    exact_rate,
    L,  // of the chiastic likelihood alone
    exact_time,
};

// The field's name as the tables and the page name it: "chiastic", "r", "N", ...
std::string_view field_name(Field field);

// One thing wrong with a request: where, and a sentence that says what is
// wrong and which limit it breaks, without the field's name in front.
struct Fault {
    Field field;
    std::string sentence;
};

// What the counts of a request allow, known before anything is computed.
struct Facts {
    bool described = false;                 // the counts are within every limit
    std::int32_t s = 0;                     // all occurrences
    std::int32_t pair_capacity = 0;         // each count div 2, summed
    bool duplicates_offered = false;        // pair capacity above n: d may be above 0
    bool simple = false;                    // the closed form applies
    bool arrangements_fit = false;          // arrangements holds the number; it is below 2^128
    WideCount arrangements = 0;             // distinct arrangements an exact count visits
    double approximate_arrangements = 0.0;  // the same as a double, also where it does not fit
    std::uint64_t exact_limit = 0;          // the request's limit; 0: none but 2^128
    bool exact_allowed = false;             // arrangements within the limit
    double exact_time = 0.0;                // the exact count's budget for this request, seconds
    Method method = Method::automatic;      // the method used: the request's, or automatic's choice
                                            // (where described)
};

struct Checked {
    std::vector<Fault> faults;
    Facts facts;
};

// The request's faults and facts; nothing is computed. Where the counts are
// at fault, d and the method's needs are not checked. Without memory for
// its sentences it throws std::bad_alloc, and nothing else.
Checked check(const Request& request);

enum class Status {
    done,
    cancelled,      // the progress callback asked to stop; no values
    out_of_memory,  // no room for the working storage; no values
    // The exact count passed its time budget (method exact, or automatic
    // without r to fall back on); no values but exact_passed.
    budget_passed,
};

struct Interval {
    double low = 0.0;
    double high = 0.0;
};

// An exact count given up at its time budget: how far it had come.
struct ExactPassed {
    double budget = 0.0;   // seconds
    double settled = 0.0;  // share of the arrangements settled, 0 to 1
};

// "the exact count passed its budget of 60 s after settling 12% of the
// arrangements", for a front end to show; whole percents from 1% on,
// rounded down. Without memory for it, std::bad_alloc.
std::string exact_passed_sentence(const ExactPassed& passed);

// A fraction in lowest terms; decimal_text gives each part's digits.
struct Fraction {
    WideCount numerator = 0;
    WideCount denominator = 1;
};

struct Result {
    Status status = Status::done;
    Method method = Method::estimate;  // the method used, never automatic
    std::int32_t s = 0;
    std::int32_t target_levels = 0;  // n + d
    std::int32_t search_depth = 0;
    // K of r: rearrangements drawn that reach the target, or arrangements
    // counted (which pass 2^64 from about s = 30: decimal_text gives their
    // digits); both 0 for the closed form, which counts nothing.
    WideCount K = 0;
    WideCount r = 0;
    double L = 0.0;
    // The p-value of the passage's structure: the chance of one as deep by
    // chance. For an estimate (K + 1) / (r + 1), the permutation test's
    // rule, which counts the passage among its rearrangements and so is
    // never 0; where L is exact (exact or closed), L itself.
    double p_value = 0.0;
    double L_margin = 0.0;               // sqrt(K) / r; 0 where L is exact
    std::optional<Fraction> L_fraction;  // method exact: K / r in lowest terms
    Interval L_interval;  // Clopper-Pearson at the confidence; [L, L] where L is exact
    bool has_P = false;   // N and M were given
    double P = 0.0;       // Prob(X >= M), X binomial(N, L), the tail itself
    // |P(L) - P(L + e)|, or at L - e where L + e >= 1, e the margin of L;
    // where L - e <= 0 too, the larger change of P over [0, 1].
    double P_margin = 0.0;
    Interval P_interval;                            // P at the ends of L's interval; holds P
    std::vector<std::uint64_t> depth_distribution;  // H(1..search_depth), when asked of an estimate
    int threads = 0;                                // threads that took part
    // Where the exact count passed its budget: with status budget_passed,
    // how far it came; with done, automatic fell back on the estimate,
    // whose values these are.
    std::optional<ExactPassed> exact_passed;
};

struct Answer {
    std::vector<Fault> faults;  // empty: the request was computed, see result
    Result result;

    bool ok() const { return faults.empty(); }
};

// Called on the calling thread with the work done of the work in all
// (rearrangements drawn, or arrangements counted; the closed form is one
// unit). Where the arrangements pass 2^64, done and total are both divided
// by the power of two that brings the total below 2^64 (progress_units of
// likelihood/wide_count.h). Where automatic falls back on the estimate, the
// estimate's progress follows from done = 0 again, with its own total.
// First with done = 0, last with done = total when the work ends,
// and in between about every 50 ms. Returning false asks the work to stop;
// it stops within about 0.1 s with Status::cancelled. The last call's
// answer is not heeded: the work is done. An exception from the callback
// counts as false, and goes no further.
using ProgressCallback = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Checks the request and, where it has no fault, computes it. No exception
// leaves it: without memory the status is out_of_memory.
Answer calculate(const Request& request, const ProgressCallback& progress = {});

// P alone, for an L known already (published, or computed before): the
// chance that at least M of N opportunities show the structure, Prob(X >=
// M) for X binomial(N, L), computed as the tail itself (exactly 0 for M >
// N). L must lie in [0, 1], N and M within their limits of a request.
struct TailAnswer {
    std::vector<Fault> faults;  // empty: P holds the value
    double P = 0.0;

    bool ok() const { return faults.empty(); }
};
TailAnswer chiastic_likelihood(double L, std::int64_t N, std::int64_t M);

// The library's version, "MAJOR.MINOR.PATCH", as it was built.
std::string_view version();

}  // namespace chiasm
