/*
 * Fills in the figures that follow from a result's counts or its L. An estimate must go through
 * complete_estimate first, because complete_result passes L and its margin on to P. For other
 * methods L stands as exact, so it serves as its own p-value and as both ends of its interval.
 */
#include "calculation/result_completion.h"

#include <cmath>
#include <cstdint>

#include "calculation/chiastic_probability.h"
#include "calculation/clopper_pearson.h"

namespace chiasm {

void complete_estimate(Result& result) {
    const auto K = static_cast<double>(result.K);
    const auto r = static_cast<double>(result.r);
    result.L = K / r;
    // With K = 25 and r = 1000, L is 0.025 and the margin 5 / 1000 = 0.005; K = 0 gives a margin
    // of 0.
    result.L_margin = std::sqrt(K) / r;
}

void complete_result(const Request& request, Result& result) {
    // An estimate's K + 1 and r + 1 are below 2^53, so the quotient is correctly
    // rounded.
    result.p_value = result.method == Method::estimate
                         ? static_cast<double>(result.K + 1) / static_cast<double>(result.r + 1)
                         : result.L;
    result.L_interval =
        result.method == Method::estimate
            ? clopper_pearson(static_cast<std::int64_t>(result.K),
                              static_cast<std::int64_t>(result.r), request.confidence)
            : Interval{result.L, result.L};
    if (request.N && request.M) {
        const ChiasticProbability p = chiastic_probability(*request.N, *request.M, result.L,
                                                           result.L_margin, result.L_interval);
        result.has_P = true;
        result.P = p.P;
        result.P_margin = p.margin;
        result.P_interval = p.interval;
    }
}

Answer out_of_memory_answer() {
    Answer answer;
    answer.result.status = Status::out_of_memory;
    return answer;
}

}  // namespace chiasm
