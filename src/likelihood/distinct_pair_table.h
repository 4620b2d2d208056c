// A bound for the search without reuse, for every window at once: the most
// nested pairs in the window when no element may stand at two neighbouring
// levels. A nesting of distinct elements is such a nesting, so no window
// holds more of its levels; and it is tighter than half the longest
// palindromic subsequence, which pairs an element with itself level after
// level. Internal to the likelihood library and its tests.
#pragma once

#include "likelihood/decision_workspace.h"

namespace chiasm {

// The bound for the window lo..hi of the rearrangement in the workspace.
// The search asks for many windows of one rearrangement, so after a few
// dozen it fills a table of all of them, once; before that it answers with
// the nesting bound.
int distinct_window_pairs(DecisionWorkspace& w, int lo, int hi);

// The bound for lo..hi once the table is filled.
inline int filled_window_pairs(const DecisionWorkspace& w, int lo, int hi) {
    return w.pairs[hi - lo][lo];
}

// The table's value for lo..hi, computed alone: for tests.
int neighbour_distinct_pairs(DecisionWorkspace& w, int lo, int hi);

// Forgets the table: a new rearrangement is in the workspace. Whether the
// last one needed it is kept: rearrangements of one description tend to
// search alike.
inline void forget_window_pairs(DecisionWorkspace& w) {
    w.pairs_wanted_last = w.pairs_ready;
    w.pairs_ready = false;
    w.window_bounds_asked = 0;
}

}  // namespace chiasm
