// The depth distribution's trial: the rule at its limit, the trial's runs
// on a clock of the test's own, and the real clock's timer.
#include "web/distribution_cost.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace chiasm::web {
namespace {

TEST(DistributionCost, OnUpToItsLimitOffPastIt) {
    const double without = 0.003;
    EXPECT_TRUE(distribution_advised({64, distribution_cost_limit * without, without}));
    EXPECT_FALSE(distribution_advised(
        {64, std::nextafter(distribution_cost_limit * without, 1.0), without}));
    EXPECT_TRUE(distribution_advised({64, without, without}));
    EXPECT_EQ(distribution_cost({64, 0.006, 0.003}), 2.0);
}

// Seconds proportional to r, each run told.
struct FakeClock {
    double with_each = 1e-4;  // seconds a rearrangement with the distribution
    double without_each = 3e-5;
    int fail_at = -1;  // the run that finds no memory
    std::vector<Request> runs;

    EstimateTimer timer() {
        return [this](const Request& run) -> std::optional<double> {
            runs.push_back(run);
            if (static_cast<int>(runs.size()) - 1 == fail_at) {
                return std::nullopt;
            }
            const double each = run.depth_distribution ? with_each : without_each;
            return each * static_cast<double>(*run.r);
        };
    }
};

Request road() {
    Request description;
    description.chiastic = {2, 2, 3};
    description.nonchiastic = {2};
    description.d = 1;
    description.N = 20;  // not the trial's
    description.M = 3;
    description.threads = 4;
    return description;
}

TEST(DistributionCost, RearrangementsGrowUntilTheRunWithItTakesItsTime) {
    FakeClock clock;
    clock.with_each = probe_seconds / 32;  // 32 take probe_seconds exactly, 16 half of it
    const std::optional<ProbeTimes> times = probe_distribution_cost(road(), clock.timer());
    ASSERT_TRUE(times);
    EXPECT_EQ(times->r, 32);
    EXPECT_EQ(times->with_distribution, probe_seconds);
    EXPECT_DOUBLE_EQ(times->without, 32 * 3e-5);
    std::string order;
    for (const Request& run : clock.runs) {
        order += run.depth_distribution ? "+" : "-";
        order += std::to_string(*run.r) + " ";
        // The description alone, as the page computes it.
        EXPECT_EQ(run.chiastic, road().chiastic);
        EXPECT_EQ(run.nonchiastic, road().nonchiastic);
        EXPECT_EQ(run.d, 1);
        EXPECT_EQ(run.method, Method::estimate);
        EXPECT_EQ(run.threads, 1);
        EXPECT_FALSE(run.N);
        EXPECT_FALSE(run.M);
        EXPECT_TRUE(check(run).faults.empty());
    }
    EXPECT_EQ(order, "-1 +1 -2 +2 -4 +4 -8 +8 -16 +16 -32 +32 -32 +32 ");
}

TEST(DistributionCost, TheFasterOfEachPair) {
    FakeClock clock;
    EstimateTimer slow_first = [&, timer = clock.timer()](const Request& run) {
        const std::optional<double> seconds = timer(run);
        // The first pair at r = 32 held up.
        const bool first = clock.runs.size() == 11 || clock.runs.size() == 12;
        return first ? std::optional<double>(*seconds * 3) : seconds;
    };
    const std::optional<ProbeTimes> times = probe_distribution_cost(road(), slow_first);
    ASSERT_TRUE(times);
    EXPECT_DOUBLE_EQ(times->with_distribution, 32 * 1e-4);
    EXPECT_DOUBLE_EQ(times->without, 32 * 3e-5);
}

TEST(DistributionCost, NoMoreRearrangementsThanItsMost) {
    FakeClock clock;
    clock.with_each = 1e-12;
    const std::optional<ProbeTimes> times = probe_distribution_cost(road(), clock.timer());
    ASSERT_TRUE(times);
    EXPECT_EQ(times->r, probe_most_rearrangements);
    EXPECT_EQ(*clock.runs.back().r, probe_most_rearrangements);
}

TEST(DistributionCost, NothingWhereARunFindsNoMemory) {
    for (const int fail_at : {0, 1, 10, 11, 12, 13}) {
        FakeClock clock;
        clock.fail_at = fail_at;
        EXPECT_FALSE(probe_distribution_cost(road(), clock.timer())) << fail_at;
        EXPECT_EQ(static_cast<int>(clock.runs.size()), fail_at + 1);
    }
}

TEST(DistributionCost, OneTrialADescription) {
    FakeClock clock;
    DistributionAdvisor advisor(clock.timer());
    Request description = road();
    ASSERT_TRUE(advisor.probe(description));
    const std::size_t runs = clock.runs.size();
    description.N = 100;  // not part of the description
    advisor.probe(description);
    EXPECT_EQ(clock.runs.size(), runs);
    Request no_d = road();
    no_d.d = 0;
    Request no_nonchiastic = road();
    no_nonchiastic.nonchiastic = {};
    Request other_counts = road();
    other_counts.chiastic = {2, 3, 3};
    for (const Request& other : {no_d, no_nonchiastic, other_counts, road()}) {
        const std::size_t before = clock.runs.size();
        advisor.probe(other);
        EXPECT_GT(clock.runs.size(), before);
    }
}

// The real clock times the calculation itself, and a run that computes
// nothing gives no time. (What the distribution costs on the real clock
// is measured by make web-bench, not asserted: a busy machine moves it.)
TEST(DistributionCost, TheRealClockTimesTheCalculation) {
    Request estimate = road();
    estimate.method = Method::estimate;
    estimate.r = 2000;
    estimate.threads = 1;
    const std::optional<double> seconds = timed_estimate(estimate);
    ASSERT_TRUE(seconds);
    EXPECT_GT(*seconds, 0.0);
    estimate.r = 0;  // refused: nothing computed
    EXPECT_FALSE(timed_estimate(estimate));
}

}  // namespace
}  // namespace chiasm::web
