#include "calculation/exact_limit.h"

#include <algorithm>

#include "calculation/engine.h"
#include "chiasm/calculation.h"

namespace chiasm {

int reckoned_threads(std::int64_t requested) {
    return requested <= 0 ? usable_cpus()
                          : static_cast<int>(std::min<std::int64_t>(requested, usable_cpus()));
}

double exact_seconds(double arrangements, int threads) {
    return arrangements / (exact_rate_per_thread * static_cast<double>(threads));
}

std::uint64_t default_exact_limit(std::int64_t threads) {
    // Far below 2^64 for any thread count a request may ask for.
    return static_cast<std::uint64_t>(exact_rate_per_thread *
                                      static_cast<double>(reckoned_threads(threads)) *
                                      exact_limit_seconds);
}

}  // namespace chiasm
