// Runs the rows of a checked table: a row with many rearrangements alone on
// all cores, rows with few side by side, one core each; results are handed
// on in input order.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "batch/chiasm_row.h"
#include "batch/progress.h"
#include "batch/row_compute.h"

namespace chiasm::batch {

// Rows with at most this many draws (r x s) run side by side: on one core
// such a row takes about a tenth of a second at most.
inline constexpr double side_by_side_draws = 4194304.0;  // 2^22

// Rows of one group: enough for every core to take many, few enough that
// results reach the output steadily.
inline constexpr std::size_t rows_per_core_in_group = 64;

// The work a row counts for in the progress line: rearrangements drawn or
// arrangements counted.
double row_work(const ChiasmRow& row);

// Called with each row's index and result, in input order; returns false
// to stop.
using RowSink = std::function<bool(std::size_t, const RowResult&)>;

// Computes every row; `cores` is how many run side by side. Returns false
// when the sink stopped the run.
bool run_rows(const std::vector<ChiasmRow>& rows, const ComputeSettings& settings, int cores,
              Progress& progress, const RowSink& sink);

}  // namespace chiasm::batch
