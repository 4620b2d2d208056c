// The estimate on the process's pool of worker threads: kept from one
// estimate to the next instead of started for each, never started for an
// estimate too small to gain from it, and the same result whoever decides.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "likelihood/likelihood.h"
#include "likelihood_fixtures.h"
#include "runtime/usable_cpus.h"
#include "runtime/worker_pool.h"

namespace chiasm {
namespace {

using testing::Estimated;
using testing::estimated;
using testing::expect_same;
using testing::GivenChiasm;

TEST(EstimateSharing, KeptAcrossTheCalculationsOfARun) {
    const GivenChiasm road({2, 2, 3, 2});
    const Chiasm chiasm = road.searched_for(3);
    const int before = process_pool().threads();
    const Estimated first = estimated(chiasm, 50000, EstimateOptions{SearchMethod::fast, 4});
    EXPECT_EQ(first.estimate.threads, 4);
    const int started = process_pool().threads();
    EXPECT_EQ(started, std::max(before, 3));
    // Three calculations in one run, with fewer and with as many threads.
    const Estimated fewer = estimated(chiasm, 50000, EstimateOptions{SearchMethod::fast, 3}, 3);
    EXPECT_EQ(fewer.estimate.threads, 3);
    const Estimated again = estimated(chiasm, 50000, EstimateOptions{SearchMethod::fast, 4}, 3);
    EXPECT_EQ(again.estimate.threads, 4);
    EXPECT_EQ(process_pool().threads(), started);
    expect_same(again, estimated(chiasm, 50000, EstimateOptions{SearchMethod::fast, 1}, 3));
    expect_same(fewer, again);
}

TEST(EstimateSharing, NoThreadForAnEstimateTooSmallToGain) {
    const GivenChiasm road({2, 2, 3, 2});
    const Chiasm chiasm = road.searched_for(3);
    // With one rearrangement nothing is left to share after the first is
    // timed. Whether 40 or 100 are worth sharing is judged by the clock,
    // which a loaded machine or a sanitizer's slowdown may tip: only their
    // bytes are certain.
    const int before = process_pool().threads();
    const Estimated one = estimated(chiasm, 1, EstimateOptions{});
    EXPECT_EQ(one.estimate.threads, 1);
    EXPECT_EQ(process_pool().threads(), before);
    for (const std::int32_t r : {1, 40, 100}) {
        expect_same(estimated(chiasm, r, EstimateOptions{}),
                    estimated(chiasm, r, EstimateOptions{SearchMethod::fast, 1}));
    }
}

// Large estimates share their work when there is more than one CPU; the
// probe decided alone before the sharing leaves the bytes as they are, in
// both modes and for the histogram.
TEST(EstimateSharing, LargeEstimatesShareAndKeepTheirBytes) {
    const GivenChiasm road({2, 2, 3, 2});
    const GivenChiasm reuse(std::vector<int>(20, 4));
    struct Case {
        Chiasm chiasm;
        std::int32_t r;
    };
    // Road keeps its few arrangements' decisions and decides 10^5 in about
    // 12 ms, which the calling thread may finish alone before the pool's
    // threads wake on a busy machine: 10^6 takes long enough to be shared.
    const Case cases[] = {{road.searched_for(3), 1000000}, {reuse.searched_for(20, 10), 3000}};
    for (const Case& c : cases) {
        for (const bool histogram : {false, true}) {
            EstimateOptions automatic;
            automatic.histogram = histogram;
            const Estimated shared = estimated(c.chiasm, c.r, automatic, 2);
            if (usable_cpu_count() > 1) {
                EXPECT_GT(shared.estimate.threads, 1);
            }
            EstimateOptions alone{SearchMethod::fast, 1};
            alone.histogram = histogram;
            const Estimated one = estimated(c.chiasm, c.r, alone, 2);
            expect_same(shared, one);
            EXPECT_EQ(shared.estimate.histogram.exactly, one.estimate.histogram.exactly);
        }
    }
}

}  // namespace
}  // namespace chiasm
