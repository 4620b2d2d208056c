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

// The entry of position a, whose label e has `inside` occurrences in the
// window a starts, `after` of them past it: the partner, the last of those,
// and the elements twice strictly between the two. Whatever the window's
// end, a and the occurrences inside fix the pair; pairs past the kept spans
// share one entry of their position, filled afresh each time.
CHIASM_ALWAYS_INLINE DecisionWorkspace::ReusePair& pair_at(DecisionWorkspace& w, int a, int e,
                                                           int inside, int after) {
    const auto fill = [&](DecisionWorkspace::ReusePair& entry) -> DecisionWorkspace::ReusePair& {
        const int p = w.occurrence[w.first_occurrence[e] + w.appearances[e] - after - 1];
        entry = {static_cast<std::uint16_t>(w.memo_stamp), static_cast<std::uint8_t>(p),
                 static_cast<std::uint8_t>(elements_twice_count(w, a + 1, p - 1))};
        return entry;
    };
    const int span = inside - 2;
    if (span < DecisionWorkspace::pair_spans) [[likely]] {
        DecisionWorkspace::ReusePair& entry =
            w.reuse_pair[a * DecisionWorkspace::pair_spans + span];
        return entry.stamp == static_cast<std::uint16_t>(w.memo_stamp) ? entry : fill(entry);
    }
    return fill(w.reuse_spare[a]);
}

int explore_with_reuse(DecisionWorkspace& w, int a, int b, int beta, int tau, int available);

// The steps below the pair's level, whose window is inside the pair: the
// pair keeps the last answer it was asked for, which its next ask (from a
// level above that ends elsewhere) most often repeats. An answer that
// reaches the target ends the search, so it is kept but never read.
CHIASM_ALWAYS_INLINE int level_inside(DecisionWorkspace& w, DecisionWorkspace::ReusePair& pair,
                                      int a, int beta, int tau) {
    if (pair.inner_beta == beta && pair.inner_tau == tau) {
        return pair.inner_best;
    }
    // The memo is asked here, before a call, since most asks find it there.
    const int b = pair.partner - 1;
    const std::uint32_t key = step_key(a + 1, b, beta, tau);
    const DecisionWorkspace::StepMemo& seen = w.memo[step_slot(key)];
    const int best = seen.stamp == static_cast<std::uint16_t>(w.memo_stamp) && seen.key == key
                         ? seen.result
                         : explore_with_reuse(w, a + 1, b, beta, tau, pair.below);
    pair.inner_beta = static_cast<std::uint8_t>(beta);
    pair.inner_tau = static_cast<std::uint8_t>(tau);
    pair.inner_best = static_cast<std::uint8_t>(best);
    return best;
}

// `beta` is the best level less the levels above this one, `tau` the target
// less those levels, `available` the elements with two occurrences in a..b
// (no element is ever in use with reuse on), more than `beta`. Returns the
// new relative best level, at least `tau` once the target is reached. Each
// level updates its count of available elements as its left position
// moves, so a step costs a few operations; the caller counts them first,
// all at once off two count rows, since most levels below give up at once
// and are then answered without a call or a look at the memo, whose
// entries are where the search waits for memory. The caller has found no
// answer in the memo; the level leaves its own there.
int explore_with_reuse(DecisionWorkspace& w, int a, int b, int beta, int tau, int available) {
    const std::uint32_t key = step_key(a, b, beta, tau);
    // The level gives up once it cannot pass the best level (its bound k is
    // the levels above plus the available elements).
    const std::uint8_t* const past = w.count[b];
    const std::uint8_t* from = w.count[a - 1];
    for (; a < b && available > beta; ++a, from += DecisionWorkspace::row) {
        const int e = w.label[a];
        const int after = past[e];
        const int inside = from[e] - after;
        if (inside >= 2) {
            // The partner is the last occurrence of e at or before b.
            DecisionWorkspace::ReusePair& pair = pair_at(w, a, e, inside, after);
            beta = std::max(beta, 1);
            if (beta >= tau) {
                return reached(w, a, pair.partner, beta);
            }
            if (pair.below > beta - 1) {
                beta = level_inside(w, pair, a, beta - 1, tau - 1) + 1;
            }
            if (beta >= tau) {
                return reached(w, a, pair.partner, beta);
            }
        }
        // The label at a leaves the window; with two in it, it was available.
        if (inside == 2) {
            --available;
        }
    }
    w.memo[step_slot(key)] = {key, static_cast<std::uint16_t>(w.memo_stamp),
                              static_cast<std::int16_t>(beta)};
    return beta;
}

}  // namespace

int stepwise_best(DecisionWorkspace& w, int target) {
    assert(target >= 1 && target <= max_levels);
    const int available = elements_twice_count(w, 1, w.s);
    return available > 0 ? explore_with_reuse(w, 1, w.s, 0, target, available) : 0;
}

}  // namespace chiasm
