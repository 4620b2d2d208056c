/*
 * Checks how rearrange turns a label sequence into a random order and fills the table of remaining
 * counts. One test holds a fresh generator's first result to fixed figures, one replays the draws
 * by hand, and one takes a sequence whose order cannot change. The last two also draw once more
 * from both generators, which shows that exactly one value was used per position.
 */
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "likelihood/likelihood.h"

namespace chiasm {
namespace {

// The label sequence 1 1 2 2 3 3 3 4 4 and its appearances.
struct RoadChiasm {
    // Labels and appearances are indexed from 1 and must agree: element 3 stands at positions 5 to
    // 7, so appearances[3] is 3.
    LabelSequence labels;
    Appearances appearances{};
    int s = 9;
    int elements = 4;
    RoadChiasm() {
        const int sequence[] = {1, 1, 2, 2, 3, 3, 3, 4, 4};
        for (int p = 1; p <= s; ++p) {
            labels.label[p] = sequence[p - 1];
        }
        appearances[1] = 2;
        appearances[2] = 2;
        appearances[3] = 3;
        appearances[4] = 2;
    }
};

std::vector<int> positions(const LabelSequence& x, int s) {
    return std::vector<int>(x.label.begin() + 1, x.label.begin() + 1 + s);
}

TEST(Rearrange, FirstRearrangementOfFreshGenerator) {
    const RoadChiasm chiasm;
    UniformGenerator g;
    LabelSequence x;
    RemainingCountTable table;
    rearrange(chiasm.labels, chiasm.appearances, chiasm.s, chiasm.elements, g, x, table);
    EXPECT_EQ(positions(x, chiasm.s), (std::vector<int>{3, 1, 3, 2, 4, 3, 4, 1, 2}));

    // Row c holds how many of each element stand after position c. Row 0 is the appearances; the
    // first label placed is 3, so row 1 has 2 in its third column instead of 3.
    const std::array<std::array<int, 4>, 10> rows = {{{2, 2, 3, 2},
                                                      {2, 2, 2, 2},
                                                      {1, 2, 2, 2},
                                                      {1, 2, 1, 2},
                                                      {1, 1, 1, 2},
                                                      {1, 1, 1, 1},
                                                      {1, 1, 0, 1},
                                                      {1, 1, 0, 0},
                                                      {0, 1, 0, 0},
                                                      {0, 0, 0, 0}}};
    for (int c = 0; c <= chiasm.s; ++c) {
        for (int e = 1; e <= chiasm.elements; ++e) {
            EXPECT_EQ(table.count[c][e], rows[c][e - 1]) << "c " << c << " e " << e;
        }
    }
}

TEST(Rearrange, DrawsOneValuePerPositionWithTheGapClosingOrder) {
    // j = 4, 1, 6, 4, 5, 2, 2, 1, 1 for a = 9..1: replay them by hand.
    const RoadChiasm chiasm;
    UniformGenerator reference;
    std::vector<int> unplaced = positions(chiasm.labels, chiasm.s);
    std::vector<int> expected(chiasm.s);
    const int draws[] = {4, 1, 6, 4, 5, 2, 2, 1, 1};
    // Positions are filled from the last to the first: the first draw gives j = 4, the fourth
    // label is 2, and it goes to position 9.
    for (int a = chiasm.s; a >= 1; --a) {
        const float u = next_uniform(reference);
        // With u above 0 and below 1, cutting off the fraction gives 1 to a: about 0.416 * 9 + 1 =
        // 4.74 gives 4.
        const int j = static_cast<int>(1.0 + static_cast<double>(u) * a);
        ASSERT_EQ(j, draws[chiasm.s - a]);
        expected[a - 1] = unplaced[j - 1];
        // The labels behind the gap move up in order. Moving the last label into the gap instead
        // would make the third draw, j = 6, pick 3 and not 4.
        unplaced.erase(unplaced.begin() + (j - 1));
    }

    UniformGenerator g;
    LabelSequence x;
    RemainingCountTable table;
    rearrange(chiasm.labels, chiasm.appearances, chiasm.s, chiasm.elements, g, x, table);
    EXPECT_EQ(positions(x, chiasm.s), expected);
    // Both generators have drawn exactly s values.
    EXPECT_EQ(next_uniform(g), next_uniform(reference));
}

// Even where no order can differ, the draws must be made, or whatever is drawn next from the same
// generator would shift.
TEST(Rearrange, SingleElementComesBackUnchangedButDrawsSValues) {
    LabelSequence labels;
    Appearances appearances{};
    const int s = 5;
    for (int p = 1; p <= s; ++p) {
        labels.label[p] = 1;
    }
    appearances[1] = s;
    UniformGenerator g;
    UniformGenerator reference;
    LabelSequence x;
    RemainingCountTable table;
    rearrange(labels, appearances, s, 1, g, x, table);
    EXPECT_EQ(positions(x, s), (std::vector<int>{1, 1, 1, 1, 1}));
    for (int c = 0; c <= s; ++c) {
        EXPECT_EQ(table.count[c][1], s - c);
    }
    for (int i = 0; i < s; ++i) {
        next_uniform(reference);
    }
    EXPECT_EQ(next_uniform(g), next_uniform(reference));
}

}  // namespace
}  // namespace chiasm
