// The search with reuse: with duplicate levels the depth is what the
// stepwise search returns (its bound is not a true bound there), so those
// steps run as they are, only cheaper. Internal to the likelihood library.
#pragma once

#include "likelihood/decision_workspace.h"

namespace chiasm {

// The best level the stepwise search with reuse reaches, stopping as soon
// as it reaches `target`: at least `target` exactly when deepest_level in
// that mode reaches it, and equal to it when it does not. Needs the count
// table of the rearrangement in the workspace and a fresh memo stamp.
int stepwise_best(DecisionWorkspace& w, int target);

}  // namespace chiasm
