// --output FILE: what the run writes to standard output goes to a
// replacing file instead, which takes FILE's place only when the run wrote
// every row.
#pragma once

#include <functional>
#include <string>

#include "batch/batch.h"

namespace chiasm::batch {

// Whether a run that ended with `status` wrote every row, so that its
// output may replace the old file. Only the statuses of a run that stopped
// short keep the old one; every other (0, and any status that tells of
// rows written but failed) lets the output replace it.
bool wrote_every_row(int status);

// Runs `run` with standard output into a replacing file for `path`, and
// standard error (and anything else) through `others`; the file replaces
// `path` only when `wrote_every_row` says so, else it is removed. Returns
// the run's status, or status_output_failed where the file could not be
// made, written or put in place, reported as "chiasm-batch: FILE: reason".
int run_into_file(const std::string& path, PieceOutput& others,
                  const std::function<int(PieceOutput&)>& run);

}  // namespace chiasm::batch
