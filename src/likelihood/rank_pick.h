// The j-th of the unplaced labels, picked by rank. The unplaced labels of a
// draw stay sorted (the label sequence is sorted and closing a gap keeps
// the order), so the j-th is the element e with below(e - 1) < j <=
// below(e), where below(e) counts the unplaced labels 1..e: the label is 1
// plus the number of elements whose count stays below j, and taking it out
// lowers exactly those counts that do not. Internal to the likelihood
// library and its tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "likelihood/bit_counting.h"
#include "likelihood/limits.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define CHIASM_HAS_VECTOR_RANK_PICK 1
#else
#define CHIASM_HAS_VECTOR_RANK_PICK 0
#endif

// 32 lanes a compare where the CPU has AVX2: compiled for it function by
// function and chosen at run time, so that the build runs on every x86-64.
#if CHIASM_HAS_VECTOR_RANK_PICK && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define CHIASM_HAS_WIDE_RANK_PICK 1
#define CHIASM_WIDE_VECTORS __attribute__((target("avx2")))
#else
#define CHIASM_HAS_WIDE_RANK_PICK 0
#endif

namespace chiasm {

enum class RankPick {
    portable,  // one element at a time, on every CPU
    vector,    // 16 elements a compare (SSE2, on every x86-64)
};

// The fastest way this build allows.
RankPick best_rank_pick();

// The way in use: best_rank_pick() unless a test chose otherwise.
RankPick rank_pick();

// For tests: picks the given way from now on, within what the build
// allows. Not to be called while an estimate runs.
void use_rank_pick(RankPick way);

// The vectors of the vector way: 16 lanes (SSE2) or 32 (AVX2).
enum class RankVectors {
    narrow,
    wide,
};

// The widest this CPU allows.
RankVectors best_rank_vectors();

// The vectors in use: best_rank_vectors() unless a test chose otherwise.
RankVectors rank_vectors();

// For tests: as use_rank_pick, for the vectors.
void use_rank_vectors(RankVectors vectors);

// The cumulative counts of a sorted multiset of labels 1..elements, one byte
// each: lane e - 1 holds below(e). Lanes past the last element hold the
// total, which no rank exceeds, so they never count as below.
struct RankLanes {
    static constexpr int lanes = 64;
    static_assert(max_elements <= lanes, "one lane per element");
    static_assert(max_occurrences <= 255, "a count fits a byte");
    std::uint8_t below[lanes];

    RankLanes(const std::int32_t* appearances, int elements) {
        int total = 0;
        for (int e = 1; e <= elements; ++e) {
            total += appearances[e];
            below[e - 1] = static_cast<std::uint8_t>(total);
        }
        std::memset(below + elements, total, static_cast<std::size_t>(lanes - elements));
    }
};

// One element at a time.
class PortableRankPick {
public:
    PortableRankPick(const RankLanes& start, int elements) : elements_(elements) {
        std::memcpy(below_, start.below, sizeof below_);
    }

    // Takes out the j-th (from 1) unplaced label and gives it; j is at
    // least 1 and at most the number of labels unplaced.
    CHIASM_ALWAYS_INLINE int take(int j) {
        int label = 1;
        for (int k = 0; k < elements_; ++k) {
            const bool below = below_[k] < j;
            label += below ? 1 : 0;
            below_[k] = static_cast<std::uint8_t>(below_[k] - (below ? 0 : 1));
        }
        return label;
    }

private:
    std::uint8_t below_[RankLanes::lanes];
    int elements_;
};

#if CHIASM_HAS_VECTOR_RANK_PICK
// Vectors of 16 lanes, as many as the elements need. A lane holds its count
// plus the labels taken so far, so that a draw raises the lanes below j by
// one instead of lowering all the others: the held value never passes s
// (the count is at most the labels left). It is held less 128, so that the
// signed byte compare orders the values as counts.
template <int Vectors>
class VectorRankPick {
public:
    VectorRankPick(const RankLanes& start, int) {
        const __m128i bias = _mm_set1_epi8(-128);
        for (int v = 0; v < Vectors; ++v) {
            __m128i lanes;
            std::memcpy(&lanes, start.below + static_cast<std::ptrdiff_t>(16 * v), sizeof lanes);
            held_[v] = _mm_add_epi8(lanes, bias);
        }
    }

    // As PortableRankPick::take. The counts below j are a prefix of the
    // lanes, the last element's lane never among them: the label is one
    // past the first lane not below.
    CHIASM_ALWAYS_INLINE int take(int j) {
        const __m128i rank = _mm_set1_epi8(static_cast<char>(j + taken_ - 128));
        ++taken_;
        std::uint64_t below_mask = 0;
        for (int v = 0; v < Vectors; ++v) {
            const __m128i below = _mm_cmplt_epi8(held_[v], rank);  // -1 where below j
            held_[v] = _mm_sub_epi8(held_[v], below);
            below_mask |=
                static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(below)))
                << (16 * v);
        }
        return 1 + __builtin_ctzll(~below_mask);
    }

private:
    __m128i held_[Vectors];
    int taken_ = 0;
};
#endif

#if CHIASM_HAS_WIDE_RANK_PICK
// As VectorRankPick, 32 lanes a vector; only for functions compiled for
// AVX2 (CHIASM_WIDE_VECTORS). Not marked always inline: a caller that is
// not compiled for AVX2 could not take it in, and one that is takes it in
// by flattening.
template <int Vectors>
class WideRankPick {
public:
    CHIASM_WIDE_VECTORS WideRankPick(const RankLanes& start, int) {
        const __m256i bias = _mm256_set1_epi8(-128);
        for (int v = 0; v < Vectors; ++v) {
            __m256i lanes;
            std::memcpy(&lanes, start.below + static_cast<std::ptrdiff_t>(32 * v), sizeof lanes);
            held_[v] = _mm256_add_epi8(lanes, bias);
        }
    }

    CHIASM_WIDE_VECTORS int take(int j) {
        const __m256i rank = _mm256_set1_epi8(static_cast<char>(j + taken_ - 128));
        ++taken_;
        std::uint64_t below_mask = 0;
        for (int v = 0; v < Vectors; ++v) {
            const __m256i below = _mm256_cmpgt_epi8(rank, held_[v]);  // -1 where below j
            held_[v] = _mm256_sub_epi8(held_[v], below);
            below_mask |=
                static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(below)))
                << (32 * v);
        }
        return 1 + __builtin_ctzll(~below_mask);
    }

private:
    __m256i held_[Vectors];
    int taken_ = 0;
};
#endif

}  // namespace chiasm
