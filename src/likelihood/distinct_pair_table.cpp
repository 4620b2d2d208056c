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
#include <cstring>

#include "likelihood/nesting_bound.h"

namespace chiasm {

namespace {

// One nesting fills the table in about the time of a few dozen windows
// asked one by one. Where the rearrangement before filled it, this one is
// likely to as well, and filling it at once saved 4% of the instructions
// on the hardest descriptions.
constexpr int windows_before_table = 32;

using Diagonal = DecisionWorkspace::NeighbourDiagonal;

// One diagonal of windows lo..lo+d, lo = 1..windows, from the two before
// it; ends[lo] is the label at lo + d. Written without branches over bytes
// that do not overlap, so the compiler turns it into vector steps.
void fill_diagonal(int windows, const std::uint8_t* __restrict label,
                   const std::uint8_t* __restrict ends, const Diagonal* __restrict before,
                   const Diagonal* __restrict last, Diagonal* __restrict next,
                   std::uint8_t* __restrict pairs) {
    for (int lo = 1; lo <= windows; ++lo) {
        // The best of the window without its first position (a) and of the
        // one without its last (b), merged.
        const std::uint8_t a_best = last->best[lo + 1];
        const std::uint8_t a_element = last->element[lo + 1];
        const std::uint8_t a_other = last->other[lo + 1];
        const std::uint8_t b_best = last->best[lo];
        const std::uint8_t b_element = last->element[lo];
        const std::uint8_t b_other = last->other[lo];
        const bool same = a_element == b_element;
        const bool a_first = a_best >= b_best;
        std::uint8_t best = std::max(a_best, b_best);
        std::uint8_t element = a_first ? a_element : b_element;
        const std::uint8_t a_with = same ? b_other : b_best;
        const std::uint8_t b_with = same ? a_other : a_best;
        std::uint8_t other = a_first ? std::max(a_other, a_with) : std::max(b_other, b_with);
        // Where both ends hold one element, their pair around the best
        // nesting inside whose outermost element is another.
        const std::uint8_t outer = label[lo];
        const bool paired = ends[lo] == outer;
        const std::uint8_t inner_best = before->best[lo + 1];
        const std::uint8_t inner_other = before->other[lo + 1];
        const std::uint8_t inside = before->element[lo + 1] != outer ? inner_best : inner_other;
        const auto around = static_cast<std::uint8_t>(inside + 1);
        const bool around_same = element == outer;
        const bool around_first = paired && around > best;
        const std::uint8_t other_kept = std::max(other, around_same ? std::uint8_t{0} : around);
        const std::uint8_t other_taken = around_same ? other : best;
        other = around_first ? other_taken : (paired ? other_kept : other);
        element = around_first ? outer : element;
        best = around_first ? around : best;
        next->best[lo] = best;
        next->element[lo] = element;
        next->other[lo] = other;
        pairs[lo] = best;
    }
}

// Fills w.pairs for every window, diagonal by diagonal: the windows of one
// diagonal depend only on the two before it.
void fill_table(DecisionWorkspace& w) {
    Diagonal* before = &w.neighbour_diagonals[0];  // hi - lo = d - 2
    Diagonal* last = &w.neighbour_diagonals[1];    // hi - lo = d - 1
    Diagonal* next = &w.neighbour_diagonals[2];    // hi - lo = d
    // A window of one position, and the empty one inside a window of two,
    // hold nothing.
    std::memset(before, 0, sizeof *before);
    std::memset(last, 0, sizeof *last);
    std::memset(w.pairs[0], 0, sizeof w.pairs[0]);
    for (int d = 1; d < w.s; ++d) {
        fill_diagonal(w.s - d, w.label, w.label + d, before, last, next, w.pairs[d]);
        Diagonal* const free = before;
        before = last;
        last = next;
        next = free;
    }
    w.pairs_ready = true;
}

}  // namespace

int distinct_window_pairs(DecisionWorkspace& w, int lo, int hi) {
    assert(lo >= 1 && lo <= hi && hi <= w.s);
    if (!w.pairs_ready && (w.pairs_wanted_last || ++w.window_bounds_asked > windows_before_table)) {
        fill_table(w);
    }
    return w.pairs_ready ? filled_window_pairs(w, lo, hi) : nested_pair_bound(w, lo, hi);
}

int neighbour_distinct_pairs(DecisionWorkspace& w, int lo, int hi) {
    fill_table(w);
    return filled_window_pairs(w, lo, hi);
}

}  // namespace chiasm
