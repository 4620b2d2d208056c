// The stepwise search with reuse, step for step, stopping once the best
// level reaches the target.
//
// No element is ever in use with reuse on, so what the steps do below a
// level depends only on where the level starts and must end and on the best
// level found so far, both counted from the level: the steps there return
// the same best level whenever they meet the same four numbers. They are
// kept per rearrangement and not taken again. Reaching level q always
// reaches the target first, so the depth limit never needs checking.
#include "likelihood/reuse_search.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "likelihood/rearrangement.h"

namespace chiasm {

namespace {

// Elements with at least two occurrences in lo..hi (no element is ever in
// use with reuse on).
int available_elements(const DecisionWorkspace& w, int lo, int hi) {
    int available = 0;
    for (int e = 1; e <= w.elements; ++e) {
        available += window_count(w.count, lo, hi, e) >= 2 ? 1 : 0;
    }
    return available;
}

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
int reached(DecisionWorkspace& w, int a, int p, int beta) {
    if (w.reached_wanted) {
        w.reached_left[w.reached_levels] = static_cast<std::uint8_t>(a);
        w.reached_right[w.reached_levels] = static_cast<std::uint8_t>(p);
        ++w.reached_levels;
    }
    return beta;
}

// `beta` is the best level less the levels above this one, `tau` the target
// less those levels. Returns the new relative best level, at least `tau`
// once the target is reached. Each level keeps its count of available
// elements and updates it as its left position moves, so a step costs a
// few operations instead of a pass over the elements.
int explore_with_reuse(DecisionWorkspace& w, int a, int b, int beta, int tau) {
    const std::uint32_t key = step_key(a, b, beta, tau);
    const DecisionWorkspace::StepMemo& seen = w.memo[step_slot(key)];
    if (seen.stamp == w.memo_stamp && seen.key == key) {
        return seen.result;
    }
    int available = a < b ? available_elements(w, a, b) : 0;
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
            beta = explore_with_reuse(w, a + 1, p - 1, beta - 1, tau - 1) + 1;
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
    w.memo[step_slot(key)] = {key, w.memo_stamp, static_cast<std::int16_t>(beta)};
    return beta;
}

}  // namespace

int stepwise_best(DecisionWorkspace& w, int target) {
    assert(target >= 1 && target <= max_levels);
    return explore_with_reuse(w, 1, w.s, 0, target);
}

}  // namespace chiasm
