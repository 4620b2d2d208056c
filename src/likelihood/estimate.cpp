// The Monte Carlo estimate of the reordering likelihood L, with its
// progress display.
//
// The draws are one sequential stream, and the shuffle table cannot be
// jumped ahead. So in parallel the calling thread runs the generator alone,
// only advancing its state, and hands out each chunk's starting state;
// worker threads replay their chunk's draws, decide, and count. The counts
// are exact integers, so their sum, and every byte shown, is the same for
// every thread count.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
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

// Draws the next rearrangement: 1 when it reaches the target, else 0.
std::int32_t draw_and_decide(DecisionWorkspace& workspace, const DrawPlan& plan,
                             const EstimateRequest& request, UniformGenerator& generator) {
    draw_rearrangement(workspace, plan, generator);
    return reaches_target(workspace, request.target_levels, request.reuse_elements) ? 1 : 0;
}

std::int32_t run_fast_alone(const EstimateRequest& request, const DrawPlan& plan,
                            UniformGenerator& generator, MarkWriter& marks) {
    DecisionWorkspace workspace;
    std::int32_t reached = 0;
    for (std::int64_t t = 1; t <= request.r; ++t) {
        marks.reach(t);
        reached += draw_and_decide(workspace, plan, request, generator);
    }
    return reached;
}

// ------------------------------------------------------------ in parallel

// A chunk is a few hundred microseconds of deciding: short enough that the
// last ones end together, long enough that handing out costs nothing.
constexpr int chunks_in_flight = 256;
constexpr std::int64_t draws_per_chunk = 1 << 13;
constexpr int spins_before_sleep = 2000;
constexpr std::int64_t min_parallel_chunks = 8;

struct Chunk {
    UniformGenerator start;
    std::int32_t count = 0;
    std::int32_t reached = 0;
    std::atomic<bool> done{false};
};

// Chunks are claimed and completed through atomics; the mutex and the
// condition variables only put idle threads to sleep and wake them, and a
// wake-up is sent only to a thread that has said it sleeps.
struct SharedWork {
    const EstimateRequest* request = nullptr;
    const DrawPlan* plan = nullptr;
    Chunk ring[chunks_in_flight];
    std::atomic<std::int64_t> produced{0};  // chunks handed out
    std::atomic<std::int64_t> taken{0};     // chunks claimed by a thread
    std::atomic<bool> closing{false};
    std::atomic<int> sleeping_workers{0};
    std::atomic<bool> producer_sleeping{false};
    std::mutex mutex;
    std::condition_variable work_ready;
    std::condition_variable chunk_done;

    bool claimable() const { return taken.load() < produced.load(); }
};

// The index of a chunk handed out and not yet claimed, or -1.
std::int64_t try_claim(SharedWork& work) {
    std::int64_t next = work.taken.load();
    while (next < work.produced.load()) {
        if (work.taken.compare_exchange_weak(next, next + 1)) {
            return next;
        }
    }
    return -1;
}

void decide_chunk(SharedWork& work, DecisionWorkspace& workspace, std::int64_t index) {
    const EstimateRequest& request = *work.request;
    Chunk& chunk = work.ring[index % chunks_in_flight];
    UniformGenerator generator = chunk.start;
    std::int32_t reached = 0;
    for (std::int32_t i = 0; i < chunk.count; ++i) {
        reached += draw_and_decide(workspace, *work.plan, request, generator);
    }
    chunk.reached = reached;
    chunk.done.store(true);
    if (work.producer_sleeping.load()) {
        { std::lock_guard lock(work.mutex); }
        work.chunk_done.notify_one();
    }
}

void decide_chunks(SharedWork& work) {
    DecisionWorkspace workspace;
    for (;;) {
        const std::int64_t index = try_claim(work);
        if (index >= 0) {
            decide_chunk(work, workspace, index);
            continue;
        }
        if (work.closing.load()) {
            return;
        }
        for (int spin = 0; spin < spins_before_sleep && !work.claimable() && !work.closing.load();
             ++spin) {
            std::this_thread::yield();
        }
        if (work.claimable() || work.closing.load()) {
            continue;
        }
        std::unique_lock lock(work.mutex);
        ++work.sleeping_workers;
        work.work_ready.wait(lock, [&] { return work.claimable() || work.closing.load(); });
        --work.sleeping_workers;
    }
}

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
            work_.closing.store(true);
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

