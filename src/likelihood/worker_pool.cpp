// The pool. Workers sleep on one condition variable between jobs; a job
// seats the first `seats` of them, each of which runs it once and says so.
// Threads are started with pthread_create, whose failure is a return code:
// even with no memory left to throw, an estimate goes on with the threads
// it has.
#include "likelihood/worker_pool.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>

namespace chiasm {

namespace {

// More workers than this are never started: far beyond the CPUs of any
// machine this runs on.
constexpr int most_workers = 1024;

struct Worker {
    int index = 0;
    Storage<DecisionWorkspace> workspace;
};

struct Pool {
    std::mutex busy;  // held by the estimate whose job the pool runs
    std::mutex mutex;
    std::condition_variable job_posted;
    std::condition_variable worker_left;
    std::uint64_t generation = 0;  // of the job posted last
    PoolJob* job = nullptr;
    int seats = 0;   // workers 0..seats-1 take part in the job posted
    int active = 0;  // seated workers not yet done with it
    int size = 0;    // threads started
};

// In static storage, never destroyed: workers may still wait on it while
// the process ends, and making it allocates nothing.
Pool& pool() {
    alignas(Pool) static unsigned char storage[sizeof(Pool)];
    static Pool* const the_pool = ::new (storage) Pool;
    return *the_pool;
}

void* worker_main(void* argument) {
    Pool& p = pool();
    Worker& me = *static_cast<Worker*>(argument);
    std::uint64_t served = 0;
    for (;;) {
        PoolJob* job = nullptr;
        {
            std::unique_lock lock(p.mutex);
            p.job_posted.wait(lock, [&] { return p.generation != served && me.index < p.seats; });
            served = p.generation;
            job = p.job;
        }
        job->work(me.workspace);
        {
            std::lock_guard lock(p.mutex);
            --p.active;
        }
        p.worker_left.notify_all();
    }
    return nullptr;
}

// Starts workers until the pool has `wanted` or no more can start; called
// with p.busy held, so that only one estimate adds to the pool.
void grow(Pool& p, int wanted, std::size_t stack_bytes) {
    if (p.size >= wanted) {
        return;
    }
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return;
    }
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (stack_bytes > 0) {
        const long least = sysconf(_SC_THREAD_STACK_MIN);
        const std::size_t floor = least > 0 ? static_cast<std::size_t>(least) : 16384;
        pthread_attr_setstacksize(&attributes, std::max(stack_bytes, floor));
    }
    while (p.size < wanted) {
        Storage<Worker> worker = make_storage<Worker>();
        if (!worker) {
            break;
        }
        worker->index = p.size;
        pthread_t thread;
        if (pthread_create(&thread, &attributes, worker_main, worker.get()) != 0) {
            break;
        }
        // The thread owns its record for the rest of the process.
        static_cast<void>(worker.release());
        ++p.size;
    }
    pthread_attr_destroy(&attributes);
}

}  // namespace

PoolRun::PoolRun(PoolJob& job, int workers, std::size_t stack_bytes) {
    Pool& p = pool();
    if (workers <= 0 || !p.busy.try_lock()) {
        return;
    }
    grow(p, std::min(workers, most_workers), stack_bytes);
    {
        std::lock_guard lock(p.mutex);
        seated_ = std::min(workers, p.size);
        p.job = &job;
        p.seats = seated_;
        p.active = seated_;
        ++p.generation;
    }
    if (seated_ == 0) {
        p.busy.unlock();
        return;
    }
    p.job_posted.notify_all();
}

PoolRun::~PoolRun() {
    if (seated_ == 0) {
        return;
    }
    Pool& p = pool();
    {
        std::unique_lock lock(p.mutex);
        p.worker_left.wait(lock, [&] { return p.active == 0; });
        p.seats = 0;
        p.job = nullptr;
    }
    p.busy.unlock();
}

int pool_threads() {
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    return p.size;
}

}  // namespace chiasm
