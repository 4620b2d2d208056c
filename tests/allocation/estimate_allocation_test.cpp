// The estimate when memory runs out: without the calling thread's working
// storage no progress is told and nothing drawn; without a worker's, or the
// shared state of the parallel engine, the bytes are those of one thread.
#include <vector>

#include <gtest/gtest.h>

#include "failing_allocator.h"
#include "likelihood/decision_workspace.h"
#include "likelihood/likelihood.h"
#include "likelihood/rearrangement.h"
#include "likelihood_fixtures.h"
#include "recording_progress.h"

namespace chiasm {
namespace {

using testing::LargeAllocationsFail;
using testing::RecordingProgress;

// The sizes of what an estimate allocates: a decision workspace per
// thread, or the reference's tables; the parallel engine's shared state
// lies between 16 KiB and both.
constexpr std::size_t workspace_size = sizeof(DecisionWorkspace);
constexpr std::size_t table_size = sizeof(RemainingCountTable);
constexpr std::size_t shared_state_floor = std::size_t{16} * 1024;
static_assert(workspace_size > 4 * table_size);

struct Outcome {
    ReorderingEstimate estimate;
    RecordingProgress progress;
    UniformGenerator generator;
};

Outcome run(const Chiasm& chiasm, std::int32_t r, const EstimateOptions& options) {
    Outcome o;
    o.estimate = estimate_reordering_likelihood(chiasm, r, o.generator, &o.progress, options);
    return o;
}

TEST(EstimateAllocation, NoWorkingStorageMeansNothingToldOrDrawn) {
    const testing::GivenChiasm road({2, 2, 3, 2});
    const Chiasm chiasm = road.searched_for(3);
    for (const SearchMethod method : {SearchMethod::fast, SearchMethod::reference}) {
        Outcome o;
        {
            const LargeAllocationsFail fail(table_size);
            o = run(chiasm, 20000, EstimateOptions{method, 4});
            EXPECT_EQ(fail.refused(), 1);
        }
        EXPECT_EQ(o.estimate.status, EstimateStatus::out_of_memory);
        EXPECT_EQ(o.progress.calls, 0U);
        EXPECT_EQ(o.generator.seed_word, UniformGenerator{}.seed_word);
        EXPECT_EQ(o.generator.output_word, 0);
    }
}

TEST(EstimateAllocation, WorkersWithoutStorageLeaveTheBytesAlone) {
    const testing::GivenChiasm road({2, 2, 3, 2});
    const Chiasm chiasm = road.searched_for(3);
    const Outcome alone = run(chiasm, 20000, EstimateOptions{SearchMethod::fast, 1});
    struct FailureCase {
        const char* what;
        std::size_t from;
        int refused;
        int threads;  // started, the calling one included
    };
    // The calling thread's workspace comes first and is granted; then the
    // engine's shared state, then each worker's workspace.
    const FailureCase cases[] = {
        {"every worker's workspace", workspace_size, 3, 4},
        {"the engine's shared state", shared_state_floor, 1, 1},
    };
    for (const FailureCase& c : cases) {
        Outcome o;
        {
            const LargeAllocationsFail fail(c.from, 1);
            o = run(chiasm, 20000, EstimateOptions{SearchMethod::fast, 4});
            EXPECT_EQ(fail.refused(), c.refused) << c.what;
        }
        EXPECT_EQ(o.estimate.threads, c.threads) << c.what;
        EXPECT_EQ(o.estimate.status, EstimateStatus::done) << c.what;
        EXPECT_EQ(o.estimate.result.likelihood, alone.estimate.result.likelihood) << c.what;
        EXPECT_EQ(o.estimate.result.margin, alone.estimate.result.margin) << c.what;
        EXPECT_TRUE(o.progress.told_whole(20000)) << c.what;
        EXPECT_EQ(o.generator.shuffle_table, alone.generator.shuffle_table) << c.what;
    }
}

}  // namespace
}  // namespace chiasm
