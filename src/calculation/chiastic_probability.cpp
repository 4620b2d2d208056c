#include "calculation/chiastic_probability.h"

#include <algorithm>
#include <cmath>

#include "calculation/binomial_upper_tail.h"

namespace chiasm {

namespace {

double margin_of_P(std::int64_t N, std::int64_t M, double L, double e, double P) {
    if (e == 0.0) {
        return 0.0;  // the neighbour is L itself
    }
    const double upper = L + e;
    const double lower = L - e;
    if (upper < 1.0) {
        return std::fabs(P - binomial_upper_tail(N, M, upper));
    }
    if (lower > 0.0) {
        return std::fabs(P - binomial_upper_tail(N, M, lower));
    }
    // P rises with L from P(0) to P(1).
    return std::max(P - binomial_upper_tail(N, M, 0.0), binomial_upper_tail(N, M, 1.0) - P);
}

}  // namespace

ChiasticProbability chiastic_probability(std::int64_t N, std::int64_t M, double L, double L_margin,
                                         const Interval& L_interval) {
    ChiasticProbability p;
    p.P = binomial_upper_tail(N, M, L);
    p.margin = margin_of_P(N, M, L, L_margin, p.P);
    // P rises with L, so the ends of L's interval give the ends of P's;
    // where an end is L itself, or P is flat at 0 or 1 in a double, the
    // bounds keep the order that rounding could break.
    // An exact L is its own interval, and P its own; the tail of a large N
    // takes milliseconds, so it is not taken again.
    const auto at = [&](double end) { return end == L ? p.P : binomial_upper_tail(N, M, end); };
    p.interval.low = std::min(at(L_interval.low), p.P);
    p.interval.high = std::max(at(L_interval.high), p.P);
    return p;
}

}  // namespace chiasm
