// The Monte Carlo estimate of the reordering likelihood L, with its
// progress display.
//
// The draws are one sequential stream, and the shuffle table cannot be
// jumped ahead. So in parallel the calling thread runs the generator alone,
// only advancing its state, and hands out each chunk's starting state;
// worker threads replay their chunk's draws, decide, and count. The counts
// are exact integers, so their sum, and every byte shown, is the same for
// every thread count.
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <exception>
#include <thread>
#include <vector>

#include "likelihood/estimate_internal.h"
#include "likelihood/fast_search.h"
#include "likelihood/likelihood.h"

namespace chiasm {

namespace {

constexpr std::string_view progress_header = "Calculating... Type control-C to quit.";
constexpr std::string_view progress_ruler = "|---------|---------|---------|---------|";
constexpr std::string_view progress_mark = "x";
constexpr std::int64_t marks_per_ruler = 40;

// Writes the marks due up to and including rearrangement t.
class MarkWriter {
public:
    MarkWriter(TextOutput& progress, std::int64_t r) : progress_(progress), r_(r) {}
    void reach(std::int64_t t) {
        for (const std::int64_t due = marks_before(t, r_); written_ < due; ++written_) {
            progress_.write_text(progress_mark);
        }
    }

private:
    TextOutput& progress_;
    std::int64_t r_;
    std::int64_t written_ = 0;
};

std::int32_t run_reference(const EstimateRequest& request, UniformGenerator& generator,
                           MarkWriter& marks, DepthHistogram& histogram) {
    const int q = request.search_depth;
    LabelSequence rearrangement;
    RemainingCountTable table;
    LevelPositions positions;
    ElementFlags element_in_use;
    positions.entry[2 * q + 1] = request.s + 1;
    for (std::int64_t t = 1; t <= request.r; ++t) {
        marks.reach(t);
        rearrange(*request.labels, *request.appearances, request.s, request.element_count,
                  generator, rearrangement, table);
        ++histogram.exactly[deepest_level(rearrangement, table, request.element_count, q,
                                          request.reuse_elements, positions, element_in_use)];
    }
    histogram.at_least[q] = histogram.exactly[q];
    for (int k = q - 1; k >= 1; --k) {
        histogram.at_least[k] = histogram.at_least[k + 1] + histogram.exactly[k];
    }
    return histogram.at_least[request.target_levels];
}

std::int32_t run_fast_alone(const EstimateRequest& request, const DrawPlan& plan,
                            UniformGenerator& generator, MarkWriter& marks) {
    DecisionWorkspace workspace;
    std::int32_t reached = 0;
    for (std::int64_t t = 1; t <= request.r; ++t) {
        marks.reach(t);
        draw_rearrangement(workspace, plan, generator);
        reached += reaches_target(workspace, request.search_depth, request.target_levels,
                                  request.reuse_elements)
                       ? 1
                       : 0;
    }
    return reached;
}

// ------------------------------------------------------------ in parallel

constexpr int chunks_in_flight = 64;
constexpr std::int64_t draws_per_chunk = 1 << 16;  // about a millisecond of work

struct Chunk {
    UniformGenerator start;
    std::int32_t count = 0;
    std::int32_t reached = 0;
    bool done = false;
};

struct SharedWork {
    const EstimateRequest* request = nullptr;
    const DrawPlan* plan = nullptr;
    std::mutex mutex;
    std::condition_variable work_ready;
    std::condition_variable chunk_done;
    Chunk ring[chunks_in_flight];
    std::int64_t produced = 0;  // chunks handed out
    std::int64_t taken = 0;     // chunks claimed by a worker
    bool closing = false;
};

void decide_chunks(SharedWork& work) {
    DecisionWorkspace workspace;
    const EstimateRequest& request = *work.request;
    for (;;) {
        Chunk* chunk = nullptr;
        {
            std::unique_lock lock(work.mutex);
            work.work_ready.wait(lock, [&] { return work.taken < work.produced || work.closing; });
            if (work.closing) {
                return;
            }
            chunk = &work.ring[work.taken % chunks_in_flight];
            ++work.taken;
        }
        UniformGenerator generator = chunk->start;
        std::int32_t reached = 0;
        for (std::int32_t i = 0; i < chunk->count; ++i) {
            draw_rearrangement(workspace, *work.plan, generator);
            reached += reaches_target(workspace, request.search_depth, request.target_levels,
                                      request.reuse_elements)
                           ? 1
                           : 0;
        }
        {
            std::lock_guard lock(work.mutex);
            chunk->reached = reached;
            chunk->done = true;
        }
        work.chunk_done.notify_one();
    }
}

// Collects the completed chunks at the front of the ring, in order.
struct Completion {
    std::int64_t chunks = 0;
    std::int64_t rearrangements = 0;
    std::int32_t reached = 0;

