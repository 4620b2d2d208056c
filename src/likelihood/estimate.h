// The Monte Carlo estimate of the reordering likelihood L: r random
// rearrangements of a chiasm, each searched for the deepest mirrored
// structure, with its progress told as counts.
// The dialogue's own: it relies on the limits its caller checked (r >= 1,
// a built chiasm); other programs go through chiasm/calculation.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "likelihood/chiasm.h"
#include "likelihood/generator.h"
#include "likelihood/likelihood_result.h"
#include "likelihood/limits.h"
#include "likelihood/work_progress.h"

namespace chiasm {

enum class SearchMethod {
    reference,  // deepest_level on every rearrangement, step for step
    fast,       // the fast decision; the same counts
};

struct EstimateOptions {
    SearchMethod method = SearchMethod::fast;
    // 0: the estimate decides, sharing its work among up to most_threads
    // threads only where that pays; n: n threads wherever the work splits
    // into enough chunks.
    int threads = 0;
    // Fill the whole depth histogram. The reference always does; the fast
    // path then searches each rearrangement to its depth instead of
    // stopping at the target.
    bool histogram = false;
    // r above this runs as this many, so that an arbitrary answer in an
    // in-process fuzzer cannot keep one input busy for hours. 0: no cap.
    std::int32_t rearrangement_cap = 0;
    // Stack of each worker thread this estimate starts (the pool's threads
    // keep theirs from job to job); 0: the platform's default.
    std::size_t worker_stack_bytes = 0;
    // With threads 0: the most threads that take part, the calling one
    // included; 0: one per CPU this process may run on.
    int most_threads = 0;
};

struct DepthHistogram {
    std::array<std::int32_t, max_levels + 1> exactly{};   // H(k), k = 1..q
    std::array<std::int32_t, max_levels + 1> at_least{};  // K(k), k = 1..q
};

enum class EstimateStatus {
    done,
    out_of_memory,  // no room for the working storage; no progress told, nothing drawn
    cancelled,      // the progress asked to stop; no result, the generator moved on
};

struct ReorderingEstimate {
    EstimateStatus status = EstimateStatus::done;
    LikelihoodResult result;          // L = K(T)/r with margin sqrt(K(T))/r
    std::int32_t rearrangements = 0;  // r as run
    std::int32_t reached = 0;         // K(T)
    bool has_histogram = false;
    DepthHistogram histogram;
    int threads = 0;  // threads that took part, the calling one included
};

// Runs r >= 1 rearrangements of `chiasm` from `generator`. Every thread
// count gives the same result and leaves the generator in the same state.
//
// `progress`, where not null, is told advanced(0, r) once the working
// storage is in hand and before the first draw; then, with the count so
// far, as rearrangements are counted: on one thread before each one is
// drawn (where only the generator moves, at every multiple of r div 40, at
// every one below 40 rearrangements, and in between every few
// milliseconds), shared among threads as the chunks complete in order; and
// advanced(r, r) once at a normal end. The count never falls and may be
// told more than once.
ReorderingEstimate estimate_reordering_likelihood(const Chiasm& chiasm, std::int32_t r,
                                                  UniformGenerator& generator,
                                                  WorkProgress* progress,
                                                  const EstimateOptions& options = {});

}  // namespace chiasm
