/*
 * Bounds a binomial proportion, K successes in r trials, by inverse incomplete beta functions,
 * leaving half of 1 - confidence in each tail.
 */
#include "batch/interval.h"

#include <boost/math/special_functions/beta.hpp>

namespace chiasm::batch {

Interval clopper_pearson(std::int64_t K, std::int64_t r, double confidence) {
    const double tail = (1.0 - confidence) / 2.0;
    const auto k = static_cast<double>(K);
    const auto n = static_cast<double>(r);
    // K = 0 and K = r would each give a beta parameter of 0, so those bounds stay at 0 and 1.
    Interval interval{0.0, 1.0};
    if (K > 0) {
        interval.low = boost::math::ibeta_inv(k, n - k + 1.0, tail);
    }
    if (K < r) {
        interval.high = boost::math::ibetac_inv(k + 1.0, n - k, tail);
    }
    return interval;
}

}  // namespace chiasm::batch
