#include "calculation/exact_limit.h"

#include <algorithm>

#include "calculation/engine.h"
#include "chiasm/calculation.h"

namespace chiasm {

int reckoned_threads(std::int64_t requested) {
    return requested <= 0 ? usable_cpus()
                          : static_cast<int>(std::min<std::int64_t>(requested, usable_cpus()));
}

double counting_rate(double rate) {
    // A rate out of range is the request's fault, told by the check; the
    // facts go on at the native rate.
    return rate > 0.0 && rate <= max_exact_rate ? rate : exact_rate_per_thread;
}

double exact_seconds(double arrangements, int threads, double rate) {
    return arrangements / (counting_rate(rate) * static_cast<double>(threads));
}

std::uint64_t default_exact_limit(std::int64_t threads, double rate) {
    // Far below 2^64 for any thread count and rate a request may ask for.
    return static_cast<std::uint64_t>(
        counting_rate(rate) * static_cast<double>(reckoned_threads(threads)) * exact_limit_seconds);
}

}  // namespace chiasm
