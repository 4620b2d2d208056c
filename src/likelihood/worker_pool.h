// The worker threads of a run: started when an estimate first shares its
// work and kept, asleep, for the estimates after it, so that each one does
// not pay for starting its threads again. Internal to the likelihood
// library.
//
// The threads are never joined: the program ends by _exit, and an
// in-process caller by exit, with them asleep between jobs. While a job
// runs, the calling thread cannot leave it before every worker that took
// part has, however it leaves (a failure report that ends the program from
// the calling thread unwinds through it in in-process runs).
#pragma once

#include <cstddef>

#include "likelihood/decision_workspace.h"
#include "likelihood/storage.h"

namespace chiasm {

// What the workers of one job do. A worker's workspace stays with it from
// job to job: null until the worker first asks for one, and again null
// after a request that found no memory.
class PoolJob {
public:
    virtual void work(Storage<DecisionWorkspace>& workspace) = 0;

protected:
    ~PoolJob() = default;
};

// Runs `job` on up to `workers` pool threads beside the calling one, which
// is left to do its own share. Threads missing from the pool are started,
// with stacks of `stack_bytes` (0: the platform's default); those that
// cannot be started leave their share to the others. One job at a time: while
// another estimate holds the pool, this one gets no workers.
class PoolRun {
public:
    PoolRun(PoolJob& job, int workers, std::size_t stack_bytes);
    PoolRun(const PoolRun&) = delete;
    PoolRun& operator=(const PoolRun&) = delete;
    // Waits until every worker that took part has left the job.
    ~PoolRun();

    int workers() const { return seated_; }

private:
    int seated_ = 0;
};

// Threads the pool has started in this process.
int pool_threads();

}  // namespace chiasm