    void collect(SharedWork& work) {
        while (chunks < work.produced && work.ring[chunks % chunks_in_flight].done) {
            const Chunk& chunk = work.ring[chunks % chunks_in_flight];
            rearrangements += chunk.count;
            reached += chunk.reached;
            ++chunks;
        }
    }
};

// Stops and joins the workers however the estimate is left: normally once
// every chunk is counted, or when a failure report ends the program from
// the calling thread while workers are busy (in-process runs only).
class WorkerCrew {
public:
    explicit WorkerCrew(SharedWork& work) : work_(work) {}
    WorkerCrew(const WorkerCrew&) = delete;
    WorkerCrew& operator=(const WorkerCrew&) = delete;
    ~WorkerCrew() {
        {
            std::lock_guard lock(work_.mutex);
            work_.closing = true;
        }
        work_.work_ready.notify_all();
        for (std::thread& worker : threads) {
            worker.join();
        }
    }
    std::vector<std::thread> threads;

private:
    SharedWork& work_;
};

std::int32_t run_fast_parallel(const EstimateRequest& request, const DrawPlan& plan,
                               UniformGenerator& generator, MarkWriter& marks, int threads,
                               std::int64_t chunk_size) {
    SharedWork work;
    work.request = &request;
    work.plan = &plan;
    WorkerCrew crew(work);
    std::vector<std::thread>& workers = crew.threads;
    try {
        for (int i = 0; i < threads; ++i) {
            workers.emplace_back(decide_chunks, std::ref(work));
        }
    } catch (const std::exception&) {
        // Fewer threads than asked for (none at all included) still give
        // the same counts.
    }
    if (workers.empty()) {
        return run_fast_alone(request, plan, generator, marks);
    }

    const std::int64_t r = request.r;
    const std::int64_t chunk_count = (r + chunk_size - 1) / chunk_size;
    Completion completion;
    marks.reach(1);
    for (std::int64_t i = 0; i < chunk_count; ++i) {
        {
            std::unique_lock lock(work.mutex);
            completion.collect(work);
            while (i - completion.chunks >= chunks_in_flight) {
                work.chunk_done.wait(lock);
                completion.collect(work);
            }
        }
        marks.reach(std::min(r, completion.rearrangements + 1));
        // The slot is invisible to the workers until `produced` counts it.
        Chunk& chunk = work.ring[i % chunks_in_flight];
        chunk.start = generator;
        chunk.count = static_cast<std::int32_t>(std::min(chunk_size, r - i * chunk_size));
        chunk.done = false;
        advance_uniform(generator, static_cast<std::uint64_t>(chunk.count) *
                                       static_cast<std::uint64_t>(request.s));
        {
            std::lock_guard lock(work.mutex);
            ++work.produced;
        }
        work.work_ready.notify_one();
    }
    for (;;) {
        {
            std::unique_lock lock(work.mutex);
            completion.collect(work);
            if (completion.chunks < chunk_count) {
                work.chunk_done.wait(lock);
                completion.collect(work);
            }
        }
        marks.reach(std::min(r, completion.rearrangements + 1));
        if (completion.chunks == chunk_count) {
            break;
        }
    }
    return completion.reached;
}

EstimateOptions installed_options;

int thread_count(const EstimateOptions& options) {
    if (options.threads > 0) {
        return options.threads;
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? static_cast<int>(hardware) : 1;
}

}  // namespace

std::int64_t marks_before(std::int64_t t, std::int64_t r) {
    const std::int64_t interval = r / marks_per_ruler;
    if (interval > 0) {
        return t / interval;
    }
    return marks_per_ruler * t / r;
}

LikelihoodResult estimate_with_options(const EstimateRequest& given, UniformGenerator& generator,
                                       TextOutput& progress, const EstimateOptions& options,
                                       DepthHistogram* histogram) {
    EstimateRequest request = given;
    if (options.rearrangement_cap > 0 && request.r > options.rearrangement_cap) {
        request.r = options.rearrangement_cap;
    }
    progress.write_line(progress_header);
    progress.write_line(progress_ruler);
    MarkWriter marks(progress, request.r);

    std::int32_t reached = 0;
    if (options.method == SearchMethod::reference) {
        DepthHistogram local;
        reached = run_reference(request, generator, marks, histogram != nullptr ? *histogram : local);
    } else {
        const DrawPlan plan = make_draw_plan(*request.labels, *request.appearances, request.s,
                                             request.element_count);
        const std::int64_t chunk_size = std::max<std::int64_t>(1, draws_per_chunk / request.s);
        const int threads = thread_count(options);
        if (threads > 1 && request.r > chunk_size) {
            reached = run_fast_parallel(request, plan, generator, marks, threads, chunk_size);
        } else {
            reached = run_fast_alone(request, plan, generator, marks);
        }
    }
    marks.reach(request.r);
    progress.write_line(progress_mark);

    const double count = static_cast<double>(reached);
    const double r = static_cast<double>(request.r);
    return LikelihoodResult{count / r, std::sqrt(count) / r};
}

LikelihoodResult estimate_reordering_likelihood(const EstimateRequest& request,
                                                UniformGenerator& generator,
                                                TextOutput& progress) {
    return estimate_with_options(request, generator, progress, installed_options);
}

namespace hooks {

void set_estimate_options(const EstimateOptions& options) { installed_options = options; }

}  // namespace hooks

}  // namespace chiasm
