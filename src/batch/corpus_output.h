// The table as a whole, after its rows: the expected number of chance
// structures and the probability that at least k of the rows' structures
// arise by chance, as the table shows them, as a last JSON Lines record,
// or as a CSV file of its own.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "batch/output_format.h"

namespace chiasm::batch {

// The figures of the computed rows (those set apart take no part).
struct CorpusFigures {
    Status status = Status::done;  // done, or why there are no figures
    std::size_t rows = 0;          // computed
    std::size_t failed = 0;        // set apart or not computed
    double expected = 0.0;         // the sum of the rows' L
    Interval expected_interval;
    // At k - 1: the probability that at least k arise by chance, and that
    // probability at the ends of the rows' intervals.
    std::vector<double> at_least;
    std::vector<Interval> at_least_interval;
};

// The figures of the rows' L and interval ends, in row order, beside
// `failed` rows set apart; `progress` is told the rows taken of all.
CorpusFigures corpus_figures(const std::vector<double>& L, const std::vector<double>& low,
                             const std::vector<double>& high, std::size_t failed,
                             const ProgressCallback& progress);

// The summary after the rows on standard output, in `settings`' format;
// none for CSV, whose summary goes to a file (corpus_csv).
std::string corpus_after_rows(const CorpusFigures& figures, const OutputSettings& settings);

// The summary as a CSV table of its own: quantity,k,value,low,high and
// what made it.
std::string corpus_csv(const CorpusFigures& figures, const OutputSettings& settings);

}  // namespace chiasm::batch
