// The nesting bound of one window, and of the whole sequence.
#include "likelihood/nesting_bound.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <utility>

namespace chiasm {

namespace {

// One body, compiled twice: for the bit count instruction and without.
CHIASM_ALWAYS_INLINE int pair_bound(const DecisionWorkspace& w, int lo, int hi) {
    CommonWithReverse reader(w, lo, hi);
    for (int p = lo; p <= hi; ++p) {
        reader.add(p);
    }
    return reader.common_up_to(w.s - lo) / 2;
}

CHIASM_BIT_COUNT_INSTRUCTION int pair_bound_counting(const DecisionWorkspace& w, int lo, int hi) {
    return pair_bound(w, lo, hi);
}

int pair_bound_portable(const DecisionWorkspace& w, int lo, int hi) {
    return pair_bound(w, lo, hi);
}

}  // namespace

int nested_pair_bound(const DecisionWorkspace& w, int lo, int hi) {
    assert(lo >= 1 && hi <= w.s);
    if (hi - lo < 1) {
        return 0;
    }
    return bit_counting() == BitCounting::instruction ? pair_bound_counting(w, lo, hi)
                                                      : pair_bound_portable(w, lo, hi);
}

namespace {

// a + b + carry, the carry out replacing the carry in.
CHIASM_ALWAYS_INLINE std::uint64_t add_with_carry(std::uint64_t a, std::uint64_t b,
                                                  std::uint64_t& carry) {
    const std::uint64_t partial = a + b;
    const std::uint64_t sum = partial + carry;
    carry = (partial < b ? 1U : 0U) | (sum < partial ? 1U : 0U);
    return sum;
}

// Reads positions first..last of the rearrangement into the row v, whose
// words 0..Words-1 hold the reverse of every position after `last`: after
// position m, the zeros of bits 0..s-m-1 count the common subsequence of
// 1..m and the reverse of m+1..s. Carries only rise, so the words above
// are not needed for those bits.
template <int Words>
CHIASM_ALWAYS_INLINE int read_prefixes(const DecisionWorkspace& w, std::uint64_t* v, int first,
                                       int last, int best, int enough) {
    for (int m = first; m <= last; ++m) {
        const std::uint64_t* match = w.match[w.label[m]];
        std::uint64_t carry = 0;
        for (int k = 0; k < Words; ++k) {
            const std::uint64_t u = v[k] & match[k];
            v[k] = add_with_carry(v[k], u, carry) | (v[k] & ~match[k]);
        }
        // Bits 0..top of the highest word: top is 0..63.
        const int top = w.s - m - 1 - 64 * (Words - 1);
        int common = std::popcount(~v[Words - 1] & (~std::uint64_t{0} >> (63 - top)));
        for (int k = 0; k + 1 < Words; ++k) {
            common += std::popcount(~v[k]);
        }
        best = std::max(best, common);
        if (best >= enough) {
            break;
        }
    }
    return best;
}

// One body, compiled twice: for the bit count instruction and without.
// With `levels` above 0, only whether the bound reaches them: the bound
// once it does, else a value below them. A prefix 1..m has no more than
// s - m positions after it to pair with, so prefixes past s - levels are
// not read.
CHIASM_ALWAYS_INLINE int whole_bound(const DecisionWorkspace& w, int levels) {
    const int enough = levels > 0 ? levels : max_occurrences + 1;
    const int final_prefix = std::min(w.s - 1, w.s - levels);
    std::uint64_t v[DecisionWorkspace::words];
    for (std::uint64_t& word : v) {
        word = ~std::uint64_t{0};
    }
    // The prefixes 1..m for m = 1..s-1, in stretches whose highest word
    // needed is the same.
    int best = 0;
    for (int m = 1; m <= final_prefix && best < enough;) {
        const int high = (w.s - m - 1) / 64;
        const int last = std::min(final_prefix, w.s - 1 - 64 * high);
        switch (high) {
        case 0:
            best = read_prefixes<1>(w, v, m, last, best, enough);
            break;
        case 1:
            best = read_prefixes<2>(w, v, m, last, best, enough);
            break;
        case 2:
            best = read_prefixes<3>(w, v, m, last, best, enough);
            break;
        default:
            static_assert(DecisionWorkspace::words == 4, "four words hold every position");
            best = read_prefixes<4>(w, v, m, last, best, enough);
            break;
        }
        m = last + 1;
    }
    return best;
}

CHIASM_BIT_COUNT_INSTRUCTION int whole_bound_counting(const DecisionWorkspace& w, int levels) {
    return whole_bound(w, levels);
}

int whole_bound_portable(const DecisionWorkspace& w, int levels) { return whole_bound(w, levels); }

int whole_bound_chosen(const DecisionWorkspace& w, int levels) {
    assert(w.s >= 1 && levels >= 0);
    return bit_counting() == BitCounting::instruction ? whole_bound_counting(w, levels)
                                                      : whole_bound_portable(w, levels);
}

}  // namespace

int whole_nesting_bound(const DecisionWorkspace& w) { return whole_bound_chosen(w, 0); }

bool whole_nesting_reaches(const DecisionWorkspace& w, int levels) {
    assert(levels >= 1);
    return whole_bound_chosen(w, levels) >= levels;
}

}  // namespace chiasm
