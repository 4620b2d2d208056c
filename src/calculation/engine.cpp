// Today's estimate writes the dialogue's progress display and cannot be
// stopped, and today's exact count tells its progress without a way to
// stop. The estimate is therefore run in slices of about 30 ms from one
// generator: the draws are one stream and each rearrangement takes the
// same s of them, so the slices count what one run counts, to the bit,
// and between two slices the progress is told and may stop the work. The
// exact count cannot be stopped: a request to stop is heeded when it ends.
#include "calculation/engine.h"

#include <algorithm>
#include <chrono>
#include <string_view>

#include "console/text_output.h"
#include "likelihood/estimate.h"
#include "likelihood/exact_count.h"
#include "likelihood/generator.h"
#include "likelihood/usable_cpus.h"

namespace chiasm {

namespace {

class NoDisplay final : public TextOutput {
public:
    void write_line(std::string_view) override {}
    void write_text(std::string_view) override {}
};

// Long beside the estimate's probe and the waking of its threads (under
// 1 ms), short beside the 0.1 s within which a stop must be heeded.
constexpr double slice_seconds = 30e-3;
constexpr std::int64_t first_slice = 256;
// Below 2^31 - 1 by a margin: a slice never meets the top of the range.
constexpr std::int64_t largest_slice = std::int64_t{1} << 30;

// The next slice's size, from how long the last one took: about
// slice_seconds, growing at most sixteenfold at a time (a short slice
// decides alone, so the next one may share and go faster than its rate
// says) and shrinking at most fourfold.
std::int64_t next_slice(std::int64_t slice, double seconds) {
    const double wanted = seconds > 0.0 ? static_cast<double>(slice) * slice_seconds / seconds
                                        : static_cast<double>(slice) * 16.0;
    const double bounded =
        std::clamp(wanted, static_cast<double>(slice) / 4.0, static_cast<double>(slice) * 16.0);
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(bounded), 1, largest_slice);
}

class SettledCount final : public CountProgress {
public:
    SettledCount(EngineProgress& progress, std::uint64_t total)
        : progress_(progress), total_(total) {}
    void settled(std::uint64_t arrangements) override {
        // Asked to stop at the end, the count is done all the same.
        if (!progress_.advanced(arrangements, total_) && arrangements < total_) {
            stop_asked_ = true;
        }
    }
    bool stop_asked() const { return stop_asked_; }

private:
    EngineProgress& progress_;
    std::uint64_t total_;
    bool stop_asked_ = false;
};

}  // namespace

EngineCount run_estimate(const Chiasm& chiasm, std::int32_t r, std::int64_t seed, int threads,
                         bool depths, EngineProgress& progress) {
    EngineCount count;
    UniformGenerator generator;
    generator.seed_word = static_cast<std::int32_t>(-seed);
    EstimateOptions options;
    options.threads = threads;
    options.histogram = depths;
    if (depths) {
        count.depths.assign(static_cast<std::size_t>(chiasm.search_depth), 0);
    }
    NoDisplay display;
    const auto total = static_cast<std::uint64_t>(r);
    std::int64_t slice = first_slice;
    for (std::int64_t done = 0; done < r;) {
        const auto size = static_cast<std::int32_t>(std::min<std::int64_t>(slice, r - done));
        const auto start = std::chrono::steady_clock::now();
        const ReorderingEstimate part =
            estimate_reordering_likelihood(chiasm, size, generator, display, options);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (part.status == EstimateStatus::out_of_memory) {
            count.status = EngineStatus::out_of_memory;
            return count;
        }
        done += size;
        count.reached += static_cast<std::uint64_t>(part.reached);
        count.threads = std::max(count.threads, part.threads);
        for (std::size_t k = 1; k <= count.depths.size(); ++k) {
            count.depths[k - 1] += static_cast<std::uint64_t>(part.histogram.exactly[k]);
        }
        if (done < r && !progress.advanced(static_cast<std::uint64_t>(done), total)) {
            count.status = EngineStatus::cancelled;
            return count;
        }
        slice = next_slice(slice, seconds);
    }
    count.of = total;
    progress.advanced(total, total);
    return count;
}

EngineCount run_exact(const Chiasm& chiasm, int threads, EngineProgress& progress) {
    EngineCount count;
    const ArrangementCount arrangements = distinct_arrangements(chiasm);
    SettledCount settled(progress, arrangements.exact);
    ExactOptions options;
    options.threads = threads;
    const ExactLikelihood exact = count_reordering_likelihood(chiasm, &settled, options);
    count.threads = exact.threads;
    if (exact.status != ExactStatus::done) {
        // too_many cannot come: the request's check needs the number to fit.
        count.status = EngineStatus::out_of_memory;
        return count;
    }
    if (settled.stop_asked()) {
        count.status = EngineStatus::cancelled;
        return count;
    }
    count.reached = exact.reached;
    count.of = exact.arrangements;
    return count;
}

int usable_cpus() {
    // Read once: finding them reads the control group's files, and every
    // request's check needs them for the default exact limit, a million
    // times over for a table of a million rows.
    static const int cpus = usable_cpu_count();
    return cpus;
}

}  // namespace chiasm
