// One run of an estimate's rearrangements, decided from a given state of
// the generator on the calling thread: a part of an estimate that other
// processes share, each deciding its runs from the states handed to it.
// Internal to the likelihood library and the calculation API.
#pragma once

#include <array>
#include <cstdint>

#include "likelihood/chiasm.h"
#include "likelihood/estimate.h"
#include "likelihood/generator.h"
#include "likelihood/limits.h"
#include "likelihood/work_progress.h"

namespace chiasm {

struct RunTally {
    EstimateStatus status = EstimateStatus::done;
    std::int32_t reached = 0;                            // rearrangements that reach the target
    std::array<std::int32_t, max_levels + 1> exactly{};  // H(k), k = 1..q, with the histogram
};

// Decides `count` >= 1 rearrangements of `chiasm` from `generator`, a
// started one, as the estimate's fast path decides them (never the settled
// answer: every rearrangement is drawn and decided), and leaves the
// generator after them. Runs of one stream give, summed, the counts of the
// estimate of their lengths summed. `progress`, where not null, is told
// advanced(0, count) once the working storage is in hand, then before each
// rearrangement, and advanced(count, count) at a normal end.
RunTally decide_run(const Chiasm& chiasm, std::int32_t count, bool histogram,
                    UniformGenerator& generator, WorkProgress* progress);

}  // namespace chiasm
