// The reordering likelihood L counted exactly: every distinct arrangement
// of a chiasm's occurrences, one per class of arrangements that differ only
// by a relabelling of elements with equal counts (the search sees only
// which positions hold equal elements, so a class shares one depth).
// The engine's own; other programs go through chiasm/calculation.h, which
// checks the chiasm and the limit first.
#pragma once

#include <cstdint>

#include "likelihood/chiasm.h"
#include "likelihood/work_progress.h"

namespace chiasm {

// How many arrangements the count visits: s! / (prod c_e! x prod k_c!),
// k_c the number of elements with count c.
struct ArrangementCount {
    bool fits = false;  // exact holds the number; it is below 2^64
    std::uint64_t exact = 0;
    double approximate = 0.0;  // the number as a double, also where it does not fit
};
ArrangementCount distinct_arrangements(const Chiasm& chiasm);

struct ExactOptions {
    int threads = 0;  // 0: one per CPU this process may run on
};

enum class ExactStatus {
    done,
    out_of_memory,  // no room for the working storage; nothing was counted
    too_many,       // the arrangements do not fit in 64 bits
    cancelled,      // the progress asked to stop; no result
};

struct ExactLikelihood {
    ExactStatus status = ExactStatus::done;
    std::uint64_t reached = 0;       // arrangements whose depth reaches the target
    std::uint64_t arrangements = 0;  // all of them: L = reached / arrangements
    int threads = 0;                 // threads that took part, the calling one included
};

// Counts every distinct arrangement. `progress`, where not null, is told
// the arrangements settled so far, from the calling thread only: 0 before
// the count starts, then at least every 0.1 s, and all of them once at a
// normal end. A stop it asks for ends every counting thread within 0.1 s.
ExactLikelihood count_reordering_likelihood(const Chiasm& chiasm, WorkProgress* progress,
                                            const ExactOptions& options = {});

}  // namespace chiasm
