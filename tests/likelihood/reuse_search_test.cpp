// The stepwise search with reuse keeps, per rearrangement, each pair's
// partner, the elements between and the last answer below it, under the
// low half of the memo stamp. Those must be forgotten when the low half
// goes round: a rearrangement decided just after another whose stamp had
// the same low half must be decided as in a fresh workspace.
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "likelihood/fast_decision.h"
#include "likelihood/likelihood.h"
#include "likelihood_fixtures.h"

namespace chiasm {
namespace {

TEST(ReuseSearch, PairsForgottenWhenTheStampsLowHalfGoesRound) {
    // Shapes whose pairs recur from one rearrangement to the next: counts
    // from 3 to 8, the hard descriptions' own.
    const std::vector<int> shapes[] = {
        {4, 4, 4, 3, 3}, {5, 5, 5, 6, 6, 4}, {8, 7, 6, 5, 5, 5, 4, 3}};
    int turned = 0;  // pairs whose two depths differ
    for (const std::vector<int>& counts : shapes) {
        const testing::GivenChiasm chiasm(counts);
        const int q = chiasm.s / 2;
        UniformGenerator g;
        LabelSequence first;
        LabelSequence second;
        RemainingCountTable table;
        const auto fresh_workspace = std::make_unique<DecisionWorkspace>();
        for (int pair = 0; pair < 300; ++pair) {
            rearrange(chiasm.labels, chiasm.appearances, chiasm.s, chiasm.elements, g, first,
                      table);
            rearrange(chiasm.labels, chiasm.appearances, chiasm.s, chiasm.elements, g, second,
                      table);
            load_rearrangement(*fresh_workspace, second, chiasm.appearances, chiasm.s,
                               chiasm.elements);
            const int fresh = fast_deepest_level(*fresh_workspace, q, true);
            // Both are decided at a stamp whose low half is 1, in a
            // workspace that has decided nothing before.
            const auto workspace = std::make_unique<DecisionWorkspace>();
            DecisionWorkspace& w = *workspace;
            w.memo_stamp = 0x0000FFFFU;
            load_rearrangement(w, first, chiasm.appearances, chiasm.s, chiasm.elements);
            turned += fast_deepest_level(w, q, true) != fresh ? 1 : 0;
            w.memo_stamp = 0x0001FFFFU;
            load_rearrangement(w, second, chiasm.appearances, chiasm.s, chiasm.elements);
            ASSERT_EQ(fast_deepest_level(w, q, true), fresh) << "pair " << pair;
        }
    }
    EXPECT_GT(turned, 0);
}

}  // namespace
}  // namespace chiasm
