// The estimate as other programs run it inside their own process: a cap on
// r, a progress that ends the program by throwing while worker
// threads are busy, worker threads with small stacks, and the thread count
// taken from the CPUs the process may use.
#include <sched.h>

#include <cstdint>

#include <gtest/gtest.h>

#include "likelihood/likelihood.h"
#include "likelihood_fixtures.h"

namespace chiasm {
namespace {

using testing::Estimated;
using testing::estimated;
using testing::expect_same;
using testing::GivenChiasm;

TEST(EstimateInProcess, CapRunsAsManyRearrangementsAsItAllows) {
    const GivenChiasm road({2, 2, 3, 2});
    const Chiasm chiasm = road.searched_for(3);
    EstimateOptions capped{SearchMethod::fast, 1};
    capped.rearrangement_cap = 40;

    const Estimated under_cap = estimated(chiasm, 1000, capped);
    EXPECT_EQ(under_cap.estimate.rearrangements, 40);
    expect_same(under_cap, estimated(chiasm, 40, EstimateOptions{SearchMethod::fast, 1}));
    expect_same(estimated(chiasm, 7, capped), estimated(chiasm, 7, EstimateOptions{}));
    EXPECT_EQ(estimated(chiasm, 1000, EstimateOptions{}).estimate.rearrangements, 1000);
}

// Throws once the count reaches `failing_count`, as the program end does in
// an in-process run when a mark of the display cannot be written.
class FailingProgress final : public WorkProgress {
public:
    explicit FailingProgress(std::uint64_t failing_count) : failing_count_(failing_count) {}
    bool advanced(std::uint64_t done, std::uint64_t) override {
        if (done >= failing_count_) {
            throw ProgramEnded{};
        }
        return true;
    }
    struct ProgramEnded {};

private:
    std::uint64_t failing_count_;
};

TEST(EstimateInProcess, EndedFromTheProgressWhileWorkersRun) {
    const GivenChiasm road({2, 2, 3, 2});
    const Chiasm chiasm = road.searched_for(3);
    const EstimateOptions four_threads{SearchMethod::fast, 4};
    // Before the first draw, early among the chunks, and near the end.
    for (const std::uint64_t failing_count : {0, 50000, 390000}) {
        UniformGenerator generator;
        FailingProgress progress(failing_count);
        EXPECT_THROW(
            estimate_reordering_likelihood(chiasm, 400000, generator, &progress, four_threads),
            FailingProgress::ProgramEnded)
            << "count " << failing_count;
    }
    // A worker left running would touch the freed state of its estimate,
    // and one left unjoined ends the process; a fresh estimate runs as ever.
    expect_same(estimated(chiasm, 400000, four_threads),
                estimated(chiasm, 400000, EstimateOptions{SearchMethod::fast, 1}));
}

// A library caller's threads may get small stacks: no worker keeps its
// working storage there, and the deepest searches still fit.
TEST(EstimateInProcess, WorkersWithSmallStacks) {
    const GivenChiasm deep(std::vector<int>(50, 4));
    const Chiasm chiasm = deep.searched_for(12);
    EstimateOptions small_stacks{SearchMethod::fast, 4};
    small_stacks.worker_stack_bytes = std::size_t{64} * 1024;
    const Estimated small = estimated(chiasm, 2000, small_stacks);
    EXPECT_EQ(small.estimate.threads, 4);
    expect_same(small, estimated(chiasm, 2000, EstimateOptions{SearchMethod::fast, 1}));

    const GivenChiasm reuse(std::vector<int>(20, 4));
    const Chiasm duplicated = reuse.searched_for(20, 10);
    expect_same(estimated(duplicated, 4000, small_stacks),
                estimated(duplicated, 4000, EstimateOptions{SearchMethod::fast, 1}));
}

// Narrows this thread's affinity mask for the test's length.
class AffinityNarrowed {
public:
    AffinityNarrowed() {
        saved_ok_ = sched_getaffinity(0, sizeof saved_, &saved_) == 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (saved_ok_ && CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        narrowed_ = saved_ok_ && sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~AffinityNarrowed() {
        if (narrowed_) {
            sched_setaffinity(0, sizeof saved_, &saved_);
        }
    }
    bool narrowed() const { return narrowed_; }

private:
    cpu_set_t saved_{};
    bool saved_ok_ = false;
    bool narrowed_ = false;
};

TEST(EstimateInProcess, OneThreadPerCpuTheProcessMayUse) {
    const GivenChiasm road({2, 2, 3, 2});
    const Chiasm chiasm = road.searched_for(3);
    const Estimated everywhere = estimated(chiasm, 200000, EstimateOptions{});
    Estimated narrowed;
    {
        AffinityNarrowed one_cpu;
        ASSERT_TRUE(one_cpu.narrowed());
        narrowed = estimated(chiasm, 200000, EstimateOptions{});
    }
    EXPECT_EQ(narrowed.estimate.threads, 1);
    expect_same(narrowed, everywhere);
}

}  // namespace
}  // namespace chiasm