// The calling thread's side: it runs the generator and hands out chunks,
// collects the counts in order and writes the marks they complete; with
// nothing to hand out it decides a chunk itself, and with nothing to
// decide it sleeps until a chunk completes.
class Producer {
public:
    Producer(SharedWork& work, MarkWriter& marks, std::int64_t r)
        : work_(work), marks_(marks), r_(r) {}

    void collect() {
        while (collected_ < work_.produced.load() &&
               work_.ring[collected_ % chunks_in_flight].done.load()) {
            const Chunk& chunk = work_.ring[collected_ % chunks_in_flight];
            rearrangements_ += chunk.count;
            reached_ += chunk.reached;
            ++collected_;
        }
        marks_.reach(std::min(r_, rearrangements_ + 1));
    }

    // Decides a chunk, or else waits until the next chunk in order is done.
    void help_or_wait() {
        const std::int64_t index = try_claim(work_);
        if (index >= 0) {
            decide_chunk(work_, workspace_, index);
            return;
        }
        std::unique_lock lock(work_.mutex);
        work_.producer_sleeping.store(true);
        work_.chunk_done.wait(lock, [&] {
            return collected_ == work_.produced.load() ||
                   work_.ring[collected_ % chunks_in_flight].done.load();
        });
        work_.producer_sleeping.store(false);
    }

    void hand_out(std::int64_t index, std::int32_t count, const UniformGenerator& start) {
        Chunk& chunk = work_.ring[index % chunks_in_flight];
        chunk.start = start;
        chunk.count = count;
        chunk.done.store(false);
        work_.produced.store(index + 1);
        if (work_.sleeping_workers.load() > 0) {
            { std::lock_guard lock(work_.mutex); }
            work_.work_ready.notify_one();
        }
    }

    std::int64_t collected() const { return collected_; }
    std::int32_t reached() const { return reached_; }

private:
    SharedWork& work_;
    MarkWriter& marks_;
    std::int64_t r_;
    DecisionWorkspace workspace_;
    std::int64_t collected_ = 0;
    std::int64_t rearrangements_ = 0;
    std::int32_t reached_ = 0;
};

std::int32_t run_fast_parallel(const EstimateRequest& request, const DrawPlan& plan,
                               UniformGenerator& generator, MarkWriter& marks, int workers,
                               std::int64_t chunk_size) {
    SharedWork work;
    work.request = &request;
    work.plan = &plan;
    WorkerCrew crew(work);
    try {
        for (int i = 0; i < workers; ++i) {
            crew.threads.emplace_back(decide_chunks, std::ref(work));
        }
    } catch (const std::exception&) {
        // Fewer threads than asked for (none at all included) still give
        // the same counts: this thread decides what they do not.
    }

    const std::int64_t r = request.r;
    const std::int64_t chunk_count = (r + chunk_size - 1) / chunk_size;
    Producer producer(work, marks, r);
    producer.collect();
    for (std::int64_t i = 0; i < chunk_count; ++i) {
        for (producer.collect(); i - producer.collected() >= chunks_in_flight; producer.collect()) {
            producer.help_or_wait();
        }
        const auto count = static_cast<std::int32_t>(std::min(chunk_size, r - i * chunk_size));
        // Handed out before the generator moves on, so that a worker starts
        // on it while this thread advances to the next one.
        producer.hand_out(i, count, generator);
        advance_uniform(generator, static_cast<std::uint64_t>(count) *
                                       static_cast<std::uint64_t>(request.s));
    }
    for (producer.collect(); producer.collected() < chunk_count; producer.collect()) {
        producer.help_or_wait();
    }
    return producer.reached();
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
        // Below a few chunks' work, starting the threads costs more than
        // sharing the work saves.
        if (threads > 1 && request.r >= min_parallel_chunks * chunk_size) {
            // This thread runs the generator and decides when it can; the
            // others decide, so that there is one thread per core.
            reached = run_fast_parallel(request, plan, generator, marks, threads - 1, chunk_size);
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
