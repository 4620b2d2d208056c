// The likelihood library's two long computations as the calculation runs
// them: the estimate and the exact count, each with progress as counts and
// a way to stop, and the CPUs they may use.
#pragma once

#include <cstdint>
#include <vector>

#include "likelihood/chiasm.h"
#include "likelihood/wide_count.h"
#include "likelihood/work_progress.h"

namespace chiasm {

// Told how far a computation is, on the calling thread: `done` of `total`
// units. Returning false asks it to stop.
using EngineProgress = WorkProgress;

enum class EngineStatus { done, cancelled, out_of_memory };

struct EngineCount {
    EngineStatus status = EngineStatus::done;
    WideCount reached = 0;              // rearrangements or arrangements that reach the target
    WideCount of = 0;                   // rearrangements drawn, or all arrangements
    std::vector<std::uint64_t> depths;  // an estimate's H(1..q), where asked
    int threads = 0;                    // threads that took part
};

// Each computation decides itself how many threads pay, up to
// `most_threads` (at least 1), so that a small one runs on the calling
// thread alone and a long one opens a job of the pool.

// r >= 1 rearrangements of `chiasm` from a fresh generator started at
// `seed` (1 is the dialogue's stream). With `depths`, H(k) for k = 1..q as
// well.
EngineCount run_estimate(const Chiasm& chiasm, std::int32_t r, std::int64_t seed, int most_threads,
                         bool depths, EngineProgress& progress);

// Every distinct arrangement of `chiasm`, whose number fits in 128 bits.
EngineCount run_exact(const Chiasm& chiasm, int most_threads, EngineProgress& progress);

// The CPUs this process may run on, at least 1, as found on the first call.
int usable_cpus();

}  // namespace chiasm
