// The estimate in parallel: the draws are one sequential stream and the
// shuffle table cannot be jumped ahead, so the calling thread runs the
// generator alone, only advancing its state, and hands out each chunk's
// starting state; worker threads replay their chunk's draws, decide, and
// count. The counts are exact integers, so their sum, and every byte shown,
// is the same for every thread count. Internal to the likelihood library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "likelihood/decision_task.h"
#include "likelihood/decision_workspace.h"
#include "likelihood/generator.h"

namespace chiasm {

// Told, in order, how many rearrangements have been counted.
class CountedProgress {
public:
    // Rearrangements 1..done are counted, done < r; false asks to stop.
    virtual bool counted(std::int64_t done) = 0;

protected:
    ~CountedProgress() = default;
};

// A chunk is a few hundred microseconds of deciding: short enough that the
// last ones end together, long enough that handing out costs nothing.
// 2^11 and 2^15 draws were within the noise of 15 cores.
inline constexpr std::int64_t draws_per_chunk = 1 << 13;
// Below this many chunks, starting the threads costs more than sharing the
// work saves: on 15 cores all of them broke even with one thread at about
// 4 chunks (about 2 ms of start-up) and were 13-35% faster at 5.5-7.7.
inline constexpr std::int64_t min_parallel_chunks = 8;

struct ParallelOutcome {
    bool ran = false;        // false: no room for the shared state; nothing was drawn
    bool cancelled = false;  // the progress asked to stop; the counts mean nothing
    int threads = 0;         // threads that took part, the calling one included
};

// Decides r rearrangements of `task` from `generator`, in chunks of
// `chunk_size`, with up to `workers` threads beside the calling one, which
// decides too, in `workspace`. Adds every thread's counts to `tally`. Worker
// threads that cannot be started or cannot get their own workspace leave
// their share to the others. A stop asked by `progress` is heard within a
// chunk's time.
ParallelOutcome decide_in_parallel(const DecisionTask& task, std::int32_t r,
                                   std::int64_t chunk_size, int workers,
                                   std::size_t worker_stack_bytes, UniformGenerator& generator,
                                   DecisionWorkspace& workspace, Tally& tally,
                                   CountedProgress& progress);

}  // namespace chiasm
