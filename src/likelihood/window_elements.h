// Sets of elements read off the byte rows of the count table, all elements
// of a window at once. Internal to the likelihood library and its tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "likelihood/bit_counting.h"
#include "likelihood/decision_workspace.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace chiasm {

#if defined(__SSE2__)
// The bits of elements 0 .. 16 Pieces - 1 with at least two occurrences
// between the two count rows.
template <int Pieces>
CHIASM_ALWAYS_INLINE std::uint64_t twice_between(const std::uint8_t* before,
                                                 const std::uint8_t* after) {
    // Occurrences in the window less one, saturating: nonzero from two up.
    const __m128i one = _mm_set1_epi8(1);
    const __m128i zero = _mm_setzero_si128();
    std::uint64_t twice = 0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(Pieces); ++k) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(before + 16 * k));
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(after + 16 * k));
        const __m128i more = _mm_subs_epu8(_mm_sub_epi8(b, a), one);
        const auto none = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(more, zero)));
        twice |= static_cast<std::uint64_t>(~none & 0xFFFFU) << (16 * k);
    }
    return twice;
}
#endif

#if defined(__SSE2__)
// How many of elements 0 .. 16 Pieces - 1 have at least two occurrences
// between the two count rows, summed in the vector unit with no bit count.
template <int Pieces>
CHIASM_ALWAYS_INLINE int twice_count_between(const std::uint8_t* before,
                                             const std::uint8_t* after) {
    // Occurrences in the window less one, saturating, then at most 1: one
    // byte 1 for each element twice in the window, summed eight at a time.
    const __m128i one = _mm_set1_epi8(1);
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    for (std::size_t k = 0; k < static_cast<std::size_t>(Pieces); ++k) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(before + 16 * k));
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(after + 16 * k));
        const __m128i twice = _mm_min_epu8(_mm_subs_epu8(_mm_sub_epi8(b, a), one), one);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(twice, zero));
    }
    return _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
}
#endif

// How many elements have at least two occurrences in positions lo..hi; an
// empty window has none. As elements_twice_in counted, with no bit count.
CHIASM_ALWAYS_INLINE int elements_twice_count(const DecisionWorkspace& w, int lo, int hi) {
    if (hi < lo) {
        return 0;
    }
    const std::uint8_t* before = w.count[lo - 1];
    const std::uint8_t* after = w.count[hi];
#if defined(__SSE2__)
    if (w.elements < 16) {
        return twice_count_between<1>(before, after);
    }
    if (w.elements < 32) {
        return twice_count_between<2>(before, after);
    }
    return twice_count_between<4>(before, after);
#else
    int twice = 0;
    for (int e = 1; e <= w.elements; ++e) {
        twice += before[e] - after[e] >= 2 ? 1 : 0;
    }
    return twice;
#endif
}

// The elements (bit e for element e) with at least two occurrences in
// positions lo..hi; an empty window (hi < lo) has none. Bytes of a row past
// the last element, and byte 0, are always 0, so they never count.
CHIASM_ALWAYS_INLINE std::uint64_t elements_twice_in(const DecisionWorkspace& w, int lo, int hi) {
    if (hi < lo) {
        return 0;
    }
    const std::uint8_t* before = w.count[lo - 1];
    const std::uint8_t* after = w.count[hi];
#if defined(__SSE2__)
    // Only the 16-byte pieces that hold elements 0..w.elements are read.
    static_assert(DecisionWorkspace::row == 64, "a count row is four pieces");
    if (w.elements < 16) {
        return twice_between<1>(before, after);
    }
    if (w.elements < 32) {
        return twice_between<2>(before, after);
    }
    return twice_between<4>(before, after);
#else
    std::uint64_t twice = 0;
    for (int e = 1; e <= w.elements; ++e) {
        twice |= static_cast<std::uint64_t>(before[e] - after[e] >= 2) << e;
    }
    return twice;
#endif
}

}  // namespace chiasm
