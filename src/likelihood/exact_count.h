// The reordering likelihood L counted exactly: every distinct arrangement
// of a chiasm's occurrences, one per class of arrangements that differ only
// by a relabelling of elements with equal counts (the search sees only
// which positions hold equal elements, so a class shares one depth).
// The engine's own; other programs go through chiasm/calculation.h, which
// checks the chiasm and the limit first.
#pragma once

#include <cstdint>

#include "likelihood/chiasm.h"
#include "likelihood/wide_count.h"
#include "likelihood/work_progress.h"

namespace chiasm {

// How many arrangements the count visits: s! / (prod c_e! x prod k_c!),
// k_c the number of elements with count c.
struct ArrangementCount {
    bool fits = false;  // exact holds the number; it is below 2^128
    WideCount exact = 0;
    double approximate = 0.0;  // the number as a double, also where it does not fit
};
ArrangementCount distinct_arrangements(const Chiasm& chiasm);

// Below this many arrangements a count with its thread count left to it
// runs alone: on one thread it takes about 1-2 ms (4-9 M/s, after about
// 0.3 ms for its two workspaces), less than giving work to the pool's
// threads, which find workspaces of their own, costs on 15 cores (1.5-2 ms
// for 1260 to 6300 arrangements, where alone took 0.15-0.7 ms).
inline constexpr std::uint64_t alone_arrangements = 8192;

struct ExactOptions {
    // 0: the count decides: alone below alone_below arrangements, else on
    // up to most_threads threads; n: n threads.
    int threads = 0;
    // With threads 0: the most threads that take part, the calling one
    // included; 0: one per CPU this process may run on.
    int most_threads = 0;
    std::uint64_t alone_below = alone_arrangements;
};

enum class ExactStatus {
    done,
    out_of_memory,  // no room for the working storage; nothing was counted
    too_many,       // the arrangements do not fit in 128 bits
    cancelled,      // the progress asked to stop; no result
};

struct ExactLikelihood {
    ExactStatus status = ExactStatus::done;
    WideCount reached = 0;       // arrangements whose depth reaches the target
    WideCount arrangements = 0;  // all of them: L = reached / arrangements
    int threads = 0;             // threads that took part, the calling one included
};

// Counts every distinct arrangement. `progress`, where not null, is told
// the arrangements settled so far (as progress_units gives them, where
// they pass 2^64), from the calling thread only: 0 before
// the count starts, then at least every 0.1 s, and all of them once at a
// normal end. A stop it asks for ends every counting thread within 0.1 s.
ExactLikelihood count_reordering_likelihood(const Chiasm& chiasm, WorkProgress* progress,
                                            const ExactOptions& options = {});

}  // namespace chiasm
