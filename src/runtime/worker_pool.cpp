// The pool. One mutex guards the open jobs and the idle threads; each idle
// thread sleeps on a condition variable of its own, so that a job wakes
// exactly the threads it is given. A thread is given to a job as soon as
// the job is posted, or as it becomes idle while the job still wants help;
// from then on it counts as joined, and the owner's close waits for it.
#include "runtime/worker_pool.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <new>

namespace chiasm {

struct WorkerPool::Thread {
    WorkerPool* pool = nullptr;
    int slot = 0;
    OpenJob* given = nullptr;  // the job to work on next; null while idle
    Thread* next_idle = nullptr;
    std::condition_variable wake;
};

bool start_detached_thread(void* (*entry)(void*), void* argument, std::size_t stack_bytes) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return false;
    }
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (stack_bytes > 0) {
        const long least = sysconf(_SC_THREAD_STACK_MIN);
        const std::size_t floor = least > 0 ? static_cast<std::size_t>(least) : 16384;
        pthread_attr_setstacksize(&attributes, std::max(stack_bytes, floor));
    }
    pthread_t thread;
    const bool started = pthread_create(&thread, &attributes, entry, argument) == 0;
    pthread_attr_destroy(&attributes);
    return started;
}

WorkerPool::WorkerPool(const PoolSettings& settings) : settings_(settings) {
    settings_.most_threads = std::clamp(settings_.most_threads, 0, most_pool_threads);
}

int WorkerPool::threads() const {
    const std::lock_guard lock(mutex_);
    return size_;
}

// In static storage, never destroyed: threads may still sleep in it while
// the process ends.
WorkerPool& process_pool() {
    alignas(WorkerPool) static unsigned char storage[sizeof(WorkerPool)];
    static WorkerPool* const the_pool = ::new (storage) WorkerPool;
    return *the_pool;
}

// ------------------------------------------------------------ bookkeeping

OpenJob* WorkerPool::job_wanting_help() const {
    for (OpenJob* job = first_open_; job != nullptr; job = job->next_) {
        if (!job->drained_ && job->joined_ < job->wanted_) {
            return job;
        }
    }
    return nullptr;
}

void WorkerPool::join(OpenJob& job) {
    ++job.joined_;
    ++job.inside_;
}

void WorkerPool::leave(OpenJob& job) {
    // A helper leaves when it can do nothing more for the job, and neither
    // could another that joined now.
    job.drained_ = true;
    if (--job.inside_ == 0 && job.closed_) {
        owners_.notify_all();
    }
}

void WorkerPool::unlink(OpenJob& job) {
    (job.previous_ != nullptr ? job.previous_->next_ : first_open_) = job.next_;
    (job.next_ != nullptr ? job.next_->previous_ : last_open_) = job.previous_;
    job.previous_ = job.next_ = nullptr;
}

int WorkerPool::claim_guest_slot() {
    const std::uint64_t free = ~guests_in_use_;
    if (free == 0) {
        return -1;
    }
    const int guest = std::countr_zero(free);
    guests_in_use_ |= std::uint64_t{1} << guest;
    return most_pool_threads + guest;
}

void WorkerPool::release_guest_slot(int slot) {
    guests_in_use_ &= ~(std::uint64_t{1} << (slot - most_pool_threads));
    if (helping_owners_ > 0) {
        owners_.notify_all();  // an owner may have found no slot free
    }
}

// ---------------------------------------------------------------- threads

void* WorkerPool::thread_main(void* argument) {
    Thread& me = *static_cast<Thread*>(argument);
    WorkerPool& pool = *me.pool;
    std::unique_lock lock(pool.mutex_);
    for (;;) {
        if (me.given == nullptr) {
            me.given = pool.job_wanting_help();
            if (me.given != nullptr) {
                pool.join(*me.given);
            } else {
                me.next_idle = pool.idle_;
                pool.idle_ = &me;
                me.wake.wait(lock, [&] { return me.given != nullptr; });
            }
            continue;
        }
        OpenJob& job = *me.given;
        lock.unlock();
        job.job_.work(me.slot);
        lock.lock();
        me.given = nullptr;
        pool.leave(job);  // the owner may free the job from here on
    }
    return nullptr;
}

