// The stepwise search with reuse, step for step, stopping once the best
// level reaches the target.
//
// No element is ever in use with reuse on, so what the steps do below a
// level depends only on where the level starts and must end and on the best
// level found so far, both counted from the level: the steps there return
// the same best level whenever they meet the same four numbers. They are
// kept per rearrangement, one per window, and not taken again. Reaching level q always
// reaches the target first, so the depth limit never needs checking.
#include "likelihood/reuse_search.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "likelihood/rearrangement.h"
#include "likelihood/window_elements.h"

namespace chiasm {

namespace {

std::uint32_t step_key(int a, int b, int beta, int tau) {
    return static_cast<std::uint32_t>(a | b << 8 | beta << 16 | tau << 24);
}

std::size_t step_slot(std::uint32_t key) {
    // The golden-ratio multiplier of multiplicative hashing in 32 bits,
    // 2^32 / phi made odd.
    return (key * 0x9E3779B1U) >> (32 - DecisionWorkspace::memo_bits);
}

// A level of the structure that reached the target, (a, p), kept where it
// is wanted; the search's answer passes through unchanged.
CHIASM_ALWAYS_INLINE int reached(DecisionWorkspace& w, int a, int p, int beta) {
    if (w.reached_wanted) {
        w.reached_left[w.reached_levels] = static_cast<std::uint8_t>(a);
        w.reached_right[w.reached_levels] = static_cast<std::uint8_t>(p);
        ++w.reached_levels;
    }
    return beta;
}

// `beta` is the best level less the levels above this one, `tau` the target
// less those levels, `available` the elements with two occurrences in a..b
// (no element is ever in use with reuse on), more than `beta`. Returns the
// new relative best level, at least `tau` once the target is reached. Each
// level updates its count of available elements as its left position
// moves, so a step costs a few operations; the caller counts them first,
// all at once off two count rows, since most levels below give up at once
// and are then answered without a call or a look at the memo, whose
// entries are where the search waits for memory.
int explore_with_reuse(DecisionWorkspace& w, int a, int b, int beta, int tau, int available) {
    const std::uint32_t key = step_key(a, b, beta, tau);
    DecisionWorkspace::StepMemo& seen = w.memo[step_slot(key)];
    const auto stamp = static_cast<std::uint16_t>(w.memo_stamp);
    if (seen.stamp == stamp && seen.key == key) {
        return seen.result;
    }
    // The level gives up once it cannot pass the best level (its bound k is
    // the levels above plus the available elements).
    while (a < b && available > beta) {
        const int e = w.label[a];
        const int inside = window_count(w.count, a, b, e);
        if (inside >= 2) {
            // The partner is the last occurrence of e at or before b.
            const int p =
                w.occurrence[w.first_occurrence[e] + w.appearances[e] - w.count[b][e] - 1];
            beta = std::max(beta, 1);
            if (beta >= tau) {
                return reached(w, a, p, beta);
            }
            const int below = elements_twice_count(w, a + 1, p - 1);
            if (below > beta - 1) {
                beta = explore_with_reuse(w, a + 1, p - 1, beta - 1, tau - 1, below) + 1;
            }
            if (beta >= tau) {
                return reached(w, a, p, beta);
            }
        }
        // The label at a leaves the window; with two in it, it was available.
        if (inside == 2) {
            --available;
        }
        ++a;
    }
    seen = {key, stamp, static_cast<std::int16_t>(beta)};
    return beta;
}

}  // namespace

int stepwise_best(DecisionWorkspace& w, int target) {
    assert(target >= 1 && target <= max_levels);
    const int available = elements_twice_count(w, 1, w.s);
    return available > 0 ? explore_with_reuse(w, 1, w.s, 0, target, available) : 0;
}

}  // namespace chiasm
