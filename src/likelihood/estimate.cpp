// The Monte Carlo estimate of the reordering likelihood L: the loop over
// the rearrangements, on one thread or through the chunk engine, with its
// progress told as counts.
#include "likelihood/estimate.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "likelihood/chunk_engine.h"
#include "likelihood/decision_task.h"
#include "likelihood/depth_search.h"
#include "likelihood/fast_draw.h"
#include "likelihood/rearrangement.h"
#include "likelihood/settled_answer.h"
#include "likelihood/storage.h"
#include "runtime/usable_cpus.h"
#include "runtime/worker_pool.h"

namespace chiasm {

namespace {

// The caller's progress, where there is one, as the loops below tell it;
// once it has asked to stop, every later count is answered no at once.
class Reporter final : public CountedProgress {
public:
    Reporter(WorkProgress* progress, std::int64_t r) : progress_(progress), r_(r) {}

    bool counted(std::int64_t done) override {
        if (progress_ != nullptr && !stopped_ &&
            !progress_->advanced(static_cast<std::uint64_t>(done),
                                 static_cast<std::uint64_t>(r_))) {
            stopped_ = true;
        }
        return !stopped_;
    }
    // The normal end, told once.
    void finish() {
        if (progress_ != nullptr) {
            progress_->advanced(static_cast<std::uint64_t>(r_), static_cast<std::uint64_t>(r_));
        }
    }

private:
    WorkProgress* progress_;
    std::int64_t r_;
    bool stopped_ = false;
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

// A search of one rearrangement may take minutes: it asks the progress on
// as it goes, with the count before it.
class ReferenceCheck final : public SearchCheck {
public:
    explicit ReferenceCheck(Reporter& reporter) : reporter_(reporter) {}
    bool go_on() override { return reporter_.counted(done); }
    std::int64_t done = 0;

private:
    Reporter& reporter_;
};

// False when the progress asked to stop.
bool run_reference(const Chiasm& chiasm, std::int32_t r, UniformGenerator& generator,
                   ReferenceStorage& storage, Reporter& reporter, DepthHistogram& histogram) {
    const int q = chiasm.search_depth;
    storage.positions.entry[static_cast<std::size_t>(q) * 2 + 1] = chiasm.s + 1;
    ReferenceCheck check(reporter);
    for (std::int64_t t = 1; t <= r; ++t) {
        if (!reporter.counted(t - 1)) {
            return false;
        }
        rearrange(chiasm.labels, chiasm.appearances, chiasm.s, chiasm.elements, generator,
                  storage.rearrangement, storage.table);
        check.done = t - 1;
        const int depth = deepest_level(storage.rearrangement, storage.table, chiasm.elements, q,
                                        chiasm.reuse_elements, storage.positions,
                                        storage.element_in_use, nullptr, &check);
        if (depth == 0) {
            return false;
        }
        ++histogram.exactly[static_cast<std::size_t>(depth)];
    }
    return true;
}

// ------------------------------------------------------------ settled

// Where only the generator moves, the progress is told at every multiple
// of r div 40 rearrangements (at every one below 40), as the other paths
// tell it before every rearrangement, so that a display in fortieths sees
// each of its moments; and in between after every piece of this many draws,
// a few milliseconds, so that a stop is heard at once.
constexpr std::int64_t settled_report_parts = 40;
constexpr std::int64_t settled_piece_draws = std::int64_t{1} << 20;

// The first rearrangement after t at which the settled path tells its
// progress: the next multiple of `step`, no more than `piece` on, and at
// most r + 1. In 64 bits: r + 1 passes the 32 bits of r.
std::int64_t next_settled_report(std::int64_t t, std::int64_t r, std::int64_t step,
                                 std::int64_t piece) {
    return std::min({r + 1, (t / step + 1) * step, t + piece});
}

// Moves the generator on as r rearrangements would, s draws each, telling
// the progress as it goes, without building any rearrangement. False when
// the progress asked to stop.
bool advance_settled(const Chiasm& chiasm, std::int32_t r, UniformGenerator& generator,
                     Reporter& reporter) {
    const std::int64_t step = std::max<std::int64_t>(1, r / settled_report_parts);
    const std::int64_t piece = std::max<std::int64_t>(1, settled_piece_draws / chiasm.s);
    for (std::int64_t t = 1; t <= r;) {
        if (!reporter.counted(t - 1)) {
            return false;
        }
        const std::int64_t next = next_settled_report(t, r, step, piece);
        advance_uniform(
            generator, static_cast<std::uint64_t>(next - t) * static_cast<std::uint64_t>(chiasm.s));
        t = next;
    }
    return true;
}

// ------------------------------------------------------------ fast

// Rearrangements first..r on this thread alone; false when the progress
// asked to stop.
bool run_fast_alone(const DecisionTask& task, std::int64_t first, std::int32_t r,
                    UniformGenerator& generator, DecisionWorkspace& workspace, Tally& tally,
                    Reporter& reporter) {
    for (std::int64_t t = first; t <= r; ++t) {
        if (!reporter.counted(t - 1)) {
            return false;
        }
        draw_and_decide(workspace, task, generator, tally);
    }
    return true;
}

// The progress of rearrangements counted after the first `offset`.
class OffsetProgress final : public CountedProgress {
public:
    OffsetProgress(CountedProgress& progress, std::int64_t offset)
        : progress_(progress), offset_(offset) {}
    bool counted(std::int64_t done) override { return progress_.counted(offset_ + done); }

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
// The probe ends early, after this many rearrangements, where the work left
// is this many times the threshold: at r = 10^4 of full50 the probe's
// 300 microseconds alone were 7% of the time on 15 cores.
constexpr std::int64_t sure_after = 16;
constexpr double sure_factor = 8;
// Where an estimate keeps its arrangements' decisions, the probe's are
// mostly searched afresh and the later ones mostly looked up, several times
// faster; chunks sized on the probe alone then last so little that handing
// them out held road on 15 cores to 12.6 M/s (20 M/s without the memo).
constexpr double recalled_chunk_factor = 8;

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// How the fast path went: the threads that took part, the calling one
// included, and whether the progress asked to stop.
struct FastOutcome {
    int threads = 1;
    bool cancelled = false;
};

FastOutcome alone(const DecisionTask& task, std::int64_t first, std::int32_t r,
                  UniformGenerator& generator, DecisionWorkspace& workspace, Tally& tally,
                  Reporter& reporter) {
    return {1, !run_fast_alone(task, first, r, generator, workspace, tally, reporter)};
}

// The fast path with a thread count left to the estimate: alone for the
// probe, then shared among the CPUs only if the rest is worth it.
FastOutcome run_fast_automatic(const DecisionTask& task, std::int32_t r,
                               const EstimateOptions& options, UniformGenerator& generator,
                               DecisionWorkspace& workspace, Tally& tally, Reporter& reporter) {
    const int cpus = options.most_threads > 0 ? options.most_threads : usable_cpu_count();
    std::int64_t t = 1;
    if (cpus > 1) {
        const double worth =
            process_pool().threads() >= cpus - 1 ? worth_waking_seconds : worth_starting_seconds;
        const auto start = std::chrono::steady_clock::now();
        double elapsed = 0;
        while (t <= r && elapsed < probe_seconds) {
            if (!reporter.counted(t - 1)) {
                return {1, true};
            }
            draw_and_decide(workspace, task, generator, tally);
            elapsed = seconds_since(start);
            ++t;
            // Work far past the threshold shows after a few rearrangements;
            // probing on would only decide alone what the threads share.
            const auto done = static_cast<double>(t - 1);
            if (t - 1 >= sure_after &&
                static_cast<double>(r - (t - 1)) * elapsed / done >= sure_factor * worth) {
                break;
            }
        }
        const double per_rearrangement = elapsed / static_cast<double>(t - 1);
        const std::int64_t left = r - (t - 1);
        if (static_cast<double>(left) * per_rearrangement >= worth) {
            const double factor =
                workspace.arrangements.label_bits != 0 ? recalled_chunk_factor : 1.0;
            const auto chunk_size = std::max<std::int64_t>(
                1, static_cast<std::int64_t>(factor * chunk_seconds / per_rearrangement));
            OffsetProgress shared(reporter, t - 1);
            const ParallelOutcome outcome =
                decide_in_parallel(task, static_cast<std::int32_t>(left), chunk_size, cpus - 1,
                                   options.worker_stack_bytes, generator, workspace, tally, shared);
            if (outcome.ran) {
                return {outcome.threads, outcome.cancelled};
            }
        }
    }
    return alone(task, t, r, generator, workspace, tally, reporter);
}

// The fast path: with a thread count given, shared whenever there are
// enough chunks for it; else as run_fast_automatic decides.
FastOutcome run_fast(const DecisionTask& task, std::int32_t r, const EstimateOptions& options,
                     UniformGenerator& generator, DecisionWorkspace& workspace, Tally& tally,
                     Reporter& reporter) {
    if (options.threads <= 0) {
        return run_fast_automatic(task, r, options, generator, workspace, tally, reporter);
    }
    const std::int64_t chunk_size = std::max<std::int64_t>(1, draws_per_chunk / task.plan.s);
    if (options.threads > 1 && r >= min_parallel_chunks * chunk_size) {
        // This thread runs the generator and decides when it can; the
        // others decide.
        const ParallelOutcome outcome =
            decide_in_parallel(task, r, chunk_size, options.threads - 1, options.worker_stack_bytes,
                               generator, workspace, tally, reporter);
        if (outcome.ran) {
            return {outcome.threads, outcome.cancelled};
        }
    }
    return alone(task, 1, r, generator, workspace, tally, reporter);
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

// Runs the estimate's one path: the settled answer, the reference, or the
// fast path. Fills the count, the histogram where there is one, and the
// threads; false when the progress asked to stop.
bool run_path(const Chiasm& chiasm, std::int32_t r, UniformGenerator& generator,
              const EstimateOptions& options, SettledAnswer settled, ReferenceStorage* reference,
              DecisionWorkspace* workspace, Reporter& reporter, ReorderingEstimate& estimate) {
    DepthHistogram& histogram = estimate.histogram;
    if (settled != SettledAnswer::depends) {
        estimate.reached = settled == SettledAnswer::always ? r : 0;
        return advance_settled(chiasm, r, generator, reporter);
    }
    if (reference != nullptr) {
        const bool finished = run_reference(chiasm, r, generator, *reference, reporter, histogram);
        estimate.reached = 0;
        for (int k = chiasm.target_levels; k <= chiasm.search_depth; ++k) {
            estimate.reached += histogram.exactly[static_cast<std::size_t>(k)];
        }
        estimate.has_histogram = true;
        return finished;
    }
    const DrawPlan plan = make_draw_plan(chiasm);
    prepare_workspace(*workspace, plan);
    const DecisionTask task{plan, chiasm.target_levels, chiasm.search_depth, chiasm.reuse_elements,
                            options.histogram};
    Tally tally;
    const FastOutcome outcome = run_fast(task, r, options, generator, *workspace, tally, reporter);
    estimate.threads = outcome.threads;
    estimate.reached = tally.reached;
    if (options.histogram) {
        std::copy(tally.exactly.begin(), tally.exactly.end(), histogram.exactly.begin());
        estimate.has_histogram = true;
    }
    return !outcome.cancelled;
}

}  // namespace

ReorderingEstimate estimate_reordering_likelihood(const Chiasm& chiasm, std::int32_t r,
                                                  UniformGenerator& generator,
                                                  WorkProgress* progress,
                                                  const EstimateOptions& options) {
    assert(r >= 1 && chiasm.s >= 2 && chiasm.s <= max_occurrences);
    assert(chiasm.target_levels >= 1 && chiasm.target_levels <= chiasm.search_depth);
    ReorderingEstimate estimate;
    if (options.rearrangement_cap > 0 && r > options.rearrangement_cap) {
        r = options.rearrangement_cap;
    }
    estimate.rearrangements = r;
    estimate.threads = 1;

    // All working storage comes first, so that without it no progress is
    // told and the generator has not moved.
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

    Reporter reporter(progress, r);
    if (!reporter.counted(0) || !run_path(chiasm, r, generator, options, settled, reference.get(),
                                          workspace.get(), reporter, estimate)) {
        estimate.status = EstimateStatus::cancelled;
        estimate.reached = 0;
        estimate.has_histogram = false;
        estimate.histogram = {};
        return estimate;
    }
    if (estimate.has_histogram) {
        fill_at_least(estimate.histogram, chiasm.search_depth);
    }
    reporter.finish();

    const double count = static_cast<double>(estimate.reached);
    const double rearrangements = static_cast<double>(r);
    estimate.result = LikelihoodResult{count / rearrangements, std::sqrt(count) / rearrangements};
    return estimate;
}

}  // namespace chiasm
