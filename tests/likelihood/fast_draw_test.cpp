// The fast draw against the reference rearrangement: the same labels from
// the same draws, and the same count table once it is built.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "likelihood/fast_draw.h"
#include "likelihood/likelihood.h"
#include "likelihood_fixtures.h"

namespace chiasm {
namespace {

TEST(FastDraw, SameRearrangementsAndTablesAsRearrange) {
    const testing::GivenChiasm chiasm(std::vector<int>{2, 5, 3, 2, 7, 4, 2});
    const DrawPlan plan = make_draw_plan(chiasm.built);
    UniformGenerator reference;
    UniformGenerator fast;
    LabelSequence x;
    const auto table = std::make_unique<RemainingCountTable>();
    const auto w = std::make_unique<DecisionWorkspace>();
    prepare_workspace(*w, plan);
    for (int i = 0; i < 2000; ++i) {
        rearrange(chiasm.labels, chiasm.appearances, chiasm.s, chiasm.elements, reference, x,
                  *table);
        draw_rearrangement(*w, plan, fast);
        build_count_table(*w);
        for (int p = 1; p <= chiasm.s; ++p) {
            ASSERT_EQ(w->label[p], x.label[p]) << "rearrangement " << i << " position " << p;
        }
        for (int c = 0; c <= chiasm.s; ++c) {
            for (int e = 1; e <= chiasm.elements; ++e) {
                ASSERT_EQ(w->count[c][e], table->count[c][e]) << "row " << c << " element " << e;
            }
        }
        // Each element's occurrences, in ascending order, are where it stands.
        for (int e = 1; e <= chiasm.elements; ++e) {
            int previous = 0;
            for (int k = 0; k < chiasm.appearances[e]; ++k) {
                const int p = w->occurrence[w->first_occurrence[e] + k];
                ASSERT_GT(p, previous);
                ASSERT_EQ(x.label[p], e);
                previous = p;
            }
        }
    }
    EXPECT_EQ(fast.seed_word, reference.seed_word);
    EXPECT_EQ(fast.shuffle_table, reference.shuffle_table);
}

}  // namespace
}  // namespace chiasm
