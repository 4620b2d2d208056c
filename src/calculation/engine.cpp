#include "calculation/engine.h"

#include "likelihood/estimate.h"
#include "likelihood/exact_count.h"
#include "likelihood/generator.h"
#include "runtime/usable_cpus.h"

namespace chiasm {

EngineCount run_estimate(const Chiasm& chiasm, std::int32_t r, std::int64_t seed, int most_threads,
                         bool depths, EngineProgress& progress) {
    EngineCount count;
    UniformGenerator generator;
    generator.seed_word = static_cast<std::int32_t>(-seed);
    EstimateOptions options;
    options.most_threads = most_threads;
    options.histogram = depths;
    const ReorderingEstimate estimate =
        estimate_reordering_likelihood(chiasm, r, generator, &progress, options);
    count.threads = estimate.threads;
    if (estimate.status != EstimateStatus::done) {
        count.status = estimate.status == EstimateStatus::cancelled ? EngineStatus::cancelled
                                                                    : EngineStatus::out_of_memory;
        return count;
    }
    count.reached = static_cast<WideCount>(estimate.reached);
    count.of = static_cast<WideCount>(estimate.rearrangements);
    if (depths) {
        count.depths.assign(estimate.histogram.exactly.begin() + 1,
                            estimate.histogram.exactly.begin() + 1 + chiasm.search_depth);
    }
    return count;
}

EngineCount run_exact(const Chiasm& chiasm, int most_threads, EngineProgress& progress) {
    EngineCount count;
    ExactOptions options;
    options.most_threads = most_threads;
    const ExactLikelihood exact = count_reordering_likelihood(chiasm, &progress, options);
    count.threads = exact.threads;
    switch (exact.status) {
    case ExactStatus::done:
        count.reached = exact.reached;
        count.of = exact.arrangements;
        break;
    case ExactStatus::cancelled:
        count.status = EngineStatus::cancelled;
        break;
    case ExactStatus::out_of_memory:
    case ExactStatus::too_many:  // cannot come: the request's check needs the number to fit
        count.status = EngineStatus::out_of_memory;
        break;
    }
    return count;
}

int usable_cpus() {
    // Read once: finding them reads the control group's files, and every
    // request's check needs them for the default exact limit, a million
    // times over for a table of a million rows.
    static const int cpus = usable_cpu_count();
    return cpus;
}

}  // namespace chiasm
