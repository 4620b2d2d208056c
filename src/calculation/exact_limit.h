// How many threads a request's work may use, and so how many arrangements
// an exact count may take by default and how long a number of them takes.
#pragma once

#include <cstdint>

namespace chiasm {

// The most threads a request's work may take and is reckoned on
// (0 <= requested <= max_threads): the request's, capped by the usable
// CPUs, or all of these for 0.
int reckoned_threads(std::int64_t requested);

// A request's exact rate as counted on: its own where it is above 0 and
// within max_exact_rate, else exact_rate_per_thread.
double counting_rate(double rate);

// Seconds an exact count of `arrangements` takes on `threads` threads at
// counting_rate(rate).
double exact_seconds(double arrangements, int threads, double rate);

}  // namespace chiasm
