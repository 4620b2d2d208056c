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
#include <bit>
#include <cassert>
#include <cstdint>

#include "likelihood/bit_counting.h"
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
// less those levels. Returns the new relative best level, at least `tau`
// once the target is reached. Each level keeps its count of available
// elements (those with two occurrences in a..b, no element ever in use with
// reuse on), all read at once off two count rows, and updates it as its
// left position moves, so a step costs a few operations.
template <class Way>
CHIASM_ALWAYS_INLINE int explore_body(DecisionWorkspace& w, int a, int b, int beta, int tau) {
    // A level that gives up at once is answered from two count rows, which
    // stay in the nearest cache, before the memo is looked at: its entries
    // are where the search waits for memory, and those levels are most.
    int available = std::popcount(elements_twice_in(w, a, b));
    if (available <= beta) {
        return beta;
    }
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
            // Most levels below give up at once, which two count rows
            // tell without the call.
            if (std::popcount(elements_twice_in(w, a + 1, p - 1)) > beta - 1) {
                beta = Way::explore(w, a + 1, p - 1, beta - 1, tau - 1) + 1;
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

// The search compiled for the bit count instruction and without, as the
// distinct search is.
struct Portable {
    static int explore(DecisionWorkspace& w, int a, int b, int beta, int tau) {
        return explore_body<Portable>(w, a, b, beta, tau);
    }
};

struct Counting {
    CHIASM_BIT_COUNT_INSTRUCTION static int explore(DecisionWorkspace& w, int a, int b, int beta,
                                                    int tau) {
        return explore_body<Counting>(w, a, b, beta, tau);
    }
};

}  // namespace

int stepwise_best(DecisionWorkspace& w, int target) {
    assert(target >= 1 && target <= max_levels);
    static_assert(max_levels < 256, "relative levels fit the memo's 8-bit fields");
    return bit_counting() == BitCounting::instruction ? Counting::explore(w, 1, w.s, 0, target)
                                                      : Portable::explore(w, 1, w.s, 0, target);
}

}  // namespace chiasm
