// The fast draw: the same rearrangements as rearrange(), from the same
// values, straight into a decision workspace. Internal to the likelihood
// library, its tests and benchmarks.
#pragma once

#include <cstdint>

#include "likelihood/chiasm.h"
#include "likelihood/decision_workspace.h"
#include "likelihood/generator.h"

namespace chiasm {

DrawPlan make_draw_plan(const Chiasm& chiasm);

// Takes what is fixed for the whole estimate from the plan, once; starts
// the estimate's memo of arrangements afresh.
void prepare_workspace(DecisionWorkspace& w, const DrawPlan& plan);

// Draws one rearrangement exactly as rearrange() does into a workspace
// prepared from `plan` (no count table: that is built only when a decision
// needs it).
void draw_rearrangement(DecisionWorkspace& w, const DrawPlan& plan, UniformGenerator& generator);

// The reference for draw_rearrangement: the gap-closing draw of rearrange(),
// one label after another, with the generator called for each. For tests
// and benchmarks.
void gap_closing_draw(DecisionWorkspace& w, const DrawPlan& plan, UniformGenerator& generator);

// Fills w.count for the rearrangement in the workspace.
void build_count_table(DecisionWorkspace& w);

// Takes labels[1..s] as the rearrangement of a workspace prepared from a
// plan, as if drawn: for counting every arrangement.
void load_labels(DecisionWorkspace& w, const std::uint8_t* labels);

// Loads a given rearrangement (positions 1..s) into the workspace, as if
// drawn: for tests, and for deciding one rearrangement alone.
void load_rearrangement(DecisionWorkspace& w, const LabelSequence& x,
                        const Appearances& appearances, int s, int element_count);

}  // namespace chiasm
