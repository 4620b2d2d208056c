// The nesting bound of one window.
#include "likelihood/nesting_bound.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace chiasm {

namespace {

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

}  // namespace chiasm
