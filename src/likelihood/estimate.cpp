// The Monte Carlo estimate of the reordering likelihood L: the loop over
// the rearrangements, on one thread or through the chunk engine, and its
// progress display.
#include "likelihood/estimate.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "likelihood/chunk_engine.h"
#include "likelihood/decision_task.h"
#include "likelihood/depth_search.h"
#include "likelihood/fast_draw.h"
#include "likelihood/rearrangement.h"
#include "likelihood/storage.h"
#include "likelihood/usable_cpus.h"

namespace chiasm {

namespace {

constexpr std::string_view progress_header = "Calculating... Type control-C to quit.";
constexpr std::string_view progress_ruler = "|---------|---------|---------|---------|";
constexpr std::string_view progress_mark = "x";
constexpr std::int64_t marks_per_ruler = 40;

// Writes the marks due up to and including rearrangement t.
class MarkWriter final : public CountedProgress {
public:
    MarkWriter(TextOutput& progress, std::int64_t r) : progress_(progress), r_(r) {}
    void reach(std::int64_t t) override {
        for (const std::int64_t due = marks_before(t, r_); written_ < due; ++written_) {
            progress_.write_text(progress_mark);
        }
    }

private:
    TextOutput& progress_;
    std::int64_t r_;
    std::int64_t written_ = 0;
};

// ------------------------------------------------------------ reference

// The reference's tables, on the heap: together they are larger than a
// small stack.
struct ReferenceStorage {
    LabelSequence rearrangement;
    RemainingCountTable table;
    LevelPositions positions;
    ElementFlags element_in_use;
};

void run_reference(const Chiasm& chiasm, std::int32_t r, UniformGenerator& generator,
                   ReferenceStorage& storage, MarkWriter& marks, DepthHistogram& histogram) {
    const int q = chiasm.search_depth;
    storage.positions.entry[static_cast<std::size_t>(q) * 2 + 1] = chiasm.s + 1;
    for (std::int64_t t = 1; t <= r; ++t) {
        marks.reach(t);
        rearrange(chiasm.labels, chiasm.appearances, chiasm.s, chiasm.elements, generator,
                  storage.rearrangement, storage.table);
        ++histogram.exactly[static_cast<std::size_t>(
            deepest_level(storage.rearrangement, storage.table, chiasm.elements, q,
                          chiasm.reuse_elements, storage.positions, storage.element_in_use))];
    }
}

// ------------------------------------------------------------ fast

void run_fast_alone(const DecisionTask& task, std::int32_t r, UniformGenerator& generator,
                    DecisionWorkspace& workspace, Tally& tally, MarkWriter& marks) {
    for (std::int64_t t = 1; t <= r; ++t) {
        marks.reach(t);
        draw_and_decide(workspace, task, generator, tally);
    }
}

void fill_at_least(DepthHistogram& histogram, int q) {
    histogram.at_least[static_cast<std::size_t>(q)] =
        histogram.exactly[static_cast<std::size_t>(q)];
    for (int k = q - 1; k >= 1; --k) {
        histogram.at_least[static_cast<std::size_t>(k)] =
            histogram.at_least[static_cast<std::size_t>(k) + 1] +
            histogram.exactly[static_cast<std::size_t>(k)];
    }
}

}  // namespace

std::int64_t marks_before(std::int64_t t, std::int64_t r) {
    const std::int64_t interval = r / marks_per_ruler;
    if (interval > 0) {
        return t / interval;
    }
    return marks_per_ruler * t / r;
}

ReorderingEstimate estimate_reordering_likelihood(const Chiasm& chiasm, std::int32_t r,
                                                  UniformGenerator& generator, TextOutput& progress,
                                                  const EstimateOptions& options) {
    assert(r >= 1 && chiasm.s >= 2 && chiasm.s <= max_occurrences);
    assert(chiasm.target_levels >= 1 && chiasm.target_levels <= chiasm.search_depth);
    ReorderingEstimate estimate;
    if (options.rearrangement_cap > 0 && r > options.rearrangement_cap) {
        r = options.rearrangement_cap;
    }
    estimate.rearrangements = r;
    estimate.threads = 1;

    // All working storage comes first, so that without it nothing is
    // written and the generator has not moved.
    Storage<ReferenceStorage> reference;
    Storage<DecisionWorkspace> workspace;
    if (options.method == SearchMethod::reference) {
        reference = make_storage<ReferenceStorage>();
    } else {
        workspace = make_storage<DecisionWorkspace>();
    }
    if (!reference && !workspace) {
        estimate.status = EstimateStatus::out_of_memory;
        return estimate;
    }

    progress.write_line(progress_header);
    progress.write_line(progress_ruler);
    MarkWriter marks(progress, r);
    DepthHistogram& histogram = estimate.histogram;
    if (reference) {
        run_reference(chiasm, r, generator, *reference, marks, histogram);
        estimate.reached = 0;
        for (int k = chiasm.target_levels; k <= chiasm.search_depth; ++k) {
            estimate.reached += histogram.exactly[static_cast<std::size_t>(k)];
        }
        estimate.has_histogram = true;
    } else {
        const DrawPlan plan = make_draw_plan(chiasm);
        prepare_workspace(*workspace, plan);
        const DecisionTask task{plan, chiasm.target_levels, chiasm.search_depth,
                                chiasm.reuse_elements, options.histogram};
        Tally tally;
        const std::int64_t chunk_size = std::max<std::int64_t>(1, draws_per_chunk / chiasm.s);
        const int threads = options.threads > 0 ? options.threads : usable_cpu_count();
        bool done = false;
        if (threads > 1 && r >= min_parallel_chunks * chunk_size) {
            // This thread runs the generator and decides when it can; the
            // others decide, so that there is one thread per CPU.
            const ParallelOutcome outcome =
                decide_in_parallel(task, r, chunk_size, threads - 1, options.worker_stack_bytes,
                                   generator, *workspace, tally, marks);
            done = outcome.ran;
            estimate.threads = outcome.ran ? outcome.threads : 1;
        }
        if (!done) {
            run_fast_alone(task, r, generator, *workspace, tally, marks);
        }
        estimate.reached = tally.reached;
        if (options.histogram) {
            std::copy(tally.exactly.begin(), tally.exactly.end(), histogram.exactly.begin());
            estimate.has_histogram = true;
        }
    }
    if (estimate.has_histogram) {
        fill_at_least(histogram, chiasm.search_depth);
    }
    marks.reach(r);
    progress.write_line(progress_mark);

    const double count = static_cast<double>(estimate.reached);
    const double rearrangements = static_cast<double>(r);
    estimate.result = LikelihoodResult{count / rearrangements, std::sqrt(count) / rearrangements};
    return estimate;
}

}  // namespace chiasm
