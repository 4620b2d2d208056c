#include "calculation/wide_quotient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace chiasm {
namespace {

constexpr WideCount two_to_64 = WideCount{1} << 64;

TEST(WideQuotient, MatchesTheDoubleDivisionWhereBothAreExact) {
    // Below 2^53 each converts exactly and the division rounds once.
    const std::uint64_t pairs[][2] = {{435, 1260},
                                      {1, 3},
                                      {2, 3},
                                      {1, 654729075},
                                      {(std::uint64_t{1} << 53) - 1, std::uint64_t{1} << 53},
                                      {123456789, 9876543210},
                                      {0, 5},
                                      {5, 5}};
    for (const auto& [a, b] : pairs) {
        EXPECT_EQ(wide_quotient(a, b), static_cast<double>(a) / static_cast<double>(b))
            << a << "/" << b;
    }
}

TEST(WideQuotient, RoundsOncePastTwoToTheSixtyFour) {
    // 1/3 of 3 * 2^70 is exact; so are powers of two.
    EXPECT_EQ(wide_quotient(two_to_64 * 64, two_to_64 * 192), 1.0 / 3.0);
    EXPECT_EQ(wide_quotient(1, two_to_64), std::ldexp(1.0, -64));
    EXPECT_EQ(wide_quotient(max_wide_count / 2, max_wide_count), 0.5);  // just below a half
    // Doubles in [0.5, 1) are 2^-53 apart. (2^53 + 1) / 2^54 lies half way
    // between 0.5 and its neighbour: a tie, to the even 0.5; (2^53 + 3) / 2^54
    // half way between the first and second neighbours, to the even second.
    const WideCount scale = two_to_64 * 5;
    const WideCount of = (WideCount{1} << 54) * scale;
    const WideCount tie = ((WideCount{1} << 53) + 1) * scale;
    const WideCount up = ((WideCount{1} << 53) + 3) * scale;
    EXPECT_EQ(wide_quotient(tie, of), 0.5);
    EXPECT_EQ(wide_quotient(up, of), 0.5 + std::ldexp(1.0, -52));
    // Just past a tie rounds up, just before it down: the remainder counts.
    EXPECT_EQ(wide_quotient(tie + 1, of), 0.5 + std::ldexp(1.0, -53));
    EXPECT_EQ(wide_quotient(tie - 1, of), 0.5);
    EXPECT_EQ(wide_quotient(up - 1, of), 0.5 + std::ldexp(1.0, -53));
}

TEST(WideQuotient, WhereDoublesRoundTwiceItRoundsOnce) {
    // 100-bit counts whose doubles' quotient is one ulp below the nearest
    // double of the true quotient (Python's int / int, correctly rounded,
    // gives 0x1.6a1ace0ed70b5p-3).
    const WideCount a = (WideCount{8354874018} << 64) + 10904855999123826993U;
    const WideCount b = (WideCount{47253685670} << 64) + 14151560559444937093U;
    EXPECT_EQ(static_cast<double>(a) / static_cast<double>(b), 0x1.6a1ace0ed70b4p-3);
    EXPECT_EQ(wide_quotient(a, b), 0x1.6a1ace0ed70b5p-3);
    EXPECT_EQ(wide_quotient(max_wide_count - 1, max_wide_count), 1.0);  // rounds to 1
}

}  // namespace
}  // namespace chiasm
