#include <cctype>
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
