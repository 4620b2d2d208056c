// The nesting bound: the most nested pairs in a window, elements repeating
// freely, which is half the longest palindromic subsequence. Every level the
// search places closes a real nesting, so no window holds more levels than
// this in either mode. Internal to the likelihood library and its tests.
#pragma once

#include <bit>
#include <cstdint>

#include "likelihood/bit_counting.h"
#include "likelihood/decision_workspace.h"

namespace chiasm {

// One word of the bit-parallel longest common subsequence step: v holds the
// row's state, m the matches of the position read, carry what the word
// below passed on, replaced by what this word passes up.
CHIASM_ALWAYS_INLINE void common_step_word(std::uint64_t& v, std::uint64_t m,
                                           std::uint64_t& carry) {
    const std::uint64_t u = v & m;
    const std::uint64_t partial = v + u;
    const std::uint64_t sum = partial + carry;
    carry = (partial < u ? 1U : 0U) | (sum < partial ? 1U : 0U);
    v = sum | (v & ~m);
}

// The bit-parallel longest common subsequence of a window lo..hi and its
// reverse, taken one position of the window at a time. The window of the
// reverse occupies bits s-hi .. s-lo. Bits outside that range see no match,
// so below it nothing changes and no carry enters it, and what a carry does
// above it is not counted. Always inlined, so that a function compiled for
// the bit count instruction counts with it.
class CommonWithReverse {
public:
    CHIASM_ALWAYS_INLINE CommonWithReverse(const DecisionWorkspace& w, int lo, int hi)
        : w_(w), first_word_((w.s - hi) / 64), last_word_((w.s - lo) / 64) {
        const int low_bit = w.s - hi;
        const int high_bit = w.s - lo;
        for (int k = first_word_; k <= last_word_; ++k) {
            range_[k] = bits_up_to(high_bit - 64 * k) & ~bits_up_to(low_bit - 64 * k - 1);
            v_[k] = ~std::uint64_t{0};
        }
    }

    // Adds position p of the window to the sequence read so far.
    CHIASM_ALWAYS_INLINE void add(int p) {
        const std::uint64_t* match = w_.match[w_.label[p]];
        if (first_word_ == last_word_) {
            // Most windows fit one word: no carry to pass on.
            const std::uint64_t m = match[first_word_] & range_[first_word_];
            const std::uint64_t v = v_[first_word_];
            v_[first_word_] = (v + (v & m)) | (v & ~m);
            return;
        }
        std::uint64_t carry = 0;
        for (int k = first_word_; k <= last_word_; ++k) {
            common_step_word(v_[k], match[k] & range_[k], carry);
        }
    }

    // The common subsequence of what was read and the reverse of the window
    // up to bit `top` (its first top - (s-hi) + 1 positions from the right).
    CHIASM_ALWAYS_INLINE int common_up_to(int top) const {
        int common = 0;
        for (int k = first_word_; k <= last_word_ && 64 * k <= top; ++k) {
            common += std::popcount(~v_[k] & range_[k] & bits_up_to(top - 64 * k));
        }
        return common;
    }

private:
    // Bits 0..to of a word (none for a negative `to`, all from 63 up).
    CHIASM_ALWAYS_INLINE static std::uint64_t bits_up_to(int to) {
        if (to < 0) {
            return 0;
        }
        return to >= 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (to + 1)) - 1;
    }

    const DecisionWorkspace& w_;
    int first_word_;
    int last_word_;
    std::uint64_t range_[DecisionWorkspace::words];  // only words first_word_..last_word_ are used
    std::uint64_t v_[DecisionWorkspace::words];
};

// The most nested pairs within positions lo..hi of the rearrangement in the
// workspace.
int nested_pair_bound(const DecisionWorkspace& w, int lo, int hi);

// nested_pair_bound(w, 1, w.s), the bound every rearrangement meets first,
// in about half the work: the most nested pairs are the most common
// subsequence of a prefix and the reverse of what follows it, and that
// reverse shrinks as the prefix grows, so the words above it drop out.
int whole_nesting_bound(const DecisionWorkspace& w);

// whole_nesting_bound(w) >= levels (at least 1), stopping as soon as that
// is known.
bool whole_nesting_reaches(const DecisionWorkspace& w, int levels);

}  // namespace chiasm
