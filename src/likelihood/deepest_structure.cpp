// Without reuse the reference search's bound is a true bound, so no branch
// it cuts holds a structure deeper than the best so far: the first
// structure it finds at its depth D is the first in its order of trial,
// left positions from the left level by level, each with the rightmost
// partner the level around it allows. Level by level, that is the first
// left position whose pair leaves room inside for the D levels still to
// come, which the fast decision tells on the window alone. With reuse the
// bound is not a true bound, so the stepwise search, which takes the
// reference's steps, tells the levels it reached the depth through.
#include "likelihood/deepest_structure.h"

#include <cassert>
#include <cstdint>
#include <memory>

#include "likelihood/decision_workspace.h"
#include "likelihood/fast_decision.h"
#include "likelihood/fast_draw.h"
#include "likelihood/rearrangement.h"

namespace chiasm {

namespace {

std::uint64_t bit(int e) { return std::uint64_t{1} << e; }

// Whether positions lo..hi of the sequence in `w`, the elements of `used`
// left out, nest `levels` pairs of different elements.
bool window_reaches(const DecisionWorkspace& w, int lo, int hi, std::uint64_t used, int levels,
                    DecisionWorkspace& scratch) {
    int id[max_elements + 1] = {};
    LabelSequence window;
    Appearances appearances{};
    int s = 0;
    int elements = 0;
    for (int p = lo; p <= hi; ++p) {
        const int e = w.label[p];
        if ((used & bit(e)) != 0 || window_count(w.count, lo, hi, e) < 2) {
            continue;
        }
        if (id[e] == 0) {
            id[e] = ++elements;
        }
        window.label[++s] = id[e];
        ++appearances[id[e]];
    }
    if (elements < levels) {
        return false;
    }
    load_rearrangement(scratch, window, appearances, s, elements);
    return reaches_target(scratch, levels, false);
}

void distinct_structure(DecisionWorkspace& w, DecisionWorkspace& scratch, int depth,
                        StructureWitness& witness) {
    std::uint64_t used = 0;
    int left = 0;
    int right = w.s + 1;
    for (int l = 1; l <= depth; ++l) {
        for (int a = left + 1;; ++a) {
            assert(a < right);
            const int e = w.label[a];
            if ((used & bit(e)) != 0 || window_count(w.count, a, right - 1, e) < 2) {
                continue;
            }
            // The last occurrence of e before the right position around it.
            const int p =
                w.occurrence[w.first_occurrence[e] + w.appearances[e] - w.count[right - 1][e] - 1];
            if (l == depth || window_reaches(w, a + 1, p - 1, used | bit(e), depth - l, scratch)) {
                used |= bit(e);
                left = a;
                right = p;
                break;
            }
        }
        witness.left[l] = left;
        witness.right[l] = right;
    }
}

}  // namespace

int first_deepest_structure(const LabelSequence& x, const Appearances& appearances, int s,
                            int element_count, int search_depth, bool reuse_elements,
                            StructureWitness& witness) {
    // Each some hundreds of KiB, so on the heap.
    const auto w = std::make_unique<DecisionWorkspace>();
    load_rearrangement(*w, x, appearances, s, element_count);
    const int depth = fast_deepest_level(*w, search_depth, reuse_elements);
    witness.depth = depth;
    if (!reuse_elements) {
        const auto scratch = std::make_unique<DecisionWorkspace>();
        distinct_structure(*w, *scratch, depth, witness);
        return depth;
    }
    w->reached_wanted = true;
    w->reached_levels = 0;
    [[maybe_unused]] const bool reached = reaches_target(*w, depth, true);
    assert(reached && w->reached_levels == depth);
    for (int l = 1; l <= depth; ++l) {
        witness.left[l] = w->reached_left[depth - l];
        witness.right[l] = w->reached_right[depth - l];
    }
    return depth;
}

}  // namespace chiasm
