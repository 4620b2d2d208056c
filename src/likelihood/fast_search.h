// The fast decision "does this rearrangement reach the target level count?",
// which gives the same answer as deepest_level(...) >= target on every
// rearrangement, in both modes. Internal to the likelihood library and its
// tests and benchmarks.
#pragma once

#include <cstdint>

#include "likelihood/likelihood.h"

namespace chiasm {

// Working storage of one deciding thread, sized by the limits and reused for
// every rearrangement.
struct DecisionWorkspace {
    static constexpr int words = (max_occurrences + 63) / 64;
    static constexpr int row = 64;  // bytes per count row, elements 1..50

    int s = 0;
    int elements = 0;
    std::uint8_t label[max_occurrences + 2]{};  // positions 1..s
    // Positions of each element in ascending order: occurrence i (from 0) of
    // element e stands at occurrence[first_occurrence[e] + i].
    std::uint8_t occurrence[max_occurrences]{};
    std::int32_t first_occurrence[max_elements + 2]{};
    std::int32_t appearances[max_elements + 1]{};
    // count[c][e]: occurrences of e at positions c+1..s (as the remaining
    // count table, in bytes so that a row compares in a few vector steps).
    alignas(64) std::uint8_t count[max_occurrences + 1][row]{};
    // Bit j of match[e] is set where the reversed rearrangement holds e.
    std::uint64_t match[max_elements + 1][words]{};

    // pairs[lo][hi]: nested_pair_bound for every window, filled in only for
    // rearrangements whose search asks for many windows.
    std::uint8_t pairs[max_occurrences + 2][max_occurrences + 2];
    bool pairs_ready = false;
    int window_bounds_asked = 0;
    std::uint8_t palindrome_length[2][max_occurrences + 2];  // two rows while filling pairs

    // The stepwise search's results below a level, per rearrangement: an
    // entry counts while its stamp is the rearrangement's.
    struct StepMemo {
        std::uint32_t key = 0;
        std::uint32_t stamp = 0;
        std::int16_t result = 0;
    };
    static constexpr int memo_bits = 13;
    // Windows and used sets in which the distinct search has failed.
    struct FailedNesting {
        std::uint64_t used = 0;
        std::uint32_t window = 0;
        std::uint32_t stamp = 0;
    };
    FailedNesting failed[1 << memo_bits]{};
    StepMemo memo[1 << memo_bits]{};
    std::uint32_t memo_stamp = 0;
};

// What every rearrangement of one estimate starts from.
struct DrawPlan {
    int s = 0;
    int elements = 0;
    std::uint8_t label[max_occurrences + 1]{};  // the label sequence, positions 1..s
    Appearances appearances{};
};

DrawPlan make_draw_plan(const LabelSequence& labels, const Appearances& appearances, int s,
                        int element_count);

// x a mod (2^31 - 1) for x, a in 1..2^31-2 by the Mersenne reduction:
// the high bits of the product fold onto the low ones, once.
inline std::uint32_t multiply_mod(std::uint32_t x, std::uint32_t a) {
    const std::uint64_t product = std::uint64_t{x} * a;
    std::uint64_t r = (product & 0x7FFFFFFFU) + (product >> 31);
    if (r >= 0x7FFFFFFFU) {
        r -= 0x7FFFFFFFU;
    }
    return static_cast<std::uint32_t>(r);
}

// One congruential step, 16807 x mod (2^31 - 1): the same value as
// Schrage's steps, in fewer operations.
inline std::int32_t fast_congruential_step(std::int32_t x) {
    return static_cast<std::int32_t>(multiply_mod(static_cast<std::uint32_t>(x), 16807));
}

// The same value and state change as next_uniform, one step faster.
float fast_next_uniform(UniformGenerator& generator);

// Advances the generator as `draws` calls of next_uniform would.
void advance_uniform(UniformGenerator& generator, std::uint64_t draws);

// Draws one rearrangement exactly as rearrange() does, from the same values,
// straight into the workspace (no count table: that is built only when a
// decision needs it).
void draw_rearrangement(DecisionWorkspace& w, const DrawPlan& plan, UniformGenerator& generator);

// Fills w.count for the rearrangement in the workspace.
void build_count_table(DecisionWorkspace& w);

// Loads a rearrangement (positions 1..s) into the workspace.
void load_rearrangement(DecisionWorkspace& w, const LabelSequence& x, const Appearances& appearances,
                        int s, int element_count);

// True exactly when deepest_level on the loaded rearrangement, in the same
// mode, returns at least `target_levels`. The search depth is not needed:
// the target never exceeds it, and a search that reaches the target has its
// answer before the depth limit could stop it.
bool reaches_target(DecisionWorkspace& w, int target_levels, bool reuse_elements);

// The most nested pairs, elements repeating freely, within positions lo..hi:
// half the longest palindromic subsequence. Exposed for tests.
int nested_pair_bound(const DecisionWorkspace& w, int lo, int hi);

}  // namespace chiasm
