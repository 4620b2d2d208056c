// The worker threads of a process: one pool for every part that shares its
// work among cores (the estimate's chunks, the exact count's subtrees, the
// rows of a table side by side).
//
// A job is opened with the number of helpers it wants. Idle pool threads
// join open jobs that want more, the oldest job first, up to that number
// each and until a helper has left; the opening thread does its own share beside them and closes
// the job, which waits until every helper that joined has left. Several jobs may be open at once
// and nest: a helper's work may open a job of its own. A job's work must return once its owner has
// no more of it to hand out, and may wait only on its own job's owner, who never waits on it in
// turn: so no thread blocks on work it cannot help with.
//
// Pool threads are started when a job wants more helpers than the pool has
// (one for each helper wanted, up to a maximum), sleep between jobs and are
// never joined: the programs end by _exit, an in-process caller by exit,
// with them asleep. A thread that cannot be started means fewer helpers.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace chiasm {

// Pool threads never number more than this: far beyond the CPUs of any
// machine this runs on.
inline constexpr int most_pool_threads = 1024;
// Owners that help other jobs while they wait (wait_helping) take slots of
// their own; with none free an owner waits without helping.
inline constexpr int guest_slots = 64;
// Every running call of PoolJob::work holds one slot in 0..pool_slots-1
// that no other running call holds: storage kept per slot is used by one
// thread at a time and lasts from job to job. A pool thread always works
// in the same slot.
inline constexpr int pool_slots = most_pool_threads + guest_slots;

// What the helpers of one job run.
class PoolJob {
public:
    // Runs on each helper that joins, in its slot; returns when this helper
    // can do nothing more for the job, which from then on takes no new
    // helpers. Must not throw.
    virtual void work(int slot) = 0;

protected:
    ~PoolJob() = default;
};

// Starts a detached thread running entry(argument), with a stack of
// `stack_bytes` (0: the platform's default); false when it cannot.
using ThreadStart = bool (*)(void* (*entry)(void*), void* argument, std::size_t stack_bytes);
// The platform's way, by pthread_create: its failure is a return code, so
// even with no memory left to throw a caller goes on without the thread.
bool start_detached_thread(void* (*entry)(void*), void* argument, std::size_t stack_bytes);

struct PoolSettings {
    int most_threads = most_pool_threads;  // at most most_pool_threads
    ThreadStart start = start_detached_thread;
};

class OpenJob;

class WorkerPool {
public:
    explicit WorkerPool(const PoolSettings& settings = {});
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    // Never destroyed: its threads use it as long as the process lives.
    ~WorkerPool() = delete;

    // Threads started so far.
    int threads() const;

private:
    friend class OpenJob;
    struct Thread;

    static void* thread_main(void* argument);
    void post(OpenJob& job, std::size_t stack_bytes);
    void grow(OpenJob& job, std::size_t stack_bytes);
    // With mutex_ held:
    OpenJob* job_wanting_help() const;
    void join(OpenJob& job);
    void leave(OpenJob& job);
    void unlink(OpenJob& job);
    int claim_guest_slot();
    void release_guest_slot(int slot);

    PoolSettings settings_;
    mutable std::mutex mutex_;
    std::mutex growing_;              // held by the one job that starts threads
    std::condition_variable owners_;  // closing owners wait here
    Thread* idle_ = nullptr;          // threads asleep, the last to sleep first
    OpenJob* first_open_ = nullptr;   // open jobs, oldest first
    OpenJob* last_open_ = nullptr;
    int size_ = 0;                     // threads started
    int helping_owners_ = 0;           // owners in wait_helping
    std::uint64_t guests_in_use_ = 0;  // one bit per guest slot
    static_assert(guest_slots <= 64, "guest slots are the bits of one word");
};

// The process's pool, in static storage: making it allocates nothing.
WorkerPool& process_pool();

// One job, open from construction until close (or the destructor). The
// owner's own share runs wherever the owner likes; `work` runs only on
// helpers.
class OpenJob {
public:
    OpenJob(PoolJob& job, int helpers, std::size_t stack_bytes = 0)
        : OpenJob(process_pool(), job, helpers, stack_bytes) {}
    // Up to `helpers` helpers; threads missing from the pool are started
    // with stacks of `stack_bytes` (0: the platform's default).
    OpenJob(WorkerPool& pool, PoolJob& job, int helpers, std::size_t stack_bytes = 0);
    OpenJob(const OpenJob&) = delete;
    OpenJob& operator=(const OpenJob&) = delete;
    // Closes, however the owner leaves.
    ~OpenJob();

    // No more helpers join; returns once every helper that joined has left.
    void close();
    // Closes, and until every helper has left, helps other open jobs that
    // want more helpers, so that this thread's core is not idle meanwhile.
    void wait_helping();
    // Helpers that joined so far; after close, all that took part.
    int helpers() const;

private:
    friend class WorkerPool;

    void close_locked();

    WorkerPool& pool_;
    PoolJob& job_;
    int wanted_;
    // Guarded by the pool's mutex:
    int joined_ = 0;        // helpers that joined, left or not
    int inside_ = 0;        // helpers that have not left
    bool drained_ = false;  // a helper has left: no other joins
    bool closed_ = false;
    OpenJob* previous_ = nullptr;  // in the pool's list of open jobs
    OpenJob* next_ = nullptr;
};

}  // namespace chiasm
