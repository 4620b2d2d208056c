// The page's row computation (see chiasm_row.h): L by its method, its
// interval, P and its interval, each from the row alone; and the row as
// chiasm-batch's CSV record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calculation/clopper_pearson.h"
#include "likelihood/exact_count.h"
#include "likelihood/likelihood_result.h"
#include "likelihood/work_progress.h"
#include "web/chiasm_row.h"

namespace chiasm::batch {

struct ComputeSettings {
    std::int32_t seed = 1;  // the stream start; 1 is the dialogue's
    double confidence = 0.95;
    int threads = 0;  // per row; 0: one per usable CPU
    // r above this runs as this many (0: no cap), so that a fuzzer's
    // arbitrary r keeps no input busy for long.
    std::int32_t rearrangement_cap = 0;
    // Fill the depth distribution H of an estimate. Without it each search
    // stops once the target is settled, as in the dialogue, and H is empty.
    bool histogram = true;
};

enum class RowStatus { done, out_of_memory };

struct RowResult {
    RowStatus status = RowStatus::done;
    bool counted = false;  // K and r hold: reached and drawn, or reached and all arrangements
    std::uint64_t K = 0;
    std::uint64_t r = 0;
    LikelihoodResult L;
    Interval L_interval;
    std::string L_fraction;  // method exact: "K/r" in lowest terms
    LikelihoodResult P;
    Interval P_interval;
    std::vector<std::int32_t> histogram;  // method estimate: H(1..q)
    double seconds = 0.0;
};

// `progress`, where not null, is told the rearrangements drawn of an
// estimate or the arrangements settled of an exact count.
RowResult compute_row(const ChiasmRow& row, const ComputeSettings& settings,
                      WorkProgress* progress);

// The header and the row of chiasm-batch's CSV; `timing` adds the seconds.
std::string csv_header(bool timing);
std::string csv_row(const ChiasmRow& row, const RowResult& result, bool timing);

}  // namespace chiasm::batch
