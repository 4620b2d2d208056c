// One rearrangement's work, the same on every thread: draw it, decide it,
// and count it. Internal to the likelihood library.
#pragma once

#include <array>
#include <cstdint>

#include "likelihood/arrangement_memo.h"
#include "likelihood/decision_workspace.h"
#include "likelihood/fast_decision.h"
#include "likelihood/fast_draw.h"
#include "likelihood/generator.h"
#include "likelihood/limits.h"

namespace chiasm {

// What every rearrangement of one estimate is decided against.
struct DecisionTask {
    const DrawPlan& plan;
    int target_levels;
    int search_depth;
    bool reuse_elements;
    bool histogram;  // find each depth, not only whether it reaches the target
};

// The counts of the rearrangements one thread decided.
struct Tally {
    std::int32_t reached = 0;
    std::array<std::int32_t, max_levels + 1> exactly{};  // filled for a histogram only
};

// The decision of the rearrangement in the workspace: its depth for a
// histogram, else 1 where it reaches the target and 0 where not.
inline int decide(DecisionWorkspace& w, const DecisionTask& task) {
    if (task.histogram) {
        return fast_deepest_level(w, task.search_depth, task.reuse_elements);
    }
    return reaches_target(w, task.target_levels, task.reuse_elements) ? 1 : 0;
}

// Draws the next rearrangement and counts it; returns 1 when it reaches the
// target, else 0. An arrangement met before in this estimate is looked up.
inline std::int32_t draw_and_decide(DecisionWorkspace& w, const DecisionTask& task,
                                    UniformGenerator& generator, Tally& tally) {
    draw_rearrangement(w, task.plan, generator);
    int decision = 0;
    if (w.arrangements.label_bits != 0) {
        const std::uint64_t key = arrangement_key(w.arrangements, w.label, w.s);
        decision = recalled_decision(w.arrangements, key);
        if (decision < 0) {
            decision = decide(w, task);
            remember_decision(w.arrangements, key, decision);
        }
    } else {
        decision = decide(w, task);
    }
    std::int32_t reached = 0;
    if (task.histogram) {
        ++tally.exactly[static_cast<std::size_t>(decision)];
        reached = decision >= task.target_levels ? 1 : 0;
    } else {
        reached = decision;
    }
    tally.reached += reached;
    return reached;
}

}  // namespace chiasm
