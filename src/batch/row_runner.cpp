#include "batch/row_runner.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <thread>

#include "likelihood/estimate.h"

namespace chiasm::batch {

namespace {

// Steps in which an estimate's share of its row moves on the line.
constexpr std::uint64_t shares_per_estimate = 40;

// An estimate's rearrangements drawn, as the share of the row, passed on
// at each fortieth: the estimate tells them far more often than a redraw.
class MarkShare final : public WorkProgress {
public:
    MarkShare(Progress& progress, double work) : progress_(progress), work_(work) {}
    bool advanced(std::uint64_t done, std::uint64_t total) override {
        const std::uint64_t step = std::max<std::uint64_t>(1, total / shares_per_estimate);
        if (done >= told_ + step || (done == total && told_ < total)) {
            told_ = done;
            progress_.row_share(static_cast<double>(done) / static_cast<double>(total), work_);
        }
        return true;
    }

private:
    Progress& progress_;
    double work_;
    std::uint64_t told_ = 0;  // the count last passed on
};

// An exact count's arrangements settled, told a few times a second.
class CountShare final : public WorkProgress {
public:
    CountShare(Progress& progress, double work) : progress_(progress), work_(work) {}
    bool advanced(std::uint64_t done, std::uint64_t total) override {
        progress_.row_share(static_cast<double>(done) / static_cast<double>(total), work_);
        return true;
    }

private:
    Progress& progress_;
    double work_;
};

bool runs_side_by_side(const ChiasmRow& row) {
    return row.method == Method::closed ||
           (row.method == Method::estimate &&
            static_cast<double>(row.r) * row.chiasm.s <= side_by_side_draws);
}

RowResult compute_alone(const ChiasmRow& row, const ComputeSettings& settings, Progress& progress) {
    MarkShare marks(progress, row_work(row));
    CountShare counted(progress, row_work(row));
    RowResult result = compute_row(
        row, settings, row.method == Method::exact ? static_cast<WorkProgress*>(&counted) : &marks);
    progress.row_done(row_work(row));
    return result;
}

// Rows first..last-1 on up to `cores` threads, one core each. A thread
// that finds no memory for a row stops, leaving its memory to the others;
// such rows, and any left when every thread stopped, are computed again
// alone afterwards, which gives the same bytes.
void compute_group(const std::vector<ChiasmRow>& rows, std::size_t first, std::size_t last,
                   const ComputeSettings& settings, int cores, Progress& progress,
                   std::vector<RowResult>& results) {
    ComputeSettings one_core = settings;
    one_core.threads = 1;
    std::vector<unsigned char> computed(last - first, 0);
    std::atomic<std::size_t> next{first};
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < last;) {
            try {
                results[i - first] = compute_row(rows[i], one_core, nullptr);
            } catch (const std::bad_alloc&) {
                return;
            }
            if (results[i - first].status == RowStatus::out_of_memory) {
                return;
            }
            computed[i - first] = 1;
            progress.row_done(row_work(rows[i]));
        }
    };
    std::vector<std::thread> crew;
    const auto wanted = std::min<std::size_t>(static_cast<std::size_t>(cores), last - first);
    // Room for every handle first, so that a thread that cannot start (no
    // thread or no memory for it) leaves the started ones joinable.
    try {
        crew.reserve(wanted);
    } catch (const std::bad_alloc&) {
        // no room: no thread starts, and the calling one does all the work
    }
    for (std::size_t t = 1; t < std::min(wanted, crew.capacity()); ++t) {
        try {
            crew.emplace_back(work);
        } catch (const std::exception&) {  // std::system_error or std::bad_alloc
            break;                         // fewer threads compute the same rows
        }
    }
    work();
    for (std::thread& thread : crew) {
        thread.join();
    }
    for (std::size_t i = first; i < last; ++i) {
        if (computed[i - first] == 0) {
            results[i - first] = compute_alone(rows[i], settings, progress);
        }
    }
}

}  // namespace

double row_work(const ChiasmRow& row) {
    switch (row.method) {
    case Method::estimate:
        return static_cast<double>(row.r);
    case Method::exact:
        return static_cast<double>(row.arrangements);
    case Method::closed:
        return 0.0;
    }
    return 0.0;
}

bool run_rows(const std::vector<ChiasmRow>& rows, const ComputeSettings& settings, int cores,
              Progress& progress, const RowSink& sink) {
    cores = std::max(1, cores);
    const std::size_t group_limit = rows_per_core_in_group * static_cast<std::size_t>(cores);
    std::vector<RowResult> results;
    std::size_t i = 0;
    while (i < rows.size()) {
        if (!runs_side_by_side(rows[i]) || cores == 1) {
            if (!sink(i, compute_alone(rows[i], settings, progress))) {
                return false;
            }
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < rows.size() && end - i < group_limit && runs_side_by_side(rows[end])) {
            ++end;
        }
        results.assign(end - i, RowResult{});
        compute_group(rows, i, end, settings, cores, progress, results);
        for (std::size_t k = i; k < end; ++k) {
            if (!sink(k, results[k - i])) {
                return false;
            }
        }
        i = end;
    }
    return true;
}

}  // namespace chiasm::batch
