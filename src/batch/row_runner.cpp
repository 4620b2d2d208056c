#include "batch/row_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>

#include "runtime/worker_pool.h"

namespace chiasm::batch {

namespace {

// One row's counts passed on to the progress line as they come.
class RowReport {
public:
    explicit RowReport(Progress& progress) : progress_(progress) {}
    RowReport(const RowReport&) = delete;
    RowReport& operator=(const RowReport&) = delete;
    ~RowReport() { progress_.row_done(told_, total_); }

    bool told(std::uint64_t done, std::uint64_t total) {
        if (!begun_) {
            begun_ = true;
            total_ = static_cast<double>(total);
            progress_.row_begins(total_);
        } else if (done == 0 && static_cast<double>(total) != total_) {
            // The estimate after an exact count given up: its own units.
            progress_.row_restarts(told_, total_, static_cast<double>(total));
            told_ = 0.0;
            total_ = static_cast<double>(total);
        }
        const auto now = static_cast<double>(done);
        progress_.row_advanced(now - told_);
        told_ = now;
        return true;  // nothing here stops a row
    }

private:
    Progress& progress_;
    bool begun_ = false;
    double told_ = 0.0;
    double total_ = 0.0;
};

// Computes one row; never throws: a shortage of memory anywhere is the
// row's status.
void compute(const BatchRow& row, Progress& progress, RowOutcome& outcome) noexcept {
    if (row.failure) {
        return;  // set apart: nothing to compute
    }
    const auto start = std::chrono::steady_clock::now();
    try {
        if (progress.shown()) {
            RowReport report(progress);
            outcome.answer = calculate(row.request, [&](std::uint64_t done, std::uint64_t total) {
                return report.told(done, total);
            });
        } else {
            outcome.answer = calculate(row.request);
        }
    } catch (...) {
        // Only std::bad_alloc can come (calculate throws nothing): of the
        // callback's std::function, which holds two references.
        outcome.answer.faults.clear();
        outcome.answer.result = Result{};
        outcome.answer.result.status = Status::out_of_memory;
    }
    outcome.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The group as a pool job: every thread claims the next row until none is
// left. A thread whose row found no memory claims no more, leaving its
// memory to the others; the rows it left are computed afterwards.
class RowsJob final : public PoolJob {
public:
    RowsJob(const std::vector<BatchRow>& rows, Progress& progress,
            std::vector<RowOutcome>& outcomes)
        : rows_(rows), progress_(progress), outcomes_(outcomes) {}

    void work(int /*slot*/) override { run(); }

    void run() {
        for (std::size_t i; (i = next_.fetch_add(1)) < rows_.size();) {
            compute(rows_[i], progress_, outcomes_[i]);
            if (outcomes_[i].answer.result.status == Status::out_of_memory) {
                return;
            }
        }
    }

    // Rows from here on were never claimed.
    std::size_t claimed() const { return std::min(next_.load(), rows_.size()); }

private:
    const std::vector<BatchRow>& rows_;
    Progress& progress_;
    std::vector<RowOutcome>& outcomes_;
    std::atomic<std::size_t> next_{0};
};

}  // namespace

void run_rows(const std::vector<BatchRow>& rows, int threads, Progress& progress,
              std::vector<RowOutcome>& outcomes) {
    outcomes.assign(rows.size(), RowOutcome{});
    if (rows.empty()) {
        return;
    }
    RowsJob job(rows, progress, outcomes);
    {
        const auto helpers = static_cast<int>(std::min<std::size_t>(
            static_cast<std::size_t>(std::max(threads, 1) - 1), rows.size() - 1));
        OpenJob open(job, helpers);
        job.run();
        open.wait_helping();
    }
    const std::size_t claimed = job.claimed();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i >= claimed || outcomes[i].answer.result.status == Status::out_of_memory) {
            // Every row gets its own outcome: with --keep-going the rows
            // after one that finds no memory again are written too.
            compute(rows[i], progress, outcomes[i]);
        }
    }
}

}  // namespace chiasm::batch