// Starts threads until the pool has as many as `job` wants or no more can
// start, each given to the job while it wants more.
void WorkerPool::grow(OpenJob& job, std::size_t stack_bytes) {
    const std::lock_guard growing(growing_);
    for (;;) {
        int slot = 0;
        {
            const std::lock_guard lock(mutex_);
            if (size_ >= std::min(job.wanted_, settings_.most_threads)) {
                return;
            }
            slot = size_;  // only the thread holding growing_ adds to size_
        }
        void* memory = std::malloc(sizeof(Thread));
        if (memory == nullptr) {
            return;
        }
        Thread* thread = ::new (memory) Thread;
        thread->pool = this;
        thread->slot = slot;
        {
            const std::lock_guard lock(mutex_);
            if (!job.closed_ && job.joined_ < job.wanted_) {
                thread->given = &job;
                join(job);
            }
        }
        if (!settings_.start(thread_main, thread, stack_bytes)) {
            {
                const std::lock_guard lock(mutex_);
                if (thread->given != nullptr) {
                    --job.joined_;  // it never joined: the job may take another
                    --job.inside_;  // and the owner is still posting it
                }
            }
            thread->~Thread();
            std::free(memory);
            return;
        }
        // The thread owns its record for the rest of the process.
        const std::lock_guard lock(mutex_);
        ++size_;
    }
}

void WorkerPool::post(OpenJob& job, std::size_t stack_bytes) {
    bool short_of_threads = false;
    {
        const std::lock_guard lock(mutex_);
        job.previous_ = last_open_;
        (last_open_ != nullptr ? last_open_->next_ : first_open_) = &job;
        last_open_ = &job;
        while (job.joined_ < job.wanted_ && idle_ != nullptr) {
            Thread* thread = idle_;
            idle_ = thread->next_idle;
            thread->given = &job;
            join(job);
            thread->wake.notify_one();
        }
        if (job.joined_ < job.wanted_ && helping_owners_ > 0) {
            owners_.notify_all();
        }
        short_of_threads = size_ < std::min(job.wanted_, settings_.most_threads);
    }
    if (short_of_threads) {
        grow(job, stack_bytes);
    }
}

// ------------------------------------------------------------------- jobs

OpenJob::OpenJob(WorkerPool& pool, PoolJob& job, int helpers, std::size_t stack_bytes)
    : pool_(pool), job_(job), wanted_(std::clamp(helpers, 0, most_pool_threads)) {
    if (wanted_ == 0) {
        closed_ = true;  // never open: nothing to wait for
        return;
    }
    pool_.post(*this, stack_bytes);
}

OpenJob::~OpenJob() { close(); }

void OpenJob::close_locked() {
    if (!closed_) {
        closed_ = true;
        pool_.unlink(*this);
    }
}

void OpenJob::close() {
    if (wanted_ == 0) {
        return;
    }
    std::unique_lock lock(pool_.mutex_);
    close_locked();
    pool_.owners_.wait(lock, [&] { return inside_ == 0; });
}

void OpenJob::wait_helping() {
    if (wanted_ == 0) {
        return;
    }
    std::unique_lock lock(pool_.mutex_);
    close_locked();
    ++pool_.helping_owners_;
    // Leaves the job helped and gives back the slot, however the work ends.
    struct Helping {
        std::unique_lock<std::mutex>& lock;
        WorkerPool& pool;
        OpenJob& job;
        int slot;
        ~Helping() {
            lock.lock();
            pool.leave(job);
            pool.release_guest_slot(slot);
        }
    };
    struct Waiting {
        WorkerPool& pool;
        std::unique_lock<std::mutex>& lock;
        ~Waiting() {
            if (!lock.owns_lock()) {
                lock.lock();
            }
            --pool.helping_owners_;
        }
    } const waiting{pool_, lock};
    while (inside_ > 0) {
        OpenJob* other = pool_.job_wanting_help();
        const int slot = other != nullptr ? pool_.claim_guest_slot() : -1;
        if (slot < 0) {
            pool_.owners_.wait(lock);
            continue;
        }
        pool_.join(*other);
        lock.unlock();
        const Helping helping{lock, pool_, *other, slot};
        other->job_.work(slot);
    }
}

int OpenJob::helpers() const {
    const std::lock_guard lock(pool_.mutex_);
    return joined_;
}

}  // namespace chiasm
