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
    int steps;  // 0: not checked
};

const DepthCase depth_cases[] = {
    // The nine-step worked search: level 3 never closes.
    {"worked example", {3, 1, 3, 2, 4, 3, 4, 1, 2}, 4, false, 2, 9},
    {"second draw of a fresh run", {4, 1, 1, 3, 2, 4, 3, 2, 3}, 4, false, 2, 0},
    {"third draw of a fresh run", {3, 1, 3, 2, 4, 2, 1, 4, 3}, 4, false, 3, 0},
    {"full mirror, no backtracking", {1, 2, 3, 3, 2, 1}, 3, false, 3, 3},
    {"crossed inner pair", {1, 2, 3, 1, 3, 2}, 3, false, 2, 0},
    {"one element serves both levels", {1, 1, 1, 1}, 2, true, 2, 2},
    // The bound counts element 2 once although it could nest twice in 3..6.
    {"reuse stops below the deepest nesting", {1, 1, 2, 2, 2, 2}, 3, true, 1, 0},
    {"without reuse one element is one level", {1, 1, 1, 1}, 2, false, 1, 0},
    {"single pair", {1, 1}, 1, false, 1, 1},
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
