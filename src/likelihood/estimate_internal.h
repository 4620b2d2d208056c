// Internal to the likelihood library, its tests and benchmarks: the estimate
// with its search method and thread count chosen by the caller.
#pragma once

#include "likelihood/likelihood.h"

namespace chiasm {

enum class SearchMethod {
    reference,  // deepest_level on every rearrangement; fills the histogram
    fast,       // reaches_target on every rearrangement; same K(T)
};

struct EstimateOptions {
    SearchMethod method = SearchMethod::fast;
    int threads = 0;  // 0: the hardware's concurrency
    // In-process fuzzing only: r above this runs as this many, so that an
    // arbitrary answer cannot keep one input busy for hours. 0: no cap.
    std::int32_t rearrangement_cap = 0;
};

namespace hooks {

// The options estimate_reordering_likelihood runs with. The shipped program
// never sets them; tests and fuzzers do, to run the whole program on one
// thread or on many, or with a cap on r.
void set_estimate_options(const EstimateOptions& options);

}  // namespace hooks

// The estimate as estimate_reordering_likelihood computes it. With the
// reference method `histogram`, when given, receives H and K.
LikelihoodResult estimate_with_options(const EstimateRequest& request, UniformGenerator& generator,
                                       TextOutput& progress, const EstimateOptions& options,
                                       DepthHistogram* histogram = nullptr);

// Marks written in all before rearrangement t is drawn (t = 1..r), the
// closing mark not counted. From 40 rearrangements up a mark falls on every
// multiple of r div 40; below that the interval would be 0, so the marks are
// spread to reach floor(40 t / r), filling the ruler for every such r.
std::int64_t marks_before(std::int64_t t, std::int64_t r);

}  // namespace chiasm
