// The Monte Carlo estimate of the reordering likelihood L: r random
// rearrangements of a chiasm, each searched for the deepest mirrored
// structure, with the progress display of the dialogue.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/text_output.h"
#include "likelihood/chiasm.h"
#include "likelihood/generator.h"
#include "likelihood/likelihood_result.h"
#include "likelihood/limits.h"

namespace chiasm {

// The progress display's marks across its ruler, each for 1/40 of the
// rearrangements: what front ends that show their own progress count in.
inline constexpr std::int64_t marks_per_ruler = 40;

enum class SearchMethod {
    reference,  // deepest_level on every rearrangement, step for step
    fast,       // the fast decision; the same counts
};

struct EstimateOptions {
    SearchMethod method = SearchMethod::fast;
    // 0: the estimate decides, sharing its work among the CPUs this
    // process may run on only where that pays; n: n threads wherever the
    // work splits into enough chunks.
    int threads = 0;
    // Fill the whole depth histogram. The reference always does; the fast
    // path then searches each rearrangement to its depth instead of
    // stopping at the target.
    bool histogram = false;
    // r above this runs as this many, so that an arbitrary answer in an
    // in-process fuzzer cannot keep one input busy for hours. 0: no cap.
    std::int32_t rearrangement_cap = 0;
    // Stack of each worker thread; 0: the platform's default.
    std::size_t worker_stack_bytes = 0;
};

struct DepthHistogram {
    std::array<std::int32_t, max_levels + 1> exactly{};   // H(k), k = 1..q
    std::array<std::int32_t, max_levels + 1> at_least{};  // K(k), k = 1..q
};

enum class EstimateStatus {
    done,
    out_of_memory,  // no room for the working storage; nothing was written or drawn
};

struct ReorderingEstimate {
    EstimateStatus status = EstimateStatus::done;
    LikelihoodResult result;          // L = K(T)/r with margin sqrt(K(T))/r
    std::int32_t rearrangements = 0;  // r as run
    std::int32_t reached = 0;         // K(T)
    bool has_histogram = false;
    DepthHistogram histogram;
    int threads = 0;  // threads started, the calling one included
};

// Runs r >= 1 rearrangements of `chiasm` from `generator`, writing the
// progress display to `progress`. Every thread count gives the same bytes
// and leaves the generator in the same state.
ReorderingEstimate estimate_reordering_likelihood(const Chiasm& chiasm, std::int32_t r,
                                                  UniformGenerator& generator, TextOutput& progress,
                                                  const EstimateOptions& options = {});

// Marks written in all before rearrangement t is drawn (t = 1..r), the
// closing mark not counted. From 40 rearrangements up a mark falls on every
// multiple of r div 40; below that the interval would be 0, so the marks are
// spread to reach floor(40 t / r), filling the ruler for every such r.
std::int64_t marks_before(std::int64_t t, std::int64_t r);

}  // namespace chiasm
