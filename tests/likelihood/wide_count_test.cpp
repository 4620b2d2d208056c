/*
 * Checks arithmetic on counts wider than 64 bits against values worked out by hand: their decimal
 * text, their greatest common divisor, and their scaling down to a pair of 64-bit progress
 * numbers. The first two tests walk tables with rows on both sides of 2^64 and at the widest
 * value, while the progress tests call the function directly.
 */
#include "likelihood/wide_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace chiasm {
namespace {

// The shift is done on a WideCount because shifting a 64-bit 1 by 64 places is undefined.
constexpr WideCount two_to_64 = WideCount{1} << 64;

struct DecimalCase {
    WideCount value;
    std::string text;
};

const DecimalCase decimal_cases[] = {
    {0, "0"},
    {9, "9"},
    {10, "10"},
    {UINT64_MAX, "18446744073709551615"},
    {two_to_64, "18446744073709551616"},
    {max_wide_count, "340282366920938463463374607431768211455"},
};

TEST(WideCount, DecimalTextGivesEveryDigit) {
    for (const DecimalCase& c : decimal_cases) {
        EXPECT_EQ(decimal_text(c.value), c.text);
    }
}

struct GcdCase {
    WideCount a, b, gcd;
};

const GcdCase gcd_cases[] = {
    {0, 0, 0},
    {0, 7, 7},
    {7, 0, 7},
    {UINT64_MAX, two_to_64, 1},             // neighbours
    {two_to_64, two_to_64 * 3, two_to_64},  // a power of two past 64 bits
    {max_wide_count, max_wide_count, max_wide_count},
    {max_wide_count, UINT64_MAX, UINT64_MAX},  // 2^128 - 1 = (2^64 - 1)(2^64 + 1)
    {max_wide_count, two_to_64 + 1, two_to_64 + 1},
    {max_wide_count, two_to_64, 1},
};

TEST(WideCount, GcdHoldsPastSixtyFourBits) {
    for (const GcdCase& c : gcd_cases) {
        // Compared with == inside EXPECT_TRUE, so gtest has no WideCount to print; the message
        // spells the numbers out through decimal_text.
        EXPECT_TRUE(wide_gcd(c.a, c.b) == c.gcd) << decimal_text(c.a) << ", " << decimal_text(c.b)
                                                 << ": " << decimal_text(wide_gcd(c.a, c.b));
    }
}

TEST(WideCount, ProgressUnitsKeepSixtyFourBitCountsAsTheyAre) {
    EXPECT_EQ(progress_units(5, 1260), (std::pair<std::uint64_t, std::uint64_t>{5, 1260}));
    EXPECT_EQ(progress_units(UINT64_MAX, UINT64_MAX),
              (std::pair<std::uint64_t, std::uint64_t>{UINT64_MAX, UINT64_MAX}));
}

TEST(WideCount, ProgressUnitsScaleATotalPastSixtyFourBits) {
    // 2^64 is one past: halved.
    EXPECT_EQ(
        progress_units(two_to_64 / 4, two_to_64),
        (std::pair<std::uint64_t, std::uint64_t>{std::uint64_t{1} << 61, std::uint64_t{1} << 63}));
    // The whole is the whole, and nothing nothing, at the widest total.
    const auto [all, total] = progress_units(max_wide_count, max_wide_count);
    EXPECT_EQ(all, total);
    EXPECT_EQ(total, UINT64_MAX);
    EXPECT_EQ(progress_units(0, max_wide_count).first, 0U);
    const auto [half, of] = progress_units(max_wide_count / 2, max_wide_count);
    // max_wide_count / 2 is 2^127 - 1 and the scaled total is 2^64 - 1, so half must be 2^63 - 1,
    // rounded down.
    EXPECT_EQ(half, of / 2);
}

}  // namespace
}  // namespace chiasm
