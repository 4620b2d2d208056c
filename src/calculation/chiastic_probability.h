// P, the chiastic likelihood of the calculation: Prob(X >= M), X binomial
// (N, L), as the tail itself, with its margin and its interval.
#pragma once

#include <cstdint>

#include "chiasm/calculation.h"

namespace chiasm {

struct ChiasticProbability {
    double P = 0.0;
    double margin = 0.0;
    Interval interval;  // P at the ends of L's interval; low <= P <= high
};

// For N, M >= 1, L in [0, 1] with its margin e >= 0 and its interval
// (low <= L <= high). The margin is the dialogue's |P(L) - P(L')| with
// L' = L + e, or L - e where L + e >= 1; where L - e <= 0 as well, neither
// neighbour is a probability (the dialogue shows its sentinel 100 there),
// and the margin is the larger change of P over all of [0, 1] instead:
// max(P(L) - P(0), P(1) - P(L)).
ChiasticProbability chiastic_probability(std::int64_t N, std::int64_t M, double L, double L_margin,
                                         const Interval& L_interval);

}  // namespace chiasm
