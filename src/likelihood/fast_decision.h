// The fast decision "does this rearrangement reach the target level count?",
// which gives the same answer as deepest_level(...) >= target on every
// rearrangement, in both modes, and the fast depth for the histogram.
// Internal to the likelihood library, its tests and benchmarks.
#pragma once

#include "likelihood/decision_workspace.h"

namespace chiasm {

// True exactly when deepest_level on the rearrangement in the workspace, in
// the same mode, returns at least `target_levels`. The search depth is not
// needed: the target never exceeds it, and a search that reaches the target
// has its answer before the depth limit could stop it.
bool reaches_target(DecisionWorkspace& w, int target_levels, bool reuse_elements);

// The same answer, for a caller that filled the count table with the
// labels, occurrence lists and match masks, and knows that the nested
// pairs of the whole rearrangement reach the target: the exact count
// keeps all of them as it places each position.
bool indexed_reaches_target(DecisionWorkspace& w, int target_levels, bool reuse_elements);

// What deepest_level returns on the rearrangement in the workspace, with
// search depth q (n + m without reuse, s div 2 with it).
int fast_deepest_level(DecisionWorkspace& w, int search_depth, bool reuse_elements);

}  // namespace chiasm
