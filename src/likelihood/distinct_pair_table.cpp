// The table of nestings with no element at two neighbouring levels, filled
// row by row from the right: each window's value follows from the window
// without its first position, the one without its last, and, where both
// ends hold the same element, the pair of them around the best nesting
// inside whose outermost element differs from theirs. So each window keeps
// its best value with that value's outermost element, and the best value
// among the other outermost elements.
#include "likelihood/distinct_pair_table.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "likelihood/nesting_bound.h"

namespace chiasm {

namespace {

// One nesting fills the table in about the time of a few dozen windows
// asked one by one.
constexpr int windows_before_table = 32;

using Best = DecisionWorkspace::NeighbourBest;

Best merge(Best a, Best b) {
    if (a.element == b.element) {
        return {std::max(a.best, b.best), a.element, std::max(a.other, b.other)};
    }
    if (a.best >= b.best) {
        return {a.best, a.element, std::max(a.other, b.best)};
    }
    return {b.best, b.element, std::max(b.other, a.best)};
}

// Fills w.pairs[lo][hi] for every window; returns the whole sequence's.
void fill_table(DecisionWorkspace& w) {
    Best* below = w.neighbour_rows[0];  // windows lo+1..hi
    Best* row = w.neighbour_rows[1];    // windows lo..hi
    for (int lo = w.s; lo >= 1; --lo) {
        row[lo] = Best{};
        w.pairs[lo][lo] = 0;
        const std::uint8_t outer = w.label[lo];
        for (int hi = lo + 1; hi <= w.s; ++hi) {
            Best best = hi - 1 >= lo + 1 ? merge(below[hi], row[hi - 1]) : row[hi - 1];
            if (w.label[hi] == outer) {
                const Best inner = hi - 1 >= lo + 1 ? below[hi - 1] : Best{};
                const int inside = inner.element != outer ? inner.best : inner.other;
                best = merge(best, Best{static_cast<std::uint8_t>(inside + 1), outer, 0});
            }
            row[hi] = best;
            w.pairs[lo][hi] = best.best;
        }
        std::swap(below, row);
    }
    w.pairs_ready = true;
}

}  // namespace

int distinct_window_pairs(DecisionWorkspace& w, int lo, int hi) {
    assert(lo >= 1 && lo <= hi && hi <= w.s);
    if (!w.pairs_ready && ++w.window_bounds_asked > windows_before_table) {
        fill_table(w);
    }
    return w.pairs_ready ? w.pairs[lo][hi] : nested_pair_bound(w, lo, hi);
}

int neighbour_distinct_pairs(DecisionWorkspace& w, int lo, int hi) {
    fill_table(w);
    return w.pairs[lo][hi];
}

}  // namespace chiasm
