#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "likelihood/likelihood.h"
#include "likelihood_fixtures.h"

namespace chiasm {
namespace {

using testing::GivenRearrangement;

struct DepthCase {
    const char* name;
    std::vector<int> labels;
    int search_depth;
    bool reuse;
    int depth;
    int steps;            // 0: not checked
    const char* witness;  // the structure found, "left-right" a level, outermost first
};

// Named by the case in test listings, not by its bytes.
void PrintTo(const DepthCase& c, std::ostream* out) { *out << c.name; }

const DepthCase depth_cases[] = {
    // The nine-step worked search: level 3 never closes.
    {"worked example", {3, 1, 3, 2, 4, 3, 4, 1, 2}, 4, false, 2, 9, "2-8 3-6"},
    {"second draw of a fresh run", {4, 1, 1, 3, 2, 4, 3, 2, 3}, 4, false, 2, 0, "1-6 2-3"},
    {"third draw of a fresh run", {3, 1, 3, 2, 4, 2, 1, 4, 3}, 4, false, 3, 0, "1-9 2-7 4-6"},
    {"full mirror, no backtracking", {1, 2, 3, 3, 2, 1}, 3, false, 3, 3, "1-6 2-5 3-4"},
    {"crossed inner pair", {1, 2, 3, 1, 3, 2}, 3, false, 2, 0, "2-6 3-5"},
    {"one element serves both levels", {1, 1, 1, 1}, 2, true, 2, 2, "1-4 2-3"},
    // The bound counts element 2 once although it could nest twice in 3..6.
    {"reuse stops below the deepest nesting", {1, 1, 2, 2, 2, 2}, 3, true, 1, 0, "1-2"},
    {"without reuse one element is one level", {1, 1, 1, 1}, 2, false, 1, 0, "1-4"},
    // B 2-7 with C 3-5 is as deep, found later: the first structure stands.
    {"two structures of one depth", {1, 2, 3, 1, 3, 1, 2, 3}, 3, false, 2, 0, "1-6 3-5"},
    {"single pair", {1, 1}, 1, false, 1, 1, "1-2"},
};

class DeepestLevel : public ::testing::TestWithParam<DepthCase> {};

TEST_P(DeepestLevel, FindsTheDepthTheStepsDefine) {
    const DepthCase& c = GetParam();
    const GivenRearrangement given(c.labels);
    std::int64_t steps = 0;
    EXPECT_EQ(given.depth(c.search_depth, c.reuse, &steps), c.depth);
    if (c.steps != 0) {
        EXPECT_EQ(steps, c.steps);
    }
}

// The witness is the first structure found at the depth returned, and
// asking for it changes neither the depth nor the steps.
TEST_P(DeepestLevel, WitnessesTheFirstStructureAtItsDepth) {
    const DepthCase& c = GetParam();
    const GivenRearrangement given(c.labels);
    std::int64_t plain_steps = 0;
    const int depth = given.depth(c.search_depth, c.reuse, &plain_steps);
    StructureWitness witness;
    witness.depth = -1;
    std::int64_t steps = 0;
    EXPECT_EQ(given.depth(c.search_depth, c.reuse, &steps, &witness), depth);
    EXPECT_EQ(steps, plain_steps);
    ASSERT_EQ(witness.depth, depth);
    std::string levels;
    for (int l = 1; l <= depth; ++l) {
        if (l > 1) {
            levels += ' ';
        }
        levels.append(std::to_string(witness.left[l])).append(1, '-');
        levels.append(std::to_string(witness.right[l]));
    }
    EXPECT_EQ(levels, c.witness);
}

// On drawn rearrangements of many descriptions, both modes: the witness is
// a mirrored structure of the depth returned, the steps are the same, and
// without reuse its levels are different elements.
TEST(DeepestLevelWitness, IsAStructureOfTheDepthOnRearrangements) {
    for (int i = 0; i < 240; ++i) {
        std::vector<int> counts;
        for (int e = 0; e <= i % 12; ++e) {
            counts.push_back(2 + (i * 7 + e * 3) % 5);
        }
        const bool reuse = i % 2 == 1;
        const testing::GivenChiasm chiasm(counts);
        UniformGenerator g;
        g.seed_word = -(i + 2);
        LabelSequence x;
        RemainingCountTable table;
        for (int k = 0; k < 10; ++k) {
            rearrange(chiasm.labels, chiasm.appearances, chiasm.s, chiasm.elements, g, x, table);
            const int q = reuse ? chiasm.s / 2 : chiasm.elements;
            LevelPositions positions;
            ElementFlags flags;
            positions.entry[2 * q + 1] = chiasm.s + 1;
            std::int64_t plain_steps = 0;
            const int depth =
                deepest_level(x, table, chiasm.elements, q, reuse, positions, flags, &plain_steps);
            StructureWitness witness;
            std::int64_t steps = 0;
            ASSERT_EQ(deepest_level(x, table, chiasm.elements, q, reuse, positions, flags, &steps,
                                    nullptr, &witness),
                      depth);
            ASSERT_EQ(steps, plain_steps);
            ASSERT_EQ(witness.depth, depth);
            std::vector<bool> used(max_elements + 1, false);
            int left = 0;
            int right = chiasm.s + 1;
            for (int l = 1; l <= depth; ++l) {
                ASSERT_LT(left, witness.left[l]) << "description " << i << " level " << l;
                ASSERT_LT(witness.left[l], witness.right[l]) << "description " << i;
                ASSERT_LT(witness.right[l], right) << "description " << i;
                left = witness.left[l];
                right = witness.right[l];
                const int e = x.label[left];
                ASSERT_EQ(x.label[right], e) << "description " << i;
                ASSERT_TRUE(reuse || !used[e]) << "description " << i;
                used[e] = true;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, DeepestLevel, ::testing::ValuesIn(depth_cases),
                         [](const ::testing::TestParamInfo<DepthCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

}  // namespace
}  // namespace chiasm
