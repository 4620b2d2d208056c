// The two ways of counting bits give the same bounds and decisions: every
// window's nesting bound of rearrangements that fill all four 64-bit words,
// and the decisions on the hardest descriptions, whose split bounds count
// the most bits.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "likelihood/bit_counting.h"
#include "likelihood/fast_decision.h"
#include "likelihood/fast_draw.h"
#include "likelihood/likelihood.h"
#include "likelihood/nesting_bound.h"
#include "likelihood_fixtures.h"

namespace chiasm {
namespace {

#if CHIASM_HAS_BIT_COUNT_INSTRUCTION
TEST(BitCounting, ChosenOnceAsTheCpuAllows) {
    __builtin_cpu_init();
    const bool has = __builtin_cpu_supports("popcnt");
    EXPECT_EQ(best_bit_counting(), has ? BitCounting::instruction : BitCounting::portable);
    EXPECT_EQ(bit_counting(), best_bit_counting());
}
#endif

TEST(BitCounting, BothWaysGiveEveryWindowTheSameBound) {
    if (best_bit_counting() != BitCounting::instruction) {
        GTEST_SKIP() << "this CPU has no bit count instruction";
    }
    const testing::GivenChiasm chiasm(std::vector<int>{5, 9, 40, 3, 60, 7, 2, 30, 44});
    ASSERT_EQ(chiasm.s, 200);
    testing::FastDraws draws(chiasm.built);
    const auto& w = draws.w;
    int windows = 0;
    for (int i = 0; i < 6; ++i) {
        draws.next();
        for (int lo = 1; lo <= w->s; ++lo) {
            for (int hi = lo; hi <= w->s; ++hi) {
                int bound[2];
                for (const BitCounting way : {BitCounting::portable, BitCounting::instruction}) {
                    const testing::BitCountingChosen chosen(way);
                    bound[static_cast<int>(way)] = nested_pair_bound(*w, lo, hi);
                }
                ASSERT_EQ(bound[0], bound[1])
                    << "rearrangement " << i << " window " << lo << ".." << hi;
                ++windows;
            }
        }
    }
    EXPECT_EQ(windows, 6 * 200 * 201 / 2);
}

TEST(BitCounting, BothWaysDecideTheHardestDescriptionsAlike) {
    if (best_bit_counting() != BitCounting::instruction) {
        GTEST_SKIP() << "this CPU has no bit count instruction";
    }
    // 24 chiastic elements near 8 and one other: the descriptions slowest
    // to decide, where the split bound runs most.
    const testing::GivenChiasm chiasm(std::vector<int>{5, 5, 5, 6, 7, 7, 8,  8,  8,  8,  8,  8, 8,
                                                       8, 8, 8, 8, 9, 9, 10, 10, 11, 11, 12, 5});
    testing::FastDraws draws(chiasm.built);
    const auto& w = draws.w;
    int reached = 0;
    for (int i = 0; i < 60; ++i) {
        draws.next();
        for (const bool reuse : {false, true}) {
            const int target = reuse ? 27 : 24;
            bool answer[2];
            for (const BitCounting way : {BitCounting::portable, BitCounting::instruction}) {
                const testing::BitCountingChosen chosen(way);
                answer[static_cast<int>(way)] = reaches_target(*w, target, reuse);
            }
            ASSERT_EQ(answer[0], answer[1]) << "rearrangement " << i << (reuse ? " reuse" : "");
            reached += answer[0] ? 1 : 0;
        }
    }
    // Both answers occur, so agreement is not that of a constant.
    EXPECT_GT(reached, 0);
    EXPECT_LT(reached, 120);
}

}  // namespace
}  // namespace chiasm
