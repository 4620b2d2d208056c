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

// The same recurrence taken row by row from the right, each window after
// the one without its first position and the one without its last, with
// plain branches: the table fills by diagonals in vector steps, and its
// pieces of 16 windows show only on rearrangements longer than the direct
// count can afford.
std::vector<std::vector<int>> row_by_row(const std::vector<int>& labels) {
    struct Best {
        int best = 0;
        int element = 0;
        int other = 0;
    };
    const auto merge = [](Best a, Best b) {
        if (a.element == b.element) {
            return Best{std::max(a.best, b.best), a.element, std::max(a.other, b.other)};
        }
        if (a.best >= b.best) {
            return Best{a.best, a.element, std::max(a.other, b.best)};
        }
        return Best{b.best, b.element, std::max(b.other, a.best)};
    };
    const int s = static_cast<int>(labels.size());
    const auto label = [&](int p) { return labels[static_cast<std::size_t>(p - 1)]; };
    std::vector<std::vector<Best>> cell(static_cast<std::size_t>(s + 2),
                                        std::vector<Best>(static_cast<std::size_t>(s + 2)));
    const auto at = [&](int lo, int hi) -> Best& {
        return cell[static_cast<std::size_t>(lo)][static_cast<std::size_t>(hi)];
    };
    std::vector<std::vector<int>> most(static_cast<std::size_t>(s + 2),
                                       std::vector<int>(static_cast<std::size_t>(s + 2)));
    for (int lo = s; lo >= 1; --lo) {
        for (int hi = lo + 1; hi <= s; ++hi) {
            Best best = merge(at(lo + 1, hi), at(lo, hi - 1));
            if (label(lo) == label(hi)) {
                const Best inner = at(lo + 1, hi - 1);
                const int inside = inner.element != label(lo) ? inner.best : inner.other;
                best = merge(best, Best{inside + 1, label(lo), 0});
            }
            at(lo, hi) = best;
            most[static_cast<std::size_t>(lo)][static_cast<std::size_t>(hi)] = best.best;
        }
    }
    return most;
}

TEST(DistinctPairTable, AgreesWithTheRowByRowRecurrenceOnLongRearrangements) {
    // 200 positions, and 37: a last piece of the diagonals shorter than 16.
    const std::vector<int> shapes[] = {{5, 9, 40, 3, 60, 7, 2, 30, 44}, {8, 8, 7, 6, 4, 2, 2}};
    for (const std::vector<int>& counts : shapes) {
        const testing::GivenChiasm chiasm(counts);
        testing::FastDraws draws(chiasm.built);
        for (int i = 0; i < 3; ++i) {
            draws.next();
            std::vector<int> labels;
            for (int p = 1; p <= chiasm.s; ++p) {
                labels.push_back(draws.w->label[p]);
            }
            const auto expected = row_by_row(labels);
            // Filled once, then read window by window.
            forget_window_pairs(*draws.w);
            neighbour_distinct_pairs(*draws.w, 1, chiasm.s);
            for (int lo = 1; lo <= chiasm.s; ++lo) {
                for (int hi = lo; hi <= chiasm.s; ++hi) {
                    ASSERT_EQ(distinct_window_pairs(*draws.w, lo, hi),
                              expected[static_cast<std::size_t>(lo)][static_cast<std::size_t>(hi)])
                        << "s " << chiasm.s << " rearrangement " << i << " window " << lo << ".."
                        << hi;
                }
            }
        }
    }
}

}  // namespace
}  // namespace chiasm
