// The table of nestings with no element at two neighbouring levels against
// a direct count of them, window by window, on short random rearrangements
// and on a few given ones.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "likelihood/distinct_pair_table.h"
#include "likelihood/fast_draw.h"
#include "likelihood_fixtures.h"

namespace chiasm {
namespace {

// The most nested pairs in lo..hi whose outermost element is not `outer`
// and no two neighbouring levels of which share an element, tried pair by
// pair.
class DirectCount {
public:
    explicit DirectCount(const std::vector<int>& labels) : labels_(labels) {}

    int most(int lo, int hi, int outer = 0) {
        if (hi <= lo) {
            return 0;
        }
        const auto key = std::make_tuple(lo, hi, outer);
        const auto found = seen_.find(key);
        if (found != seen_.end()) {
            return found->second;
        }
        int best = 0;
        for (int a = lo; a <= hi; ++a) {
            for (int b = a + 1; b <= hi; ++b) {
                const int e = labels_[static_cast<std::size_t>(a - 1)];
                if (e == labels_[static_cast<std::size_t>(b - 1)] && e != outer) {
                    best = std::max(best, 1 + most(a + 1, b - 1, e));
                }
            }
        }
        seen_[key] = best;
        return best;
    }

private:
    const std::vector<int>& labels_;
    std::map<std::tuple<int, int, int>, int> seen_;
};

void expect_every_window(const std::vector<int>& labels) {
    const testing::GivenRearrangement given(labels);
    Appearances appearances{};
    for (int label : labels) {
        ++appearances[static_cast<std::size_t>(label)];
    }
    const auto w = std::make_unique<DecisionWorkspace>();
    load_rearrangement(*w, given.x, appearances, given.s, given.elements);
    DirectCount direct(labels);
    for (int lo = 1; lo <= given.s; ++lo) {
        for (int hi = lo; hi <= given.s; ++hi) {
            ASSERT_EQ(neighbour_distinct_pairs(*w, lo, hi), direct.most(lo, hi))
                << "window " << lo << ".." << hi;
        }
    }
}

TEST(DistinctPairTable, GivenRearrangements) {
    // 1 1 1 1 holds one level (1 may not stand on 1), 1 2 1 2 1 two, and
    // 1 2 1 1 2 1 three: 1 (2 (1 1) 2) 1.
    expect_every_window({1, 1, 1, 1});
    expect_every_window({1, 2, 1, 2, 1});
    expect_every_window({1, 2, 1, 1, 2, 1});
    expect_every_window({1, 2, 3, 3, 2, 1});
    expect_every_window({3, 1, 3, 2, 4, 3, 4, 1, 2});
}

TEST(DistinctPairTable, AgreesWithTheDirectCountOnRandomRearrangements) {
    const testing::GivenChiasm chiasm(std::vector<int>{4, 3, 3, 2});
    UniformGenerator g;
    LabelSequence x;
    RemainingCountTable table;
    for (int i = 0; i < 40; ++i) {
        rearrange(chiasm.labels, chiasm.appearances, chiasm.s, chiasm.elements, g, x, table);
        std::vector<int> labels;
        for (int p = 1; p <= chiasm.s; ++p) {
            labels.push_back(x.label[p]);
        }
        expect_every_window(labels);
        if (HasFatalFailure()) {
            return;
        }
    }
}

}  // namespace
}  // namespace chiasm
