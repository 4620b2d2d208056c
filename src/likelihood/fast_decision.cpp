// The fast decision. Both modes first ask for the most nested pairs that
// exist at all, elements repeating freely; a rearrangement whose nesting
// stays below the target cannot reach it in either mode, and most
// rearrangements end there. The rest go to the search of their mode.
#include "likelihood/fast_decision.h"

#include <algorithm>
#include <cassert>

#include "likelihood/distinct_pair_table.h"
#include "likelihood/distinct_search.h"
#include "likelihood/fast_draw.h"
#include "likelihood/nesting_bound.h"
#include "likelihood/reuse_search.h"

namespace chiasm {

namespace {

// Starts a rearrangement's memos afresh without clearing them.
void new_memo_stamp(DecisionWorkspace& w) {
    if (++w.memo_stamp == 0) {
        for (DecisionWorkspace::StepMemo& entry : w.memo) {
            entry.stamp = 0;
        }
        for (DecisionWorkspace::FailedNesting& entry : w.failed) {
            entry.stamp = 0;
        }
        for (std::uint32_t& stamp : w.twice_stamp) {
            stamp = 0;
        }
        for (DecisionWorkspace::ReusePair& entry : w.reuse_pair) {
            entry.stamp = 0;
        }
        w.memo_stamp = 1;
    }
    // The stepwise memo and the reuse pairs keep the stamp's low 16 bits:
    // entries as old as those bits go round are forgotten, and no stamp ends
    // in 16 zero bits.
    if ((w.memo_stamp & 0xFFFFU) == 0) {
        for (DecisionWorkspace::StepMemo& entry : w.memo) {
            entry.stamp = 0;
        }
        for (DecisionWorkspace::ReusePair& entry : w.reuse_pair) {
            entry.stamp = 0;
        }
        ++w.memo_stamp;
    }
}

// Readies the searches for the rearrangement in the workspace, its count
// table filled.
void begin_indexed_search(DecisionWorkspace& w) {
    forget_window_pairs(w);
    new_memo_stamp(w);
}

// Readies the searches for the rearrangement in the workspace.
void begin_search(DecisionWorkspace& w) {
    build_count_table(w);
    begin_indexed_search(w);
}

bool search_reaches(DecisionWorkspace& w, int target_levels, bool reuse_elements) {
    if (reuse_elements) {
        return stepwise_best(w, target_levels) >= target_levels;
    }
    return distinct_nesting_reaches(w, target_levels);
}

}  // namespace

bool reaches_target(DecisionWorkspace& w, int target_levels, bool reuse_elements) {
    assert(target_levels >= 1);
    if (!whole_nesting_reaches(w, target_levels)) {
        return false;
    }
    begin_search(w);
    return search_reaches(w, target_levels, reuse_elements);
}

bool indexed_reaches_target(DecisionWorkspace& w, int target_levels, bool reuse_elements) {
    assert(target_levels >= 1);
    assert(whole_nesting_reaches(w, target_levels));
    begin_indexed_search(w);
    return search_reaches(w, target_levels, reuse_elements);
}

int fast_deepest_level(DecisionWorkspace& w, int search_depth, bool reuse_elements) {
    assert(search_depth >= 1);
    begin_search(w);
    if (reuse_elements) {
        // Stopping at the depth limit is what the stepwise search does.
        return stepwise_best(w, search_depth);
    }
    // Any pair at all is one level. Each target's search starts a memo of
    // its own, as reaches_target's does.
    const int bound = std::min(whole_nesting_bound(w), search_depth);
    int depth = std::min(bound, 1);
    while (depth < bound) {
        new_memo_stamp(w);
        if (!distinct_nesting_reaches(w, depth + 1)) {
            break;
        }
        ++depth;
    }
    return depth;
}

}  // namespace chiasm
