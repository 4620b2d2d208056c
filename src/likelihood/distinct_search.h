// The search without reuse: is there a nesting of `target` levels whose
// elements all differ? That is what deepest_level >= target asks when no
// element may supply two levels, and any exact method may answer it.
// Internal to the likelihood library.
#pragma once

#include "likelihood/decision_workspace.h"

namespace chiasm {

// Needs the count table of the rearrangement in the workspace, a fresh memo
// stamp, and the whole sequence's nesting bound already at least `target`.
bool distinct_nesting_reaches(DecisionWorkspace& w, int target);

}  // namespace chiasm
