// The pool's contract, each test on a pool of its own: helpers given to a
// job at once and waited for, threads kept from job to job in their slots,
// several jobs open at once and nested, helpers that join late, a job
// closed before any helper joined, an owner that helps other jobs while it
// waits, and threads that cannot start.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/worker_pool.h"

namespace chiasm {
namespace {

// A pool that lives as long as the process, as every pool must, and is
// known to the end, so that a leak check does not count it lost.
WorkerPool* kept_pools[16];  // no destructor: it holds them through the exit
int pools_kept = 0;

WorkerPool& new_pool(int most_threads, ThreadStart start = start_detached_thread) {
    WorkerPool* pool = new WorkerPool(PoolSettings{most_threads, start});
    kept_pools[pools_kept++ % 16] = pool;
    return *pool;
}

// Shut until opened; a thread that waits at it blocks until then.
class Gate {
public:
    void open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// Counts up and lets a thread wait for a count.
class Counter {
public:
    void add() {
        {
            const std::lock_guard lock(mutex_);
            ++count_;
        }
        changed_.notify_all();
    }
    void wait_for(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return count_ >= count; });
    }
    int count() {
        const std::lock_guard lock(mutex_);
        return count_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

// A job whose work is a function of the slot, recording every slot it ran in.
class FunctionJob final : public PoolJob {
public:
    explicit FunctionJob(std::function<void(int)> body) : body_(std::move(body)) {}
    void work(int slot) override {
        {
            const std::lock_guard lock(mutex_);
            slots_.push_back(slot);
        }
        body_(slot);
    }
    std::vector<int> slots() {
        const std::lock_guard lock(mutex_);
        return slots_;
    }

private:
    std::function<void(int)> body_;
    std::mutex mutex_;
    std::vector<int> slots_;
};

TEST(WorkerPool, HelpersWorkInSlotsOfTheirOwnAndCloseWaitsForThem) {
    WorkerPool& pool = new_pool(8);
    Counter inside;
    Gate release;
    std::atomic<int> left{0};
    FunctionJob job([&](int) {
        inside.add();
        release.wait();
        ++left;
    });
    OpenJob open(pool, job, 3);
    // Every helper is in its work at once: none waits for another to end.
    inside.wait_for(3);
    release.open();
    open.close();
    EXPECT_EQ(left.load(), 3);  // none still inside once close returned
    EXPECT_EQ(open.helpers(), 3);
    EXPECT_EQ(pool.threads(), 3);
    const std::vector<int> slots = job.slots();
    EXPECT_EQ(std::set<int>(slots.begin(), slots.end()), (std::set<int>{0, 1, 2}));
}

TEST(WorkerPool, ThreadsAreKeptInTheirSlotsFromJobToJob) {
    WorkerPool& pool = new_pool(8);
    std::mutex mutex;
    std::vector<std::pair<std::thread::id, int>> seen;
    const auto record = [&](int slot) {
        const std::lock_guard lock(mutex);
        seen.emplace_back(std::this_thread::get_id(), slot);
    };
    for (int round = 0; round < 3; ++round) {
        FunctionJob job(record);
        OpenJob open(pool, job, 4);
        open.close();
        EXPECT_EQ(open.helpers(), 4);  // the threads left idle are given at once
    }
    EXPECT_EQ(pool.threads(), 4);
    ASSERT_EQ(seen.size(), 12U);
    for (const auto& [thread, slot] : seen) {
        for (const auto& [other_thread, other_slot] : seen) {
            EXPECT_EQ(thread == other_thread, slot == other_slot);
        }
    }
}

TEST(WorkerPool, GrowsToTheLargestRequestAndNoFurther) {
    WorkerPool& pool = new_pool(5);
    for (const int helpers : {2, 1, 4, 9, 3}) {
        FunctionJob job([](int) {});
        OpenJob open(pool, job, helpers);
        open.close();
    }
    EXPECT_EQ(pool.threads(), 5);  // 9 wanted, 5 at most
}

// The pool has as many threads as the largest job wanted, shared by the
// jobs open at once: here two jobs of two helpers each on four threads,
// every helper staying until all four are in.
TEST(WorkerPool, SeveralJobsOpenAtOnce) {
    WorkerPool& pool = new_pool(8);
    {
        FunctionJob warm_up([](int) {});
        OpenJob open(pool, warm_up, 4);
    }
    Counter inside;
    const auto stay = [&](int) {
        inside.add();
        inside.wait_for(4);
    };
    FunctionJob first(stay);
    FunctionJob second(stay);
    OpenJob open(pool, first, 2);
    std::thread other([&] {
        OpenJob open_other(pool, second, 2);
        open_other.close();
        EXPECT_EQ(open_other.helpers(), 2);
    });
    open.close();
    other.join();
    EXPECT_EQ(open.helpers(), 2);
    EXPECT_EQ(pool.threads(), 4);
}

TEST(WorkerPool, AJobClosedBeforeAnyHelperJoined) {
    WorkerPool& pool = new_pool(1);
    Gate release;
    Counter busy;
    FunctionJob holding([&](int) {
        busy.add();
        release.wait();
    });
    OpenJob held(pool, holding, 1);
    busy.wait_for(1);
    // The one thread is busy and no other may start.
    bool ran = false;
    FunctionJob never([&](int) { ran = true; });
    {
        OpenJob open(pool, never, 3);
        open.close();
        EXPECT_EQ(open.helpers(), 0);
    }
    release.open();
    held.close();
    EXPECT_FALSE(ran);
    EXPECT_EQ(pool.threads(), 1);
}

// Three threads busy in one job; a second job wanting two gets none at
// once, and two of the three as they leave the first: each thread, as it
// leaves, joins in the same step or goes idle, so that once the first job
// is closed the second has all the helpers it will get.
TEST(WorkerPool, HelpersJoinLateUpToTheNumberWanted) {
    WorkerPool& pool = new_pool(3);
    Gate release;
    Counter busy;
    FunctionJob holding([&](int) {
        busy.add();
        release.wait();
    });
    OpenJob held(pool, holding, 3);
    busy.wait_for(3);
    Gate finish;
    Counter ran;
    FunctionJob late([&](int) {
        ran.add();
        finish.wait();
    });
    OpenJob open(pool, late, 2);
    EXPECT_EQ(open.helpers(), 0);  // nobody free yet
    release.open();
    held.close();
    EXPECT_EQ(open.helpers(), 2);
    ran.wait_for(2);
    finish.open();
    open.close();
    EXPECT_EQ(open.helpers(), 2);
    EXPECT_EQ(ran.count(), 2);
}

// A helper that leaves has nothing more to do for its job, and neither
// would one that joined after it: the job takes no more, though it wanted
// three. The thread is seen idle once a one-helper job gets it at once.
TEST(WorkerPool, NoHelperJoinsOnceOneHasLeft) {
    WorkerPool& pool = new_pool(1);
    Counter ran;
    FunctionJob job([&](int) { ran.add(); });
    OpenJob open(pool, job, 3);
    for (int got = 0; got == 0;) {
        FunctionJob probe([](int) {});
        OpenJob probing(pool, probe, 1);
        got = probing.helpers();
    }
    EXPECT_EQ(open.helpers(), 1);
    open.close();
    EXPECT_EQ(ran.count(), 1);
}

// Rows claimed by the helpers of an outer job; one row is long and opens
// a job of its own, which the helpers join once they run out of rows. Its
// last unit waits for such a helper: without one it would never end.
TEST(WorkerPool, HelpersOutOfRowsJoinTheJobOfALongRow) {
    constexpr int threads = 3;
    constexpr int rows = 40;
    WorkerPool& pool = new_pool(threads);
    std::atomic<int> next_row{0};
    std::atomic<int> rows_done{0};
    Counter inner_helpers;
    std::atomic<int> inner_units{0};
    FunctionJob inner([&](int) {
        inner_helpers.add();
        ++inner_units;
    });
    const auto long_row = [&] {
        OpenJob open(pool, inner, threads);
        inner_helpers.wait_for(1);
        open.close();
        EXPECT_GE(open.helpers(), 1);
    };
    const auto claim_rows = [&] {
        for (int row; (row = next_row.fetch_add(1)) < rows;) {
            if (row == 0) {
                long_row();
            }
            ++rows_done;
        }
    };
    FunctionJob outer([&](int) { claim_rows(); });
    OpenJob open(pool, outer, threads);
    claim_rows();
    open.wait_helping();
    EXPECT_EQ(rows_done.load(), rows);
    EXPECT_GE(inner_units.load(), 1);
}

// The owner of a job, done with its own share, helps another job while its
// helper is still busy; the other job's owner lets that helper go only once
// someone helped it, so an owner that only waited would wait for ever.
TEST(WorkerPool, AnOwnerHelpsOtherJobsWhileItWaits) {
    WorkerPool& pool = new_pool(1);
    Gate release;
    Counter busy;
    FunctionJob holding([&](int) {
        busy.add();
        release.wait();
    });
    OpenJob held(pool, holding, 1);
    busy.wait_for(1);

    Counter helped;
    FunctionJob other([&](int) { helped.add(); });
    std::thread other_owner([&] {
        OpenJob open(pool, other, 1);
        helped.wait_for(1);
        release.open();
        open.close();
        EXPECT_EQ(open.helpers(), 1);
    });
    held.wait_helping();
    other_owner.join();
    const std::vector<int> slots = other.slots();
    ASSERT_EQ(slots.size(), 1U);
    EXPECT_GE(slots[0], most_pool_threads);  // a guest's slot, not a pool thread's
    EXPECT_LT(slots[0], pool_slots);
}

// Jobs within jobs, each helper opening one of its own on a pool too small
// for all of them: every job ends, each owner doing what no helper took.
TEST(WorkerPool, NestedJobsOnAFullPoolEnd) {
    constexpr int threads = 3;
    WorkerPool& pool = new_pool(threads);
    std::atomic<int> units{0};
    std::function<void(int)> level;
    // Each level's units are claimed by its owner and its helpers; a unit
    // of a level above the last opens the next level.
    const auto run_level = [&](int depth) {
        std::atomic<int> next{0};
        const auto claim = [&] {
            for (int unit; (unit = next.fetch_add(1)) < 4;) {
                ++units;
                if (depth < 3) {
                    level(depth + 1);
                }
            }
        };
        FunctionJob job([&](int) { claim(); });
        OpenJob open(pool, job, threads);
        claim();
        open.wait_helping();
    };
    level = run_level;
    level(1);
    EXPECT_EQ(units.load(), 4 + 16 + 64);
}

// A thread start that fails from the (allowed + 1)-th on.
std::atomic<int> starts_allowed{0};
bool start_some(void* (*entry)(void*), void* argument, std::size_t stack_bytes) {
    if (starts_allowed.fetch_sub(1) <= 0) {
        return false;
    }
    return start_detached_thread(entry, argument, stack_bytes);
}

TEST(WorkerPool, ThreadsThatCannotStartMeanFewerHelpers) {
    struct StartCase {
        int allowed;
        int helpers;  // that take part in a job wanting 4
    };
    for (const StartCase c : {StartCase{0, 0}, StartCase{2, 2}}) {
        starts_allowed = c.allowed;
        WorkerPool& pool = new_pool(8, start_some);
        std::atomic<int> ran{0};
        FunctionJob job([&](int) { ++ran; });
        for (int round = 0; round < 2; ++round) {
            OpenJob open(pool, job, 4);
            open.close();
            EXPECT_LE(open.helpers(), c.helpers);
        }
        EXPECT_EQ(pool.threads(), c.helpers) << c.allowed << " allowed";
        // The threads that did start were given to the first job at once.
        EXPECT_GE(ran.load(), c.helpers);
    }
}

TEST(WorkerPool, AJobWantingNoHelpersTouchesNoThread) {
    WorkerPool& pool = new_pool(8);
    FunctionJob job([](int) { ADD_FAILURE() << "no helper was wanted"; });
    OpenJob open(pool, job, 0);
    open.wait_helping();
    EXPECT_EQ(open.helpers(), 0);
    EXPECT_EQ(pool.threads(), 0);
}

}  // namespace
}  // namespace chiasm
