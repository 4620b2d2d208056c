// Runs the rows of one group: one job of the process's pool, whose threads
// claim rows one at a time, each row computed by the calculation API on
// threads it decides itself, so that a row that runs long opens a job of
// its own and every thread without a row (the calling one too, while it
// waits) joins it.
#pragma once

#include <cstddef>
#include <vector>

#include "batch/batch_row.h"
#include "batch/progress.h"

namespace chiasm::batch {

// Rows of one group: enough for every thread to take many, few enough that
// results reach the output steadily.
inline constexpr std::size_t rows_per_thread_in_group = 64;

// Computes every row into `outcomes` (one each, in input order) on at most
// `threads` threads. A row that found no memory beside the others is
// computed again alone afterwards, which gives the same bytes; its status
// says whether that worked. `progress` is told every row's counts.
void run_rows(const std::vector<BatchRow>& rows, int threads, Progress& progress,
              std::vector<RowOutcome>& outcomes);

}  // namespace chiasm::batch
