// The quantiles come from Boost.Math's inverse incomplete beta function,
// in double arguments (computed in long double inside).
#include "calculation/clopper_pearson.h"

#include <algorithm>

#include <boost/math/special_functions/beta.hpp>

#include "calculation/boost_policy.h"

namespace chiasm {

Interval clopper_pearson(std::int64_t K, std::int64_t r, double confidence) {
    const double tail = (1.0 - confidence) / 2.0;
    const auto k = static_cast<double>(K);
    const auto n = static_cast<double>(r);
    const double proportion = k / n;
    Interval interval{0.0, 1.0};
    if (K > 0) {
        interval.low =
            as_probability(boost::math::ibeta_inv(k, n - k + 1.0, tail, QuietPolicy()), 0.0);
    }
    if (K < r) {
        interval.high =
            as_probability(boost::math::ibetac_inv(k + 1.0, n - k, tail, QuietPolicy()), 1.0);
    }
    // Mathematically the interval holds K / r; rounding must not move an
    // end past it.
    interval.low = std::min(interval.low, proportion);
    interval.high = std::max(interval.high, proportion);
    return interval;
}

}  // namespace chiasm
