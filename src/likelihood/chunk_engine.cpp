// The parallel chunk engine. Chunks are claimed and completed through
// atomics; the mutex and the condition variables only put idle threads to
// sleep and wake them, and a wake-up is sent only to a thread that has said
// it sleeps. The worker threads are the helpers of a job of the process's
// pool.
#include "likelihood/chunk_engine.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "likelihood/fast_draw.h"
#include "likelihood/storage.h"
#include "runtime/worker_pool.h"

namespace chiasm {

namespace {

// Chunks handed out ahead of the oldest one not yet counted: 64 was 17-19%
// slower in the median on 15 cores, 1024 gained nothing.
constexpr int chunks_in_flight = 256;
// Yields before an idle worker sleeps: 200 was 8-15% slower, 20000 gained
// nothing.
constexpr int spins_before_sleep = 2000;

struct Chunk {
    UniformGenerator start;
    std::int32_t count = 0;
    std::int32_t reached = 0;
    std::atomic<bool> done{false};
};

struct SharedWork {
    explicit SharedWork(const DecisionTask& task) : task(task) {}

    const DecisionTask& task;
    Chunk ring[chunks_in_flight];
    std::atomic<std::int64_t> produced{0};  // chunks handed out
    std::atomic<std::int64_t> taken{0};     // chunks claimed by a thread
    std::atomic<bool> closing{false};
    // Read before every rearrangement, written at most once. Its line is
    // written once a chunk, so that a reader misses once a chunk at most.
    std::atomic<bool> cancelled{false};
    std::atomic<int> sleeping_workers{0};
    std::atomic<bool> producer_sleeping{false};
    std::mutex mutex;
    std::condition_variable work_ready;
    std::condition_variable chunk_done;
    // The workers' depth counts, added as each worker ends.
    Tally workers_tally;
    // The target reached, summed over the chunks in order.
    std::int32_t reached = 0;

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

// Decides one chunk, asking go_on() before each rearrangement; after a no
// the counts are dropped and the chunk only has to end.
template <class GoOn>
void decide_chunk(SharedWork& work, DecisionWorkspace& workspace, Tally& tally, std::int64_t index,
                  GoOn&& go_on) {
    Chunk& chunk = work.ring[index % chunks_in_flight];
    UniformGenerator generator = chunk.start;
    std::int32_t reached = 0;
    for (std::int32_t i = 0; i < chunk.count; ++i) {
        if (!go_on()) {
            break;
        }
        reached += draw_and_decide(workspace, work.task, generator, tally);
    }
    chunk.reached = reached;
    chunk.done.store(true);
    if (work.producer_sleeping.load()) {
        { std::lock_guard lock(work.mutex); }
        work.chunk_done.notify_one();
    }
}

void decide_chunks(SharedWork& work, DecisionWorkspace& workspace, Tally& tally) {
    for (;;) {
        const std::int64_t index = try_claim(work);
        if (index >= 0) {
            decide_chunk(work, workspace, tally, index,
                         [&] { return !work.cancelled.load(std::memory_order_relaxed); });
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

// Each pool slot's workspace, kept from job to job on the heap (a thread's
// stack may be small): null until first asked for, and again after a
// request that found no memory. In static storage, never destroyed, as the
// pool is.
struct SlotWorkspaces {
    Storage<DecisionWorkspace> of[pool_slots];
};

Storage<DecisionWorkspace>& slot_workspace(int slot) {
    alignas(SlotWorkspaces) static unsigned char storage[sizeof(SlotWorkspaces)];
    static SlotWorkspaces* const table = ::new (storage) SlotWorkspaces;
    return table->of[slot];
}

// A helper's share of one estimate, in its slot's workspace.
class ChunkJob final : public PoolJob {
public:
    explicit ChunkJob(SharedWork& work) : work_(work) {}

    void work(int slot) override {
        Storage<DecisionWorkspace>& workspace = slot_workspace(slot);
        if (!workspace) {
            workspace = make_storage<DecisionWorkspace>();
            if (!workspace) {
                return;  // the other threads decide this one's share
            }
        }
        prepare_workspace(*workspace, work_.task.plan);
        Tally tally;
        decide_chunks(work_, *workspace, tally);
        std::lock_guard lock(work_.mutex);
        for (std::size_t k = 0; k < tally.exactly.size(); ++k) {
            work_.workers_tally.exactly[k] += tally.exactly[k];
        }
    }

private:
    SharedWork& work_;
};

// Tells the workers that no more chunks come, however the estimate is left:
// normally once every chunk is counted, when the progress asks to stop, or
// when a failure report ends the program from the calling thread while
// workers are busy (in-process runs only). The job's close then waits for
// them to leave.
class ClosingWork {
public:
    explicit ClosingWork(SharedWork& work) : work_(work) {}
    ClosingWork(const ClosingWork&) = delete;
    ClosingWork& operator=(const ClosingWork&) = delete;
    ~ClosingWork() { close(); }
    void close() {
        {
            std::lock_guard lock(work_.mutex);
            work_.closing.store(true);
        }
        work_.work_ready.notify_all();
    }

private:
    SharedWork& work_;
};

// The calling thread's side: it runs the generator and hands out chunks,
// collects the counts in order and reports the rearrangements they
// complete; with nothing to hand out it decides a chunk itself, and with
// nothing to decide it sleeps until a chunk completes.
class Producer {
public:
    Producer(SharedWork& work, DecisionWorkspace& workspace, Tally& tally,
             CountedProgress& progress, std::int64_t r)
        : work_(work), workspace_(workspace), tally_(tally), progress_(progress), r_(r) {}

    // Takes in the chunks done in order; false once the progress asked to
    // stop, when the workers are told to drop what they decide.
    bool collect() {
        while (collected_ < work_.produced.load() &&
               work_.ring[collected_ % chunks_in_flight].done.load()) {
            const Chunk& chunk = work_.ring[collected_ % chunks_in_flight];
            rearrangements_ += chunk.count;
            reached_ += chunk.reached;
            ++collected_;
        }
        if (!work_.cancelled.load() && rearrangements_ < r_ &&
            !progress_.counted(rearrangements_)) {
            work_.cancelled.store(true);
        }
        return !work_.cancelled.load();
    }

    // Decides a chunk, or else waits until the next chunk in order is done.
    // While it decides, it asks the progress on before each rearrangement
    // with the count collected, so that a stop is heard within one
    // rearrangement however long the chunk.
    void help_or_wait() {
        const std::int64_t index = try_claim(work_);
        if (index >= 0) {
            decide_chunk(work_, workspace_, tally_, index, [&] {
                if (!work_.cancelled.load(std::memory_order_relaxed) &&
                    !progress_.counted(rearrangements_)) {
                    work_.cancelled.store(true);
                }
                return !work_.cancelled.load(std::memory_order_relaxed);
            });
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
    DecisionWorkspace& workspace_;
    Tally& tally_;
    CountedProgress& progress_;
    std::int64_t r_;
    std::int64_t collected_ = 0;
    std::int64_t rearrangements_ = 0;
    std::int32_t reached_ = 0;
};

// The next chunk's rearrangements: a full chunk until the last ones, which
// shrink to an eighth of what is left (down to a sixteenth of a full one),
// so that the last chunk handed out ends soon after the generator's last
// advance instead of a whole chunk's deciding later.
std::int64_t next_chunk(std::int64_t left, std::int64_t chunk_size) {
    const std::int64_t least = std::max<std::int64_t>(1, chunk_size / 16);
    return std::min({left, chunk_size, std::max(least, left / 8)});
}

// Hands out every chunk and collects them all; false when the progress
// asked to stop.
bool produce(SharedWork& work, UniformGenerator& generator, DecisionWorkspace& workspace,
             Tally& tally, CountedProgress& progress, std::int64_t r, std::int64_t chunk_size) {
    Producer producer(work, workspace, tally, progress, r);
    std::int64_t chunks = 0;
    for (std::int64_t handed = 0; handed < r; ++chunks) {
        for (;;) {
            if (!producer.collect()) {
                return false;
            }
            if (chunks - producer.collected() < chunks_in_flight) {
                break;
            }
            producer.help_or_wait();
        }
        const std::int64_t count = next_chunk(r - handed, chunk_size);
        // Handed out before the generator moves on, so that a worker starts
        // on it while this thread advances to the next one.
        producer.hand_out(chunks, static_cast<std::int32_t>(count), generator);
        advance_uniform(generator, static_cast<std::uint64_t>(count) *
                                       static_cast<std::uint64_t>(work.task.plan.s));
        handed += count;
    }
    for (;;) {
        if (!producer.collect()) {
            return false;
        }
        if (producer.collected() == chunks) {
            break;
        }
        producer.help_or_wait();
    }
    work.reached = producer.reached();
    return true;
}

}  // namespace

ParallelOutcome decide_in_parallel(const DecisionTask& task, std::int32_t r,
                                   std::int64_t chunk_size, int workers,
                                   std::size_t worker_stack_bytes, UniformGenerator& generator,
                                   DecisionWorkspace& workspace, Tally& tally,
                                   CountedProgress& progress) {
    const Storage<SharedWork> work = make_storage<SharedWork>(task);
    if (!work) {
        return {};
    }
    // The calling thread's draw_and_decide counts into the tally too; the
    // chunks' counts replace what it added.
    const std::int32_t reached_before = tally.reached;
    ParallelOutcome outcome{true, false, 1};
    {
        ChunkJob job(*work);
        OpenJob open(job, workers, worker_stack_bytes);
        ClosingWork closing(*work);
        outcome.cancelled = !produce(*work, generator, workspace, tally, progress, r, chunk_size);
        closing.close();
        open.close();
        outcome.threads += open.helpers();
    }  // the workers have left and added their counts
    if (outcome.cancelled) {
        return outcome;
    }
    tally.reached = reached_before + work->reached;
    for (std::size_t k = 0; k < tally.exactly.size(); ++k) {
        tally.exactly[k] += work->workers_tally.exactly[k];
    }
    return outcome;
}

}  // namespace chiasm
