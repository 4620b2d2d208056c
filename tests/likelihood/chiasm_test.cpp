// The one builder from counts to what an estimate needs.
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "likelihood/chiasm.h"

namespace chiasm {
namespace {

// Elements are numbered from 1, so the first count goes to slot 1. Slot 0 and the slots past the
// last count stay zero.
Appearances counts_of(const std::vector<std::int32_t>& counts) {
    Appearances appearances{};
    for (std::size_t e = 0; e < counts.size(); ++e) {
        appearances[e + 1] = counts[e];
    }
    return appearances;
}

TEST(BuildChiasm, LabelsInAscendingOrderEachAsOftenAsItAppears) {
    Chiasm chiasm;
    // Three chiastic elements and one other make 9 positions. Each count gives count div 2 pairs,
    // 1 + 1 + 1 + 1 = 4, one more than the target of 3, so duplicate levels are possible.
    ASSERT_TRUE(build_chiasm(3, 1, counts_of({2, 2, 3, 2}), chiasm));
    // Position 0 of the label array is not part of the sequence, hence the + 1 at both ends.
    const std::vector<std::int32_t> labels(chiasm.labels.label.begin() + 1,
                                           chiasm.labels.label.begin() + 1 + chiasm.s);
    EXPECT_EQ(labels, (std::vector<std::int32_t>{1, 1, 2, 2, 3, 3, 3, 4, 4}));
    EXPECT_EQ(chiasm.elements, 4);
    EXPECT_EQ(chiasm.pair_capacity, 4);
    EXPECT_EQ(chiasm.target_levels, 3);
    EXPECT_EQ(chiasm.search_depth, 4);
    EXPECT_FALSE(chiasm.reuse_elements);
    EXPECT_TRUE(allows_duplicate_levels(chiasm));
    EXPECT_FALSE(is_simple(chiasm));
}

TEST(BuildChiasm, TotalsAboveTheLimitAreRefused) {
    struct TotalCase {
        std::vector<std::int32_t> counts;
        bool fits;
    };
    // The limit falls between 200 and 201 however the total is split: 50 counts of 4 just fit, 50
    // of 5 make 250. With 2 and the largest 32-bit value, a plain 32-bit sum would overflow, so
    // the refusal must not depend on one.
    const TotalCase cases[] = {
        {{200}, true},
        {{201}, false},
        {{100, 100}, true},
        {{100, 101}, false},
        {{2, std::numeric_limits<std::int32_t>::max()}, false},
        {std::vector<std::int32_t>(50, 4), true},
        {std::vector<std::int32_t>(50, 5), false},
    };
    for (const TotalCase& c : cases) {
        Chiasm chiasm;
        EXPECT_EQ(build_chiasm(static_cast<std::int32_t>(c.counts.size()), 0, counts_of(c.counts),
                               chiasm),
                  c.fits)
            << c.counts.size() << " counts, the last " << c.counts.back();
        // Holds after a refusal too: a refused total must not be left behind in s.
        EXPECT_LE(chiasm.s, max_occurrences);
    }
}

TEST(BuildChiasm, DuplicateLevelsRaiseTheTargetAndTurnReuseOn) {
    Chiasm chiasm;
    ASSERT_TRUE(build_chiasm(2, 0, counts_of({2, 5}), chiasm));  // 1 + 2 pairs
    EXPECT_TRUE(duplicate_levels_fit(chiasm, 1));
    EXPECT_FALSE(duplicate_levels_fit(chiasm, 2));
    EXPECT_FALSE(duplicate_levels_fit(chiasm, -1));
    // Adding this to the target of 2 would overflow 32 bits, so the check has to reject it without
    // forming that sum.
    EXPECT_FALSE(duplicate_levels_fit(chiasm, std::numeric_limits<std::int32_t>::max()));
    set_duplicate_levels(chiasm, 1);
    EXPECT_EQ(chiasm.target_levels, 3);
    EXPECT_EQ(chiasm.search_depth, 3);  // s div 2
    EXPECT_TRUE(chiasm.reuse_elements);
    // Going back to 0 must restore the target from 3 to 2, so each call starts from the built
    // description, not from the previous setting.
    set_duplicate_levels(chiasm, 0);
    EXPECT_EQ(chiasm.target_levels, 2);
    EXPECT_EQ(chiasm.search_depth, 2);
    EXPECT_FALSE(chiasm.reuse_elements);
}

TEST(BuildChiasm, SimpleOnlyWithoutOthersAndEveryCountTwo) {
    struct SimpleCase {
        std::int32_t n;
        std::int32_t m;
        std::vector<std::int32_t> counts;
        bool simple;
        bool duplicates_allowed;
    };
    // Pairs against target, row by row: 3 against 3, 3 against 2, 2 against 2 and 3 against 2.
    // Duplicates are allowed only where pairs are left over, and the odd third appearance in the
    // third row adds none.
    const SimpleCase cases[] = {
        {3, 0, {2, 2, 2}, true, false},
        {2, 1, {2, 2, 2}, false, true},
        {2, 0, {2, 3}, false, false},
        {2, 0, {2, 4}, false, true},
    };
    for (const SimpleCase& c : cases) {
        Chiasm chiasm;
        ASSERT_TRUE(build_chiasm(c.n, c.m, counts_of(c.counts), chiasm));
        EXPECT_EQ(is_simple(chiasm), c.simple) << c.n << " + " << c.m;
        EXPECT_EQ(allows_duplicate_levels(chiasm), c.duplicates_allowed) << c.n << " + " << c.m;
    }
}

}  // namespace
}  // namespace chiasm
