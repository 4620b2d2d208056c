// How Boost.Math's functions meet an argument or result they cannot take:
// by a value, never by an exception, so that nothing the library is asked
// can throw out of the calculation. The callers keep the arguments inside
// the functions' domains and the results inside [0, 1].
#pragma once

#include <boost/math/policies/policy.hpp>

namespace chiasm {

using QuietPolicy = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::pole_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::underflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::denorm_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>,
    boost::math::policies::rounding_error<boost::math::policies::ignore_error>,
    boost::math::policies::indeterminate_result_error<boost::math::policies::ignore_error>>;

// A probability from a function whose errors were ignored: NaN, which no
// argument inside the domain gives, becomes `fallback`; the rest is held
// to [0, 1].
inline double as_probability(double value, double fallback) {
    if (!(value == value)) {
        return fallback;
    }
    return value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value;
}

}  // namespace chiasm
