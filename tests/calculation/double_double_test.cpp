// The double-double pieces against 113-bit floats: the split and the
// product exact, the sum of same-signed values to about 106 bits, across
// the range the count distribution uses.
#include "calculation/double_double.h"

#include <cmath>
#include <random>

#include <gtest/gtest.h>
#include <boost/multiprecision/cpp_bin_float.hpp>

namespace chiasm {
namespace {

using Wide = boost::multiprecision::cpp_bin_float_quad;

// Exact as long as the two parts together span no more than 113 bits, which a pair of adjoining
// doubles (106 bits) does not exceed.
Wide wide(const DoubleDouble& value) { return Wide(value.hi) + Wide(value.lo); }

TEST(DoubleDouble, SplitAndProductAreExact) {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 20000; ++i) {
        // Scaled values of the band, 2^-540 to 2^600, by chances down to
        // the subnormals.
        const double a = std::ldexp(unit(random), static_cast<int>(random() % 1140) - 540);
        const double b = std::ldexp(unit(random), -static_cast<int>(random() % 1074));
        const SplitDouble sa = split(a);
        const SplitDouble sb = split(b);
        EXPECT_EQ(sa.high + sa.low, a);
        EXPECT_EQ(sb.high + sb.low, b);
        const DoubleDouble product = two_product(sa, sb);
        // The low part of a product ends about 106 bits below its top: above 2^-900 that is near
        // 2^-1006, clear of the last subnormal at 2^-1074. Far smaller products lose bits there
        // and cannot be exact.
        if (std::fabs(a * b) > 0x1p-900) {
            const Wide error = wide(product) - Wide(a) * Wide(b);
            EXPECT_EQ(static_cast<double>(error), 0.0) << a << " " << b;
        }
    }
}

TEST(DoubleDouble, MultiplyAndSumTo106Bits) {
    std::mt19937_64 random(6);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const Wide bound = Wide(std::ldexp(1.0, -102));
    for (int i = 0; i < 20000; ++i) {
        const DoubleDouble a =
            two_sum(std::ldexp(unit(random), 300), std::ldexp(unit(random), 240));
        const DoubleDouble b = two_sum(1.0, -unit(random));
        const DoubleDouble c = two_sum(unit(random), std::ldexp(unit(random), -60));
        const DoubleDouble product = multiply(split(a.hi), a.lo, split(b.hi), b.lo);
        const Wide exact_product = wide(a) * wide(b);
        EXPECT_LE(abs(wide(product) - exact_product), bound * exact_product);
        // Scaled to the size of the product, which is below 2^300, so that both terms matter in
        // the sum. A power of two changes only the exponents, so nothing is rounded.
        const DoubleDouble scaled_c{std::ldexp(c.hi, 299), std::ldexp(c.lo, 299)};
        const DoubleDouble sum = add_same_sign(product, scaled_c);
        // Measured from the product as computed, so that the error of multiply is not charged to
        // add_same_sign.
        const Wide exact_sum = wide(product) + wide(scaled_c);
        EXPECT_LE(abs(wide(sum) - exact_sum), bound * exact_sum);
    }
}

}  // namespace
}  // namespace chiasm
