// The longest common subsequence of a window's prefixes with the reverse of
// the window, bit-parallel in words of the window's own: bit i stands for
// position hi - i, so a window of up to 64 k positions takes k words
// wherever it lies in the rearrangement. For the split bound of the
// distinct search, which reads it for many windows of one rearrangement.
// Internal to the likelihood library.
#pragma once

#include <cstdint>

#include "likelihood/bit_counting.h"
#include "likelihood/decision_workspace.h"
#include "likelihood/nesting_bound.h"

namespace chiasm {

template <int Words>
class WindowCommon {
public:
    // Reads only the elements of `allowed`: every other element of the
    // rearrangement matches nothing, so that adding one of its positions
    // changes nothing and a pass may add every position without asking
    // whose it is. lo..hi fits Words words.
    CHIASM_ALWAYS_INLINE WindowCommon(DecisionWorkspace& w, std::uint64_t allowed, int lo, int hi)
        : w_(w), hi_(hi) {
        const int base = w.s - hi;  // the window's reverse starts at this bit of match
        const int word = base / 64;
        const int shift = base % 64;
        const int length = hi - lo + 1;
        const std::uint64_t top = bits_below(length - 64 * (Words - 1));
        // The words above the rearrangement's hold no match: a word read
        // past them is 0.
        for (std::uint64_t rest = allowed; rest != 0; rest &= rest - 1) {
            const int e = std::countr_zero(rest);
            const std::uint64_t* match = w.match[e];
            std::uint64_t* local = w.local_match[e];
            if (shift == 0) {
                for (int k = 0; k < Words; ++k) {
                    local[k] = match[word + k];
                }
            } else {
                for (int k = 0; k < Words; ++k) {
                    const std::uint64_t above =
                        word + k + 1 < DecisionWorkspace::words ? match[word + k + 1] : 0;
                    local[k] = match[word + k] >> shift | above << (64 - shift);
                }
            }
            local[Words - 1] &= top;
        }
        const std::uint64_t elements = (std::uint64_t{2} << w.elements) - 2;
        for (std::uint64_t rest = elements & ~allowed; rest != 0; rest &= rest - 1) {
            std::uint64_t* local = w.local_match[std::countr_zero(rest)];
            for (int k = 0; k < Words; ++k) {
                local[k] = 0;
            }
        }
        for (std::uint64_t& word : v_) {
            word = ~std::uint64_t{0};
        }
    }

    // Adds position p of the window to the sequence read so far.
    CHIASM_ALWAYS_INLINE void add(int p) {
        const std::uint64_t* match = w_.local_match[w_.label[p]];
        std::uint64_t carry = 0;
        for (int k = 0; k < Words; ++k) {
            common_step_word(v_[k], match[k], carry);
        }
    }

    // The common subsequence of what was read and the reverse of m+1..hi
    // (bits 0 .. hi-m-1).
    CHIASM_ALWAYS_INLINE int common_after(int m) const {
        const int bits = hi_ - m;
        int common = 0;
        for (int k = 0; k < Words && 64 * k < bits; ++k) {
            common += std::popcount(~v_[k] & bits_below(bits - 64 * k));
        }
        return common;
    }

private:
    // Bits 0..n-1 of a word (all from 64 up).
    CHIASM_ALWAYS_INLINE static std::uint64_t bits_below(int n) {
        return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
    }

    DecisionWorkspace& w_;
    int hi_;
    std::uint64_t v_[Words];
};

}  // namespace chiasm
