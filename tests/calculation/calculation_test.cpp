// The results of calculate: the dialogue's numbers for the road case, the
// exact count, the closed form, automatic's choice, the depth distribution
// only when asked, and the estimate counted as one run of the likelihood
// library counts it.
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "chiasm/calculation.h"
#include "console/console.h"
#include "likelihood/chiasm.h"
#include "likelihood/estimate.h"
#include "likelihood/generator.h"

namespace chiasm {
namespace {

Request road(Method method = Method::estimate) {
    Request request;
    request.chiastic = {2, 2, 3};
    request.nonchiastic = {2};
    request.method = method;
    if (method == Method::estimate) {
        request.r = 10000;
    }
    return request;
}

Result computed(const Request& request) {
    const Answer answer = calculate(request);
    EXPECT_TRUE(answer.ok()) << answer.faults.front().sentence;
    EXPECT_EQ(answer.result.status, Status::done);
    return answer.result;
}

// The 18 characters the dialogue shows a value in.
std::string shown(double value) {
    const std::array<char, 18> field = format_result_number(value);
    return std::string(field.data(), field.size());
}

// The likelihood library's own estimate on one thread, from the generator
// at `seed`.
ReorderingEstimate one_run(const Request& request, bool histogram) {
    Appearances appearances{};
    std::size_t e = 1;
    for (const auto* counts : {&request.chiastic, &request.nonchiastic}) {
        for (const std::int64_t count : *counts) {
            appearances[e++] = static_cast<std::int32_t>(count);
        }
    }
    Chiasm chiasm;
    EXPECT_TRUE(build_chiasm(static_cast<std::int32_t>(request.chiastic.size()),
                             static_cast<std::int32_t>(request.nonchiastic.size()), appearances,
                             chiasm));
    set_duplicate_levels(chiasm, static_cast<std::int32_t>(request.d));
    UniformGenerator generator;
    generator.seed_word = static_cast<std::int32_t>(-request.seed);
    EstimateOptions options;
    options.threads = 1;
    options.histogram = histogram;
    return estimate_reordering_likelihood(chiasm, static_cast<std::int32_t>(*request.r), generator,
                                          nullptr, options);
}

// The dialogue's first calculation of a run: "Reordering likelihood L
// =0.3410000000000000" and "Margin of error (+ or -) =0.0058395205282626"
// in tests/transcripts/road.out.
TEST(Calculate, RoadEstimateIsTheDialoguesFirstCalculation) {
    for (const std::int64_t threads : {0, 1, 4}) {
        Request request = road();
        request.threads = threads;
        const Result result = computed(request);
        EXPECT_EQ(result.method, Method::estimate);
        EXPECT_EQ(result.K, 3410U);
        EXPECT_EQ(result.r, 10000U);
        EXPECT_EQ(result.L, 0.341);
        EXPECT_EQ(result.L_margin, 0.005839520528262573);
        EXPECT_EQ(shown(result.L), "0.3410000000000000");
        EXPECT_EQ(shown(result.L_margin), "0.0058395205282626");
        EXPECT_FALSE(result.L_fraction.has_value());
        EXPECT_EQ(result.s, 9);
        EXPECT_EQ(result.target_levels, 3);
        EXPECT_EQ(result.search_depth, 4);
        EXPECT_TRUE(result.depth_distribution.empty());
        EXPECT_FALSE(result.has_P);
        EXPECT_GE(result.threads, 1);
        EXPECT_LT(result.L_interval.low, result.L);
        EXPECT_GT(result.L_interval.high, result.L);
    }
}

// Through the API, with its progress told and on the threads it chooses,
// the counts are those of the library's own run on one thread with no
// progress, depth by depth.
TEST(Calculate, EstimateCountsAsOneRun) {
    struct Given {
        std::vector<std::int64_t> chiastic;
        std::vector<std::int64_t> nonchiastic;
        std::int64_t r;
        std::int64_t d;
        std::int64_t seed;
    };
    const Given given[] = {
        {{2, 2, 3}, {2}, 1000000, 0, 1},
        {{2, 2, 3}, {2}, 300000, 0, 7},
        {{4, 4, 4, 4, 4, 4}, {3, 2}, 200000, 2, 2147483646},
        {{2}, {}, 3000000, 0, 5},  // every rearrangement settles the answer
    };
    for (const Given& g : given) {
        for (const bool histogram : {false, true}) {
            Request request;
            request.chiastic = g.chiastic;
            request.nonchiastic = g.nonchiastic;
            request.r = g.r;
            request.d = g.d;
            request.seed = g.seed;
            request.method = Method::estimate;
            request.depth_distribution = histogram;
            const Result result = computed(request);
            const ReorderingEstimate expected = one_run(request, histogram);
            EXPECT_EQ(result.K, static_cast<std::uint64_t>(expected.reached)) << g.r;
            EXPECT_EQ(result.L, expected.result.likelihood);
            EXPECT_EQ(result.L_margin, expected.result.margin);
            ASSERT_EQ(result.depth_distribution.size(),
                      histogram ? static_cast<std::size_t>(result.search_depth) : 0U);
            for (std::size_t k = 1; k <= result.depth_distribution.size(); ++k) {
                EXPECT_EQ(result.depth_distribution[k - 1],
                          static_cast<std::uint64_t>(expected.histogram.exactly[k]))
                    << "H(" << k << ")";
            }
        }
    }
}

TEST(Calculate, SeedsStartDifferentStreams) {
    Request request = road();
    request.seed = 2;
    const Result second = computed(request);
    EXPECT_NE(second.K, 3410U);
    EXPECT_EQ(second.K, static_cast<std::uint64_t>(one_run(request, false).reached));
}

TEST(Calculate, DepthDistributionOnlyWhenAsked) {
    Request request = road();
    request.depth_distribution = true;
    const Result result = computed(request);
    ASSERT_EQ(result.depth_distribution.size(), 4U);
    const std::vector<std::uint64_t>& H = result.depth_distribution;
    EXPECT_EQ(std::accumulate(H.begin(), H.end(), std::uint64_t{0}), 10000U);
    // Depths 3 and 4 reach the target of 3 levels.
    EXPECT_EQ(H[2] + H[3], result.K);
    EXPECT_EQ(result.K, 3410U);

    Request exact = road(Method::exact);
    exact.depth_distribution = true;
    EXPECT_TRUE(computed(exact).depth_distribution.empty());
}

TEST(Calculate, ExactCountOfTheRoadCase) {
    for (const std::int64_t threads : {0, 1, 3}) {
        Request request = road(Method::exact);
        request.threads = threads;
        const Result result = computed(request);
        EXPECT_EQ(result.method, Method::exact);
        EXPECT_EQ(result.K, 435U);
        EXPECT_EQ(result.r, 1260U);
        ASSERT_TRUE(result.L_fraction.has_value());
        EXPECT_EQ(result.L_fraction->numerator, 29U);
        EXPECT_EQ(result.L_fraction->denominator, 84U);
        EXPECT_EQ(result.L, 29.0 / 84.0);
        EXPECT_EQ(result.L_margin, 0.0);
        EXPECT_EQ(result.L_interval.low, result.L);
        EXPECT_EQ(result.L_interval.high, result.L);
    }
}

TEST(Calculate, ClosedFormOfASimpleChiasm) {
    Request request;
    request.chiastic = {2, 2, 2, 2};
    request.method = Method::closed;
    const Result result = computed(request);
    EXPECT_EQ(result.method, Method::closed);
    // 1 / (1 x 3 x 5 x 7), divided step by step: chiasm-batch's "simple four".
    EXPECT_EQ(result.L, 0.009523809523809523);
    EXPECT_EQ(result.L_margin, 0.0);
    EXPECT_EQ(result.K, 0U);
    EXPECT_EQ(result.r, 0U);
    EXPECT_FALSE(result.L_fraction.has_value());
    EXPECT_EQ(result.L_interval.low, result.L);
    EXPECT_EQ(result.L_interval.high, result.L);
    EXPECT_EQ(result.threads, 1);
}

// The p-value: (K + 1) / (r + 1) for an estimate, so never 0 where no
// rearrangement reached the target; L itself where L is exact.
TEST(Calculate, PValueByMethod) {
    const Result road_estimate = computed(road());
    EXPECT_EQ(road_estimate.p_value, 3411.0 / 10001.0);

    // Ten elements of two as an estimate: L = 1 / 654729075, so 100
    // rearrangements reach the target none of the time.
    Request rare;
    rare.chiastic = std::vector<std::int64_t>(10, 2);
    rare.method = Method::estimate;
    rare.r = 100;
    const Result none = computed(rare);
    ASSERT_EQ(none.K, 0U);
    EXPECT_EQ(none.L, 0.0);
    EXPECT_EQ(none.p_value, 1.0 / 101.0);

    const Result exact = computed(road(Method::exact));
    EXPECT_EQ(exact.p_value, 29.0 / 84.0);

    rare.method = Method::closed;
    rare.r.reset();
    const Result closed = computed(rare);
    EXPECT_EQ(closed.p_value, closed.L);
    EXPECT_DOUBLE_EQ(closed.p_value, 1.0 / 654729075.0);
}

TEST(Calculate, AutomaticChoosesClosedThenExactThenEstimate) {
    Request simple;
    simple.chiastic = {2, 2, 2, 2};
    simple.r = 500;  // not needed, and not drawn
    EXPECT_EQ(computed(simple).method, Method::closed);

    Request road_case = road(Method::automatic);
    const Result exact = computed(road_case);
    EXPECT_EQ(exact.method, Method::exact);
    EXPECT_EQ(exact.r, 1260U);

    road_case.exact_limit = 1259;
    road_case.r = 10000;
    const Result estimate = computed(road_case);
    EXPECT_EQ(estimate.method, Method::estimate);
    EXPECT_EQ(estimate.K, 3410U);
}

TEST(Calculate, PBesideTheDialoguesRecurrence) {
    Request request = road();
    request.N = 20;
    request.M = 3;
    const Result result = computed(request);
    ASSERT_TRUE(result.has_P);
    // The dialogue shows 0.9851524166484554 and 0.0018272593326835: where
    // its recurrence has nothing to lose, the tail agrees.
    EXPECT_NEAR(result.P, 0.9851524166484554, 2e-16);
    EXPECT_NEAR(result.P_margin, 0.0018272593326835, 1e-16);
    EXPECT_LT(result.P_interval.low, result.P);
    EXPECT_GT(result.P_interval.high, result.P);
}

TEST(Calculate, PIsZeroBeyondTheOpportunities) {
    Request request = road();
    request.N = 3;
    request.M = 4;
    const Result result = computed(request);
    EXPECT_EQ(result.P, 0.0);
    EXPECT_EQ(result.P_margin, 0.0);
    EXPECT_EQ(result.P_interval.low, 0.0);
    EXPECT_EQ(result.P_interval.high, 0.0);
}

// One rearrangement of a one-element chiasm always reaches its level: L = 1
// with margin 1, so that neither neighbour of L is a probability. The
// margin is then the larger change of P over [0, 1], here all of it.
TEST(Calculate, PMarginWhereNeitherNeighbourIsAProbability) {
    Request request;
    request.chiastic = {2};
    request.r = 1;
    request.method = Method::estimate;
    request.N = 5;
    request.M = 2;
    const Result result = computed(request);
    EXPECT_EQ(result.L, 1.0);
    EXPECT_EQ(result.L_margin, 1.0);
    EXPECT_EQ(result.P, 1.0);
    EXPECT_EQ(result.P_margin, 1.0);
}

// P alone is the calculation's P for the same L, N and M.
TEST(ChiasticLikelihood, IsTheCalculationsP) {
    for (const auto& [N, M] : {std::pair{20, 3}, std::pair{3, 4}, std::pair{1, 1}}) {
        Request request = road();
        request.N = N;
        request.M = M;
        const Result result = computed(request);
        const TailAnswer alone = chiastic_likelihood(result.L, N, M);
        ASSERT_TRUE(alone.ok());
        EXPECT_EQ(alone.P, result.P) << N << " " << M;
    }
}

TEST(ChiasticLikelihood, FaultsByField) {
    struct Case {
        double L;
        std::int64_t N, M;
        Field field;
        std::string_view sentence;
    };
    const Case cases[] = {
        {1.5, 20, 3, Field::L, "1.5 is not between 0 and 1 (L is a probability)"},
        {-0.0001, 20, 3, Field::L, "-0.0001 is not between 0 and 1 (L is a probability)"},
        {std::nan(""), 20, 3, Field::L, "not a number (L is a probability, 0 to 1)"},
        {0.5, 0, 3, Field::N, "0 is below 1"},
        {0.5, 20, 2147483648, Field::M,
         "2147483648 is above 2147483647 (N and M are signed 32-bit counts)"},
    };
    for (const Case& c : cases) {
        const TailAnswer answer = chiastic_likelihood(c.L, c.N, c.M);
        ASSERT_EQ(answer.faults.size(), 1u) << c.sentence;
        EXPECT_EQ(answer.faults[0].field, c.field);
        EXPECT_EQ(answer.faults[0].sentence, c.sentence);
    }
    EXPECT_EQ(field_name(Field::L), "L");
    // The ends of [0, 1] are probabilities.
    EXPECT_TRUE(chiastic_likelihood(0.0, 5, 1).ok());
    EXPECT_EQ(chiastic_likelihood(0.0, 5, 1).P, 0.0);
    EXPECT_TRUE(chiastic_likelihood(1.0, 5, 5).ok());
    EXPECT_EQ(chiastic_likelihood(1.0, 5, 5).P, 1.0);
}

// 2 2 / 30 31 (s = 65) has about 4.7e23 distinct arrangements, which the
// count settles in about a second: all but 124 of them hold two nested
// levels. Its K, r and fraction are past 2^64, given in full; L rounds to 1
// (1 - 2.6e-22), progress is scaled into 64 bits.
TEST(ExactCount, PastSixtyFourBitsInLowestTerms) {
    Request request;
    request.chiastic = {2, 2};
    request.nonchiastic = {30, 31};
    request.method = Method::exact;
    std::uint64_t last_done = 0, last_total = 0;
    const Answer answer = calculate(request, [&](std::uint64_t done, std::uint64_t total) {
        last_done = done;
        last_total = total;
        return true;
    });
    ASSERT_TRUE(answer.ok());
    const Result& result = answer.result;
    ASSERT_EQ(result.status, Status::done);
    EXPECT_EQ(decimal_text(result.K), "472670418431912950529156");
    EXPECT_EQ(decimal_text(result.r), "472670418431912950529280");
    ASSERT_TRUE(result.L_fraction.has_value());
    EXPECT_EQ(decimal_text(result.L_fraction->numerator), "3811858213160588310719");
    EXPECT_EQ(decimal_text(result.L_fraction->denominator), "3811858213160588310720");
    EXPECT_EQ(result.L, 1.0);
    EXPECT_EQ(result.p_value, 1.0);
    EXPECT_EQ(last_done, last_total);
    EXPECT_EQ(last_total, progress_units(result.r, result.r).second);
    EXPECT_GT(last_total, std::uint64_t{1} << 63);  // 4.7e23 / 2^16
}

TEST(Version, IsTheProjects) {
    EXPECT_EQ(version(), CHIASM_PROJECT_VERSION);
    EXPECT_EQ(version(), CHIASM_VERSION_STRING);
    EXPECT_EQ(std::string(version()), std::to_string(CHIASM_VERSION_MAJOR) + "." +
                                          std::to_string(CHIASM_VERSION_MINOR) + "." +
                                          std::to_string(CHIASM_VERSION_PATCH));
}

}  // namespace
}  // namespace chiasm
