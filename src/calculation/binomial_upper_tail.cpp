// Prob(X >= M) = I_L(M, N - M + 1), the regularised incomplete beta
// function, from Boost.Math in 113-bit software floating point. In double
// (long double inside) its expansions for large arguments erred by up to
// 9e-13 on tools/binomial_upper_tail_table.py's cases; in 113 bits every
// case came out as the double nearest the true tail, at most 16 ms for
// N = 2^31 - 1 near its mean and microseconds for small N. The arithmetic
// is integer arithmetic, so every platform, WebAssembly too, gives the
// same bits.
#include "calculation/binomial_upper_tail.h"

#include <mutex>

#include <boost/math/special_functions/beta.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>

#include "calculation/boost_policy.h"

namespace chiasm {

double binomial_upper_tail(std::int64_t N, std::int64_t M, double L) {
    if (M <= 0) {
        return 1.0;
    }
    if (M > N || !(L > 0.0)) {
        return 0.0;
    }
    if (L >= 1.0) {
        return 1.0;
    }
    using Wide = boost::multiprecision::cpp_bin_float_quad;
    // The 113-bit type fills some of its constants (its epsilon among
    // them) on first use without a lock, so that rows computed side by side
    // raced on them (ThreadSanitizer). One tail at a time: it takes
    // microseconds beside a row's milliseconds.
    static std::mutex one_at_a_time;
    const std::lock_guard<std::mutex> lock(one_at_a_time);
    const Wide tail = boost::math::ibeta(Wide(M), Wide(N - M + 1), Wide(L), QuietPolicy());
    // No argument inside the domain gives NaN; 0 would be the safe side.
    return as_probability(static_cast<double>(tail), 0.0);
}

}  // namespace chiasm
