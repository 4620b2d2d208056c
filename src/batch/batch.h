// The whole program, for main and for the fuzz target.
#pragma once

#include <cstdint>

namespace chiasm::batch {

// Exit statuses beyond 0, 1 (bad input) and 2 (usage).
inline constexpr int status_bad_input = 1;
inline constexpr int status_usage = 2;
inline constexpr int status_output_failed = 3;
inline constexpr int status_no_memory = 4;

// The exact count's speed on this machine's kind of core, arrangements per
// second per thread (simple10 in make bench), for the refusal's estimate
// and the default limit: about a minute on all cores.
inline constexpr double exact_rate_per_thread = 3.0e6;

int run_batch(int argc, char** argv);

}  // namespace chiasm::batch
