// The nesting bound, window by window or for all windows at once.
#include "likelihood/nesting_bound.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace chiasm {

namespace {

// One pass over all windows costs about as much as a few dozen windows
// asked one by one. Measured in instructions: 8 saved 1-2% where many
// windows are asked and cost 2% where few are (10 x 2 with 10 x 3); 16 was
// within 1%; 128 cost 2-3.5%.
constexpr int windows_before_table = 32;

void fill_pair_table(DecisionWorkspace& w) {
    // Longest palindromic subsequence of every window, row by row from the
    // right; a row needs only the one below it.
    std::uint8_t* below = w.palindrome_length[0];
    std::uint8_t* row = w.palindrome_length[1];
    for (int lo = w.s; lo >= 1; --lo) {
        row[lo] = 1;
        w.pairs[lo][lo] = 0;
        for (int hi = lo + 1; hi <= w.s; ++hi) {
            const int inner = hi - 1 >= lo + 1 ? below[hi - 1] : 0;
            row[hi] = static_cast<std::uint8_t>(
                w.label[lo] == w.label[hi] ? inner + 2 : std::max(below[hi], row[hi - 1]));
            w.pairs[lo][hi] = static_cast<std::uint8_t>(row[hi] / 2);
        }
        std::swap(below, row);
    }
    w.pairs_ready = true;
}

// One body, compiled twice: for the bit count instruction and without.
CHIASM_ALWAYS_INLINE int pair_bound(const DecisionWorkspace& w, int lo, int hi) {
    CommonWithReverse reader(w, lo, hi);
    for (int p = lo; p <= hi; ++p) {
        reader.add(p);
    }
    return reader.common_up_to(w.s - lo) / 2;
}

CHIASM_BIT_COUNT_INSTRUCTION int pair_bound_counting(const DecisionWorkspace& w, int lo, int hi) {
    return pair_bound(w, lo, hi);
}

int pair_bound_portable(const DecisionWorkspace& w, int lo, int hi) {
    return pair_bound(w, lo, hi);
}

}  // namespace

int nested_pair_bound(const DecisionWorkspace& w, int lo, int hi) {
    assert(lo >= 1 && hi <= w.s);
    if (hi - lo < 1) {
        return 0;
    }
    return bit_counting() == BitCounting::instruction ? pair_bound_counting(w, lo, hi)
                                                      : pair_bound_portable(w, lo, hi);
}

int window_pairs(DecisionWorkspace& w, int lo, int hi) {
    assert(lo >= 1 && lo <= hi && hi <= w.s);
    if (!w.pairs_ready && ++w.window_bounds_asked > windows_before_table) {
        fill_pair_table(w);
    }
    return w.pairs_ready ? w.pairs[lo][hi] : nested_pair_bound(w, lo, hi);
}

}  // namespace chiasm
