// Every limit sentence is built from the limit's own constant, so that a
// limit changed in one place is checked and told the same everywhere.
#include "calculation/request_check.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "calculation/exact_limit.h"
#include "calculation/method_choice.h"
#include "likelihood/exact_count.h"
#include "likelihood/limits.h"

namespace chiasm {

namespace {

// Sums of up to max_elements counts of 63 bits, and n + d, without overflow.
__extension__ using Wide = __int128;

// Builds the digits from the last to the first, putting each new one in front. The loop body runs
// before its test, so 0 gives "0" rather than an empty string.
std::string decimal(Wide value) {
    const bool negative = value < 0;
    // Counted down as negative numbers: the most negative one has no
    // positive counterpart.
    Wide rest = negative ? value : -value;
    std::string digits;
    do {
        // The remainder of a negative number is zero or negative in C++, so taking it from '0'
        // steps up to the digit: for 305, rest is -305, the remainder is -5 and the character is
        // '5'.
        digits.insert(digits.begin(), static_cast<char>('0' - static_cast<int>(rest % 10)));
        rest /= 10;
    } while (rest != 0);
    return negative ? "-" + digits : digits;
}

std::string decimal(std::int64_t value) { return decimal(static_cast<Wide>(value)); }

// Takes an index from 0 and names the place from 1, as a reader counts: 0 gives "1st", 21 gives
// "22nd".
std::string ordinal(std::size_t i) {
    const std::size_t k = i + 1;
    const char* suffix = "th";
    // Places ending in 11, 12 or 13 keep "th" whatever their last digit: 112 % 100 is 12, so
    // "112th", while 102 becomes "102nd".
    if (k % 100 < 11 || k % 100 > 13) {
        suffix = k % 10 == 1 ? "st" : k % 10 == 2 ? "nd" : k % 10 == 3 ? "rd" : "th";
    }
    return std::to_string(k) + suffix;
}

// The shortest "%g" form that reads back as the same double.
std::string shortest(double value) {
    char text[32];
    // Seventeen significant digits are enough for every finite double, so the loop ends with a
    // text that reads back even without the break; 0.1 stops at one digit. A NaN equals nothing
    // and would run through all 17, but the callers here test for it first.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    return text;
}

// Appends to a vector owned by the caller, which must outlive this object. The faults stay in the
// order in which the checks add them.
class Faults {
public:
    explicit Faults(std::vector<Fault>& faults) : faults_(faults) {}
    void add(Field field, std::string sentence) {
        faults_.push_back(Fault{field, std::move(sentence)});
    }

private:
    std::vector<Fault>& faults_;
};

// n, m, every count and their total; builds the chiasm where all hold.
bool check_counts(const Request& request, Faults& faults, Chiasm& chiasm) {
    const std::size_t n = request.chiastic.size();
    const std::size_t m = request.nonchiastic.size();
    constexpr auto most = static_cast<std::size_t>(max_elements);
    // A fault in the sizes returns at once, before any count is read. The limit on the number of
    // elements is also what keeps the 128-bit total below from overflowing.
    if (n < 1) {
        faults.add(Field::chiastic,
                   "no counts (n, the number of chiastic elements, is at least 1)");
        return false;
    }
    // n is tested alone before n + m, so that an excess of chiastic counts by themselves is told
    // at their own field and not at the nonchiastic one.
    if (n > most) {
        faults.add(Field::chiastic,
                   "n = " + std::to_string(n) + " counts, above " + std::to_string(max_elements));
        return false;
    }
    if (n + m > most) {
        faults.add(Field::nonchiastic, "n + m = " + std::to_string(n) + " + " + std::to_string(m) +
                                           " counts, above " + std::to_string(max_elements));
        return false;
    }
    // From here the faults are gathered instead of ending the check, so that one pass names every
    // count below 2 in both lists.
    bool ok = true;
    Wide total = 0;
    for (const auto& [field, counts] : {std::pair{Field::chiastic, &request.chiastic},
                                        std::pair{Field::nonchiastic, &request.nonchiastic}}) {
        for (std::size_t i = 0; i < counts->size(); ++i) {
            const std::int64_t count = (*counts)[i];
            if (count < 2) {
                faults.add(field, "the " + ordinal(i) + " count is " + decimal(count) +
                                      ", below 2 (every element appears at least twice)");
                ok = false;
            }
            total += count;
        }
    }
    // The total is judged only once each count is at least 2; otherwise a negative count could
    // offset an excess elsewhere.
    if (!ok) {
        return false;
    }
    // The total belongs to both lists, but a fault needs one field: the nonchiastic one where it
    // has counts, else the chiastic one.
    if (total > max_occurrences) {
        faults.add(m > 0 ? Field::nonchiastic : Field::chiastic,
                   "all counts together are " + decimal(total) + ", above " +
                       std::to_string(max_occurrences));
        return false;
    }
    // Every count is now at most max_occurrences.
    Appearances appearances{};
    // Elements are numbered from 1 and slot 0 stays zero. The chiastic counts come first: chiastic
    // {2, 4} and nonchiastic {3} fill slots 1, 2 and 3 in that order, and n and m tell
    // build_chiasm where the lists part.
    std::size_t e = 1;
    for (const auto* counts : {&request.chiastic, &request.nonchiastic}) {
        for (const std::int64_t count : *counts) {
            appearances[e++] = static_cast<std::int32_t>(count);
        }
    }
    build_chiasm(static_cast<std::int32_t>(n), static_cast<std::int32_t>(m), appearances, chiasm);
    return true;
}

// At least `least` and at most `most`, each side with its reason, which
// is made only for a fault: a table checks every request of its rows.
template <class Below, class Above>
void check_range(Faults& faults, Field field, std::int64_t value, std::int64_t least,
                 const Below& below, std::int64_t most, const Above& above) {
    // Both limits are themselves allowed, and one call adds at most one fault. The value opens the
    // sentence, so each reason has to begin with its own space.
    if (value < least) {
        faults.add(field, decimal(value) + below());
    } else if (value > most) {
        faults.add(field, decimal(value) + above());
    }
}

// N and M each within their limits, and both given or neither.
void check_opportunities(const std::optional<std::int64_t>& N, const std::optional<std::int64_t>& M,
                         Faults& faults) {
    // An empty value has no range to check, and the test for a missing partner below runs all the
    // same: N = 0 with M empty gives two faults, one at N for its range and one at M for being
    // empty.
    for (const auto& [field, value] : {std::pair{Field::N, N}, std::pair{Field::M, M}}) {
        if (value) {
            check_range(
                faults, field, *value, 1, [] { return std::string(" is below 1"); },
                max_opportunities,
                [] {
                    return " is above " + decimal(max_opportunities) +
                           " (N and M are signed 32-bit counts)";
                });
        }
    }
    // The fault goes to the empty field, the one to be filled in, while the sentence names the
    // given one first.
    if (N.has_value() != M.has_value()) {
        faults.add(N ? Field::M : Field::N, std::string(N ? "N" : "M") + " is given but " +
                                                (N ? "M" : "N") +
                                                " is empty: give both or neither");
    }
}

// The fields whose limits do not depend on the counts.
void check_settings(const Request& request, Faults& faults) {
    if (request.r) {
        check_range(
            faults, Field::r, *request.r, 1,
            [] { return std::string(" is below 1 (r, the rearrangements, is at least 1)"); },
            max_rearrangements,
            [] {
                return " is above " + decimal(max_rearrangements) +
                       " (the most rearrangements an estimate draws)";
            });
    }
    // Only the sign is tested here. The upper limit of d depends on the counts and is left to
    // check_against_counts.
    if (request.d < 0) {
        faults.add(Field::d, decimal(request.d) + " is negative");
    }
    check_opportunities(request.N, request.M, faults);
    const auto seeds = [] {
        return " (a seed is " + decimal(min_seed) + " to " + decimal(max_seed) + ")";
    };
    check_range(
        faults, Field::seed, request.seed, min_seed,
        [&] { return " is below " + decimal(min_seed) + seeds(); }, max_seed,
        [&] { return " is above " + decimal(max_seed) + seeds(); });
    check_range(
        faults, Field::threads, request.threads, 0,
        [] { return std::string(" is negative (0 lets the runtime choose)"); }, max_threads,
        [] {
            return " is above " + decimal(max_threads) + ", the most threads a request may ask for";
        });
    const double c = request.confidence;
    // NaN has its own branch to get its own sentence. The range test is written as a negation, so
    // a value that compares false with everything could not pass it either.
    if (std::isnan(c)) {
        faults.add(Field::confidence, "not a number (the confidence is strictly between 0 and 1)");
    } else if (!(c > 0.0 && c < 1.0)) {
        faults.add(Field::confidence, shortest(c) + " is not strictly between 0 and 1");
    }
    // Unlike the confidence, both ends are allowed here: 0 is a valid request for the default,
    // which exact_time_of then puts in place.
    const double budget = request.exact_time;
    if (std::isnan(budget)) {
        faults.add(Field::exact_time, "not a number (seconds, 0 for the default)");
    } else if (!(budget >= 0.0 && budget <= max_exact_time)) {
        faults.add(Field::exact_time, shortest(budget) + " is not between 0 (the default) and " +
                                          decimal(static_cast<std::int64_t>(max_exact_time)) +
                                          " seconds (a week)");
    }
    const double rate = request.exact_rate;
    if (std::isnan(rate)) {
        faults.add(Field::exact_rate, "not a number (arrangements a second, 0 for the default)");
    } else if (!(rate >= 0.0 && rate <= max_exact_rate)) {
        faults.add(Field::exact_rate, shortest(rate) + " is not between 0 (the default) and " +
                                          shortest(max_exact_rate) + " arrangements a second");
    }
}

// "1260 arrangements", or about as many where they pass 128 bits.
std::string arrangements_text(const Facts& facts) {
    if (facts.arrangements_fit) {
        return decimal_text(facts.arrangements) + " arrangements";
    }
    char text[40];
    std::snprintf(text, sizeof text, "about %.6g arrangements", facts.approximate_arrangements);
    return text;
}

// Explains why exact_allowed is false. A limit of 0 means no limit, so the one reason left in that
// case is a number of arrangements that does not fit; otherwise the limit is named along with the
// time expected.
std::string above_the_limit(const Request& request, const Facts& facts) {
    if (facts.exact_limit == 0) {
        return arrangements_text(facts) + ", more than a count holds (2^128)";
    }
    char time[40];
    // The time is reckoned from the approximate number, which is there even when the exact one
    // does not fit.
    std::snprintf(time, sizeof time, "%.3g",
                  exact_seconds(facts.approximate_arrangements, reckoned_threads(request.threads),
                                request.exact_rate));
    return arrangements_text(facts) + ", above the exact limit " +
           decimal(static_cast<Wide>(facts.exact_limit)) + " (about " + time + " s here)";
}

// Anything outside the range, NaN included, fails the comparisons and gets the default, so the
// facts hold a usable budget even when check_settings has reported the value. The default follows
// the method as requested, since this also runs when no method could be resolved.
double exact_time_of(const Request& request) {
    if (request.exact_time > 0.0 && request.exact_time <= max_exact_time) {
        return request.exact_time;
    }
    return request.method == Method::exact ? default_exact_time : default_auto_exact_time;
}

// What the described counts allow.
Facts facts_of(const Request& request, const Chiasm& chiasm) {
    // Needs a chiasm that check_counts has built. It runs before the duplicate levels are set, so
    // these facts come from the counts and the request's settings, not from d.
    Facts facts;
    facts.described = true;
    facts.s = chiasm.s;
    facts.pair_capacity = chiasm.pair_capacity;
    facts.duplicates_offered = allows_duplicate_levels(chiasm);
    facts.simple = is_simple(chiasm);
    const ArrangementCount count = distinct_arrangements(chiasm);
    facts.arrangements_fit = count.fits;
    facts.arrangements = count.exact;
    facts.approximate_arrangements = count.approximate;
    facts.exact_limit = request.exact_limit;
    facts.exact_time = exact_time_of(request);
    // A number that does not fit is refused whatever the limit. With 1260 arrangements, a limit of
    // 1000 refuses exact, while 1260 or 0 allows it.
    facts.exact_allowed =
        count.fits && (facts.exact_limit == 0 || count.exact <= facts.exact_limit);
    // Comes last because it draws on both simple and exact_allowed as found above.
    facts.method = resolve_method(request.method, facts.simple, facts.exact_allowed);
    return facts;
}

// d against the pair capacity, then what the method needs.
void check_against_counts(const Request& request, const Facts& facts, Faults& faults,
                          Chiasm& chiasm) {
    // Returning here also skips the method's checks and leaves the duplicate levels unset, so the
    // chiasm is not ready for use after this fault.
    if (request.d < 0) {
        return;  // told already
    }
    // Added in 128 bits because d may still be close to the largest 64-bit value. As for the
    // capacity, counts of 2, 5 and 4 hold 1 + 2 + 2 = 5 pairs, so n = 2 leaves room for d up to 3.
    const Wide levels = Wide{chiasm.chiastic} + request.d;
    if (levels > chiasm.pair_capacity) {
        faults.add(Field::d, "n + d = " + decimal(levels) + " exceeds the pair capacity " +
                                 std::to_string(chiasm.pair_capacity) +
                                 " (each count div 2, summed)");
        return;
    }
    // Has to follow the capacity test, which stops a large d before it is narrowed to 32 bits.
    set_duplicate_levels(chiasm, static_cast<std::int32_t>(request.d));
    // Under auto the caller cannot know beforehand whether r will be needed, so an r that goes
    // unused is a fault only when closed or exact was asked for by name.
    const bool automatic = request.method == Method::automatic;
    switch (facts.method) {
    case Method::closed:
        if (!facts.simple) {
            faults.add(Field::method,
                       "closed needs a simple chiasm (no nonchiastic elements, every count 2)");
        }
        if (request.r && !automatic) {
            faults.add(Field::r, "given, but method closed draws no rearrangements");
        }
        break;
    case Method::exact:
        if (request.r && !automatic) {
            faults.add(Field::r, "given, but method exact draws no rearrangements");
        }
        if (!facts.exact_allowed) {
            // Raising the limit is suggested only where the request marks it as adjustable and a
            // limit is set; with a limit of 0 the number itself is too large and no setting would
            // help.
            faults.add(Field::method, "exact needs " + above_the_limit(request, facts) +
                                          (request.exact_limit_adjustable && facts.exact_limit != 0
                                               ? "; use estimate or raise the limit"
                                               : "; use estimate"));
        }
        break;
    case Method::estimate:
        if (!request.r && automatic) {
            faults.add(Field::r,
                       "empty, but auto chooses the estimate here, which needs r >= 1: "
                       "exact would need " +
                           above_the_limit(request, facts));
        } else if (!request.r) {
            faults.add(Field::r, "empty, but method estimate needs r >= 1");
        }
        break;
    case Method::automatic:
        break;  // resolved above
    }
}

}  // namespace

// The settings are checked even when the counts fail, so that one answer tells both kinds of
// fault. The chiasm is written only if the counts hold, and may be written although other faults
// were found: callers must look at the faults before using it.
Checked check_request(const Request& request, Chiasm& chiasm) {
    Checked checked;
    Faults faults(checked.faults);
    const bool described = check_counts(request, faults, chiasm);
    check_settings(request, faults);
    if (described) {
        checked.facts = facts_of(request, chiasm);
        check_against_counts(request, checked.facts, faults, chiasm);
    } else {
        // Without valid counts the facts carry only what the request alone decides, the limit and
        // the time budget.
        checked.facts.exact_limit = request.exact_limit;
        checked.facts.exact_time = exact_time_of(request);
    }
    return checked;
}

// For callers that want the faults and facts only; the chiasm is built for the checks and then
// dropped.
Checked check(const Request& request) {
    Chiasm chiasm;
    return check_request(request, chiasm);
}

// L may be exactly 0 or 1. N and M arrive as plain numbers, so both count as given and only their
// ranges can fail in check_opportunities.
std::vector<Fault> check_tail(double L, std::int64_t N, std::int64_t M) {
    std::vector<Fault> found;
    Faults faults(found);
    if (std::isnan(L)) {
        faults.add(Field::L, "not a number (L is a probability, 0 to 1)");
    } else if (!(L >= 0.0 && L <= 1.0)) {
        faults.add(Field::L, shortest(L) + " is not between 0 and 1 (L is a probability)");
    }
    check_opportunities(N, M, faults);
    return found;
}

}  // namespace chiasm
