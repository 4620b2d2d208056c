/*
 * Draws and decides a given number of rearrangements one after another on the calling thread, all
 * from one generator stream, gathering the outcomes in a local tally that reaches the result only
 * at a normal end.
 */
#include "likelihood/estimate_run.h"

#include <cassert>

#include "likelihood/decision_task.h"
#include "likelihood/decision_workspace.h"
#include "likelihood/fast_draw.h"
#include "likelihood/storage.h"

namespace chiasm {

RunTally decide_run(const Chiasm& chiasm, std::int32_t count, bool histogram,
                    UniformGenerator& generator, WorkProgress* progress) {
    assert(count >= 1 && started_state(generator));
    RunTally run;
    // Taken before anything is drawn, so running out of memory leaves the generator where it was.
    const Storage<DecisionWorkspace> workspace = make_storage<DecisionWorkspace>();
    if (!workspace) {
        run.status = EstimateStatus::out_of_memory;
        return run;
    }
    const DrawPlan plan = make_draw_plan(chiasm);
    prepare_workspace(*workspace, plan);
    const DecisionTask task{plan, chiasm.target_levels, chiasm.search_depth, chiasm.reuse_elements,
                            histogram};
    const auto total = static_cast<std::uint64_t>(count);
    Tally tally;
    for (std::int32_t t = 0; t < count; ++t) {
        // A stop is heard only between rearrangements; the partial tally is dropped, so a
        // cancelled run returns zero counts.
        if (progress != nullptr && !progress->advanced(static_cast<std::uint64_t>(t), total)) {
            run.status = EstimateStatus::cancelled;
            return run;
        }
        draw_and_decide(*workspace, task, generator, tally);
    }
    // The answer is ignored: with everything decided, a stop asked for here no longer cancels the
    // run.
    if (progress != nullptr) {
        progress->advanced(total, total);
    }
    run.reached = tally.reached;
    run.exactly = tally.exactly;
    return run;
}

}  // namespace chiasm
