// The Monte Carlo estimate of the reordering likelihood L: the loop over
// the rearrangements, on one thread or through the chunk engine, and its
// progress display.
#include "likelihood/estimate.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "likelihood/chunk_engine.h"
#include "likelihood/decision_task.h"
#include "likelihood/depth_search.h"
#include "likelihood/fast_draw.h"
#include "likelihood/rearrangement.h"
#include "likelihood/settled_answer.h"
#include "likelihood/storage.h"
#include "likelihood/usable_cpus.h"
#include "likelihood/worker_pool.h"

namespace chiasm {

namespace {

constexpr std::string_view progress_header = "Calculating... Type control-C to quit.";
constexpr std::string_view progress_ruler = "|---------|---------|---------|---------|";
constexpr std::string_view progress_mark = "x";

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

// ------------------------------------------------------------ settled

// Moves the generator on as r rearrangements would, s draws each, and
// writes the marks where they fall, without building any rearrangement.
void advance_settled(const Chiasm& chiasm, std::int32_t r, UniformGenerator& generator,
                     MarkWriter& marks) {
    // Marks change only at multiples of the interval, or at any t below 40.
    const std::int64_t step = std::max<std::int64_t>(1, r / marks_per_ruler);
    for (std::int64_t t = 1; t <= r;) {
        marks.reach(t);
        const std::int64_t next = std::min<std::int64_t>(r + 1, (t / step + 1) * step);
        advance_uniform(
            generator, static_cast<std::uint64_t>(next - t) * static_cast<std::uint64_t>(chiasm.s));
        t = next;
    }
}

// ------------------------------------------------------------ fast

// Rearrangements first..r on this thread alone.
void run_fast_alone(const DecisionTask& task, std::int64_t first, std::int32_t r,
                    UniformGenerator& generator, DecisionWorkspace& workspace, Tally& tally,
                    MarkWriter& marks) {
    for (std::int64_t t = first; t <= r; ++t) {
        marks.reach(t);
        draw_and_decide(workspace, task, generator, tally);
    }
}

// The marks of rearrangements counted after the first `offset`.
class OffsetProgress final : public CountedProgress {
public:
    OffsetProgress(CountedProgress& progress, std::int64_t offset)
        : progress_(progress), offset_(offset) {}
    void reach(std::int64_t t) override { progress_.reach(offset_ + t); }

private:
    CountedProgress& progress_;
    std::int64_t offset_;
};

// Rearrangements decided alone before the estimate asks whether sharing
// them pays: long enough to measure the rate, short beside any estimate
// that gains from threads.
constexpr double probe_seconds = 300e-6;
// Sharing pays once the work left alone would take longer than starting
// the pool's threads, or waking them when an earlier estimate started them.
// On 15 cores starting them took 3-5 ms and waking them under 0.2 ms.
constexpr double worth_starting_seconds = 8e-3;
constexpr double worth_waking_seconds = 1e-3;
// A shared chunk is this much deciding: short enough that the last ones end
// together, long enough that handing out costs nothing.
constexpr double chunk_seconds = 250e-6;

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The fast path with a thread count left to the estimate: alone for the
// probe, then shared among the CPUs only if the rest is worth it. Returns
// the threads that took part, the calling one included.
int run_fast_automatic(const DecisionTask& task, std::int32_t r, const EstimateOptions& options,
                       UniformGenerator& generator, DecisionWorkspace& workspace, Tally& tally,
                       MarkWriter& marks) {
    const int cpus = usable_cpu_count();
    std::int64_t t = 1;
    if (cpus > 1) {
        const auto start = std::chrono::steady_clock::now();
        double elapsed = 0;
        for (; t <= r && elapsed < probe_seconds; ++t) {
            marks.reach(t);
            draw_and_decide(workspace, task, generator, tally);
            elapsed = seconds_since(start);
        }
        const double per_rearrangement = elapsed / static_cast<double>(t - 1);
        const std::int64_t left = r - (t - 1);
        const double worth =
            pool_threads() >= cpus - 1 ? worth_waking_seconds : worth_starting_seconds;
        if (static_cast<double>(left) * per_rearrangement >= worth) {
            const auto chunk_size = std::max<std::int64_t>(
                1, static_cast<std::int64_t>(chunk_seconds / per_rearrangement));
            OffsetProgress shared_marks(marks, t - 1);
            const ParallelOutcome outcome = decide_in_parallel(
                task, static_cast<std::int32_t>(left), chunk_size, cpus - 1,
                options.worker_stack_bytes, generator, workspace, tally, shared_marks);
            if (outcome.ran) {
                return outcome.threads;
            }
        }
    }
    run_fast_alone(task, t, r, generator, workspace, tally, marks);
    return 1;
}

// The fast path: with a thread count given, shared whenever there are
// enough chunks for it; else as run_fast_automatic decides. Returns the
// threads that took part.
int run_fast(const DecisionTask& task, std::int32_t r, const EstimateOptions& options,
             UniformGenerator& generator, DecisionWorkspace& workspace, Tally& tally,
             MarkWriter& marks) {
    if (options.threads <= 0) {
        return run_fast_automatic(task, r, options, generator, workspace, tally, marks);
    }
    const std::int64_t chunk_size = std::max<std::int64_t>(1, draws_per_chunk / task.plan.s);
    if (options.threads > 1 && r >= min_parallel_chunks * chunk_size) {
        // This thread runs the generator and decides when it can; the
        // others decide.
        const ParallelOutcome outcome =
            decide_in_parallel(task, r, chunk_size, options.threads - 1, options.worker_stack_bytes,
                               generator, workspace, tally, marks);
        if (outcome.ran) {
            return outcome.threads;
        }
    }
    run_fast_alone(task, 1, r, generator, workspace, tally, marks);
    return 1;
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
    // A settled answer needs none.
    const SettledAnswer settled = options.method == SearchMethod::fast && !options.histogram
                                      ? settled_answer(chiasm)
                                      : SettledAnswer::depends;
    Storage<ReferenceStorage> reference;
    Storage<DecisionWorkspace> workspace;
    if (options.method == SearchMethod::reference) {
        reference = make_storage<ReferenceStorage>();
    } else if (settled == SettledAnswer::depends) {
        workspace = make_storage<DecisionWorkspace>();
    }
    if (settled == SettledAnswer::depends && !reference && !workspace) {
        estimate.status = EstimateStatus::out_of_memory;
        return estimate;
    }

    progress.write_line(progress_header);
    progress.write_line(progress_ruler);
    MarkWriter marks(progress, r);
    DepthHistogram& histogram = estimate.histogram;
    if (settled != SettledAnswer::depends) {
        advance_settled(chiasm, r, generator, marks);
        estimate.reached = settled == SettledAnswer::always ? r : 0;
    } else if (reference) {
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
        estimate.threads = run_fast(task, r, options, generator, *workspace, tally, marks);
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
