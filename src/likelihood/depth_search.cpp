// The branch-and-bound search for the deepest mirrored structure: the
// reference, kept step for step, that the fast decision is tested against.
#include <cstdint>

#include "likelihood/depth_search.h"

namespace chiasm {

namespace {

// Levels 1..g as they stand: left positions at entries 1..g, right ones
// mirrored at 2q+1-l.
void record(const std::array<std::int32_t, 2 * max_levels + 2>& level, int q, int g,
            StructureWitness& witness) {
    witness.depth = g;
    for (int l = 1; l <= g; ++l) {
        witness.left[l] = level[l];
        witness.right[l] = level[2 * q + 1 - l];
    }
}

}  // namespace

int deepest_level(const LabelSequence& x, const RemainingCountTable& table, int element_count,
                  int search_depth, bool reuse_elements, LevelPositions& positions,
                  ElementFlags& element_in_use, std::int64_t* steps, SearchCheck* check,
                  StructureWitness* witness) {
    const int q = search_depth;
    auto& level = positions.entry;
    for (int f = 1; f <= element_count; ++f) {
        element_in_use.in_use[f] = false;
    }
    int g = 1;
    level[1] = 1;
    int best = 0;
    if (witness != nullptr) {
        witness->depth = 0;
    }
    std::int64_t taken = 0;
    const auto finish = [&](int depth) {
        if (steps != nullptr) {
            *steps = taken;
        }
        return depth;
    };
    for (;;) {
        ++taken;
        if (check != nullptr && taken % search_check_steps == 0 && !check->go_on()) {
            return finish(0);
        }
        const int a = level[g];
        const int e = x.label[a];
        // Level g must close before the right position of level g - 1; the
        // sentinel s + 1 at entry 2q + 1 plays that part for level 1.
        const int b = level[2 * q + 2 - g] - 1;
        int k = -1;
        int w = 0;
        if (a < b) {
            // The bound counts each available element once: with reuse on
            // this is not a true bound, and the search may stop short of the
            // deepest nesting. Results rely on exactly this behaviour.
            k = g - 1;
            for (int f = 1; f <= element_count; ++f) {
                if (!element_in_use.in_use[f] && window_count(table.count, a, b, f) >= 2) {
                    ++k;
                }
            }
            w = window_count(table.count, a, b, e);
        }
        if (k <= best) {
            if (g == 1) {
                return finish(best);
            }
            --g;
            element_in_use.in_use[x.label[level[g]]] = false;
            ++level[g];
        } else if (element_in_use.in_use[e] || w < 2) {
            ++level[g];
        } else {
            // The rightmost partner leaves the widest inside for deeper levels.
            int p = b;
            while (x.label[p] != e) {
                --p;
            }
            level[2 * q + 1 - g] = p;
            if (g > best) {
                best = g;
                if (witness != nullptr) {
                    record(level, q, g, *witness);
                }
            }
            if (!reuse_elements) {
                element_in_use.in_use[e] = true;
            }
            if (g == q) {
                return finish(best);
            }
            ++g;
            level[g] = level[g - 1] + 1;
        }
    }
}

}  // namespace chiasm
