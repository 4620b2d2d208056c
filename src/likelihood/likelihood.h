// Likelihood computations: the uniform generator, random rearrangements,
// the search for the deepest mirrored structure with the estimate of the
// reordering likelihood L, and the chiastic likelihood P.
#pragma once

#include <array>
#include <cstdint>

#include "console/console.h"

namespace chiasm {

// Limits of one chiasm.
inline constexpr int max_elements = 50;
inline constexpr int max_occurrences = 200;
inline constexpr int max_levels = 100;  // max_occurrences / 2

// Every table counts from 1 (slot 0 unused) except the rows of the
// RemainingCountTable, which start at c = 0.
using Appearances = std::array<std::int32_t, max_elements + 1>;

struct LabelSequence {
    std::array<std::int32_t, max_occurrences + 1> label{};  // positions 1..s
};

// One calculation's input as the dialogue gathers it.
struct ChiasmDescription {
    std::int32_t n = 0;               // chiastic elements; target level count once raised by d
    std::int32_t m = 0;               // nonchiastic elements
    Appearances appearances{};        // elements 1..n+m
    std::int32_t s = 0;               // total occurrences
    std::int32_t pair_capacity = 0;   // sum of appearances / 2
    std::int32_t d = 0;               // duplicate levels
    std::int32_t r = 0;               // rearrangements
    std::int32_t search_depth = 0;
    bool reuse_elements = false;
};

// ------------------------------------------------------ uniform generator

struct UniformGenerator {
    std::int32_t seed_word = -1;
    std::array<std::int32_t, 33> shuffle_table{};  // slots 1..32
    std::int32_t output_word = 0;                  // 0: not yet initialised
};

// A single-precision value in [2^-31, 1 - 2^-23]; one congruential step per
// call after the warm-up of the first call.
float next_uniform(UniformGenerator& generator);

// ------------------------------------------------------ rearrangement

// R(c, e): occurrences of element e at positions c+1..s.
struct RemainingCountTable {
    std::int32_t count[max_occurrences + 1][max_elements + 1];
};

// Draws s values and fills `rearrangement` (positions 1..s) and `table`
// (rows 0..s, elements 1..element_count).
void rearrange(const LabelSequence& labels, const Appearances& appearances, int s,
               int element_count, UniformGenerator& generator, LabelSequence& rearrangement,
               RemainingCountTable& table);

// ------------------------------------------------------ depth search

// Entries 1..2q+1: left positions of levels 1..q, their right positions
// mirrored behind them, and the sentinel s + 1 at 2q + 1.
struct LevelPositions {
    std::array<std::int32_t, 2 * max_levels + 2> entry{};
};

struct ElementFlags {
    std::array<bool, max_elements + 1> in_use{};
};

// The depth of the deepest mirrored structure that the branch-and-bound
// search finds, in 1..search_depth. `positions.entry[2q+1]` must hold s + 1.
// When `steps` is given it receives the number of search steps taken.
int deepest_level(const LabelSequence& rearrangement, const RemainingCountTable& table,
                  int element_count, int search_depth, bool reuse_elements,
                  LevelPositions& positions, ElementFlags& element_in_use,
                  std::int64_t* steps = nullptr);

struct DepthHistogram {
    std::array<std::int32_t, max_levels + 1> exactly{};   // H(k), k = 1..q
    std::array<std::int32_t, max_levels + 1> at_least{};  // K(k), k = 1..q
};

struct LikelihoodResult {
    double likelihood = 0.0;
    double margin = 0.0;
};

struct EstimateRequest {
    const LabelSequence* labels = nullptr;
    const Appearances* appearances = nullptr;
    int s = 0;
    int element_count = 0;  // n + m, never raised by d
    std::int32_t r = 0;
    int search_depth = 0;   // q
    int target_levels = 0;  // T
    bool reuse_elements = false;
};

// Runs r rearrangements, writes the progress display to `progress` and
// returns L = K(T)/r with margin sqrt(K(T))/r.
LikelihoodResult estimate_reordering_likelihood(const EstimateRequest& request,
                                                UniformGenerator& generator,
                                                TextOutput& progress);

// ------------------------------------------------------ chiastic likelihood

// x^k for k >= 1 by repeated squaring from the lowest bit.
double integer_power(double x, std::uint32_t k);
// P(X >= M) for X binomial with N trials and probability L. Where
// (1 − L)^N is below DBL_MIN the recurrence has no first term to start
// from, and the tail is summed from terms in scaled form instead.
double chiastic_likelihood(std::int32_t N, std::int32_t M, double L);
// P and its margin, taken at one neighbour of L.
LikelihoodResult chiastic_likelihood_with_margin(std::int32_t N, std::int32_t M, double L,
                                                 double margin_of_L);

}  // namespace chiasm
