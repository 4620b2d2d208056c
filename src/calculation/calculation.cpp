// One request computed: checked, L by its method with its interval, P from
// the tail itself, progress and stopping through the throttle, and no
// exception out of it.
#include <new>

#include "calculation/binomial_upper_tail.h"
#include "calculation/engine.h"
#include "calculation/exact_budget.h"
#include "calculation/exact_limit.h"
#include "calculation/progress_throttle.h"
#include "calculation/request_check.h"
#include "calculation/result_completion.h"
#include "calculation/wide_quotient.h"
#include "chiasm/calculation.h"
#include "likelihood/closed_form.h"

namespace chiasm {

namespace {

constexpr std::string_view field_names[] = {
    "chiastic",   "nonchiastic", "r", "d",           "method",     "seed", "threads",
    "confidence", "N",           "M", "exact_limit", "exact_rate", "L",    "exact_time"};

// The engine's count as the result's K of r, or its status.
bool take_count(const EngineCount& count, Result& result) {
    if (count.status != EngineStatus::done) {
        result.status =
            count.status == EngineStatus::cancelled ? Status::cancelled : Status::out_of_memory;
        return false;
    }
    result.K = count.reached;
    result.r = count.of;
    result.threads = count.threads;
    return true;
}

// An estimate's L; false where it was stopped or found no memory.
bool estimate_L(const Request& request, const Chiasm& chiasm, Result& result,
                const ProgressCallback& callback) {
    ProgressThrottle progress(callback, static_cast<std::uint64_t>(*request.r));
    if (!progress.begin()) {
        result.status = Status::cancelled;
        return false;
    }
    EngineCount count =
        run_estimate(chiasm, static_cast<std::int32_t>(*request.r), request.seed,
                     reckoned_threads(request.threads), request.depth_distribution, progress);
    if (!take_count(count, result)) {
        return false;
    }
    complete_estimate(result);
    result.depth_distribution = std::move(count.depths);
    progress.end();
    return true;
}

// The exact count within its budget. False where it was stopped, found no
// memory or passed the budget (then result.exact_passed says how far it
// came, and the status is still done).
bool count_L(const Request& request, const Chiasm& chiasm, const Facts& facts, Result& result,
             const ProgressCallback& callback, const BudgetClock& clock) {
    ProgressThrottle progress(callback,
                              progress_units(facts.arrangements, facts.arrangements).second);
    if (!progress.begin()) {
        result.status = Status::cancelled;
        return false;
    }
    BudgetWatch budget(progress, facts.exact_time, clock);
    const EngineCount count = run_exact(chiasm, reckoned_threads(request.threads), budget);
    if (count.status == EngineStatus::cancelled && budget.passed() && !progress.stop_asked()) {
        result.exact_passed = ExactPassed{facts.exact_time, budget.settled()};
        return false;
    }
    if (!take_count(count, result)) {
        return false;
    }
    result.L = wide_quotient(result.K, result.r);
    const WideCount divisor = wide_gcd(result.K, result.r);
    result.L_fraction = Fraction{result.K / divisor, result.r / divisor};
    progress.end();
    return true;
}

// L of the checked request by its method; false where it was stopped,
// found no memory, or passed the exact count's budget with no estimate to
// fall back on.
bool compute_L(const Request& request, const Chiasm& chiasm, const Facts& facts, Result& result,
               const ProgressCallback& callback, const BudgetClock& clock) {
    switch (facts.method) {
    case Method::closed: {
        ProgressThrottle progress(callback, 1);
        if (!progress.begin()) {
            result.status = Status::cancelled;
            return false;
        }
        result.L = exact_simple_likelihood(chiasm.chiastic).likelihood;
        result.threads = 1;
        progress.end();
        return true;
    }
    case Method::exact:
        if (count_L(request, chiasm, facts, result, callback, clock)) {
            return true;
        }
        if (!result.exact_passed) {
            return false;
        }
        // Automatic with r falls back on the estimate, and says so.
        if (request.method == Method::automatic && request.r) {
            result.method = Method::estimate;
            return estimate_L(request, chiasm, result, callback);
        }
        result.status = Status::budget_passed;
        return false;
    case Method::estimate:
    case Method::automatic:
        return estimate_L(request, chiasm, result, callback);
    }
    return false;
}

}  // namespace

std::string_view field_name(Field field) { return field_names[static_cast<std::size_t>(field)]; }

Answer calculate(const Request& request, const ProgressCallback& progress) {
    return calculate_on_clock(request, progress, steady_seconds);
}

Answer calculate_on_clock(const Request& request, const ProgressCallback& progress,
                          const BudgetClock& clock) {
    Answer answer;
    try {
        Chiasm chiasm;
        Checked checked = check_request(request, chiasm);
        if (!checked.faults.empty()) {
            answer.faults = std::move(checked.faults);
            return answer;
        }
        Result& result = answer.result;
        result.method = checked.facts.method;
        result.s = chiasm.s;
        result.target_levels = chiasm.target_levels;
        result.search_depth = chiasm.search_depth;
        if (!compute_L(request, chiasm, checked.facts, result, progress, clock)) {
            return answer;
        }
        complete_result(request, result);
    } catch (...) {
        // std::bad_alloc: the callback's exceptions are caught where it is
        // called, Boost's errors give values, and the engine keeps its
        // threads' failures to itself. Should anything else be thrown, the
        // work is lost as it would be without memory.
        answer = out_of_memory_answer();
    }
    return answer;
}

TailAnswer chiastic_likelihood(double L, std::int64_t N, std::int64_t M) {
    TailAnswer answer;
    answer.faults = check_tail(L, N, M);
    if (answer.faults.empty()) {
        answer.P = binomial_upper_tail(N, M, L);
    }
    return answer;
}

std::string_view version() { return CHIASM_VERSION_STRING; }

}  // namespace chiasm
