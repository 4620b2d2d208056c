// The Clopper-Pearson interval of a binomial proportion: the exact
// two-sided interval from the beta distribution's quantiles.
#pragma once

#include <cstdint>

#include "chiasm/calculation.h"

namespace chiasm {

// For K successes in r >= 1 trials (0 <= K <= r) at confidence 0 < c < 1:
// low = Beta quantile (1 - c) / 2 of (K, r - K + 1), 0 when K = 0;
// high = Beta quantile (1 + c) / 2 of (K + 1, r - K), 1 when K = r.
// At K = 0 and c = 0.95 the upper end is 1 - 0.025^(1/r), about 3.69 / r.
// Always 0 <= low <= K / r <= high <= 1.
Interval clopper_pearson(std::int64_t K, std::int64_t r, double confidence);

}  // namespace chiasm
