// P's margin by the dialogue's rule and its interval around it: directly,
// and on random requests through calculate.
#include "calculation/chiastic_probability.h"

#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "calculation/binomial_upper_tail.h"
#include "chiasm/calculation.h"

namespace chiasm {
namespace {

TEST(ChiasticProbability, MarginAtTheUpperNeighbourWhileItIsBelowOne) {
    const ChiasticProbability p = chiastic_probability(20, 3, 0.341, 0.01, {0.3, 0.4});
    EXPECT_EQ(p.P, binomial_upper_tail(20, 3, 0.341));
    EXPECT_EQ(p.margin, binomial_upper_tail(20, 3, 0.351) - p.P);
    EXPECT_EQ(p.interval.low, binomial_upper_tail(20, 3, 0.3));
    EXPECT_EQ(p.interval.high, binomial_upper_tail(20, 3, 0.4));
}

TEST(ChiasticProbability, MarginAtTheLowerNeighbourWhereTheUpperIsOne) {
    const ChiasticProbability p = chiastic_probability(20, 15, 0.9, 0.1, {0.8, 0.95});
    EXPECT_EQ(p.margin, p.P - binomial_upper_tail(20, 15, 0.8));
}

// L = 1/2 with margin 1/2: L + e = 1 and L - e = 0, neither inside (0, 1).
TEST(ChiasticProbability, MarginOverAllOfZeroToOneWhereNeitherNeighbourIs) {
    const ChiasticProbability low = chiastic_probability(10, 8, 0.5, 0.5, {0.1, 0.9});
    EXPECT_LT(low.P, 0.5);
    EXPECT_EQ(low.margin, 1.0 - low.P);
    const ChiasticProbability high = chiastic_probability(10, 2, 0.5, 0.5, {0.1, 0.9});
    EXPECT_GT(high.P, 0.5);
    EXPECT_EQ(high.margin, high.P);
    // Beyond the opportunities P is 0 for every L: no change at all.
    EXPECT_EQ(chiastic_probability(10, 11, 0.5, 0.5, {0.1, 0.9}).margin, 0.0);
}

// M above N: no chance at all, whatever L, its margin and its interval,
// through calculate by every method and for P alone. The dialogue's one
// minus the terms below M is a rounding error there, even below zero.
TEST(ChiasticProbability, MAboveNIsZeroWithAnIntervalOfZero) {
    for (const double L : {0.0, 1e-300, 0.341, 0.5, 1.0 - 1e-16, 1.0}) {
        const ChiasticProbability p = chiastic_probability(20, 21, L, 0.01, {0.0, 1.0});
        EXPECT_EQ(p.P, 0.0) << L;
        EXPECT_EQ(p.margin, 0.0) << L;
        EXPECT_EQ(p.interval.low, 0.0) << L;
        EXPECT_EQ(p.interval.high, 0.0) << L;
    }
    for (const Method method : {Method::estimate, Method::exact, Method::closed}) {
        Request request;
        request.chiastic = method == Method::closed ? std::vector<std::int64_t>{2, 2, 2}
                                                    : std::vector<std::int64_t>{2, 2, 3};
        if (method != Method::closed) {
            request.nonchiastic = {2};
        }
        request.method = method;
        if (method == Method::estimate) {
            request.r = 10000;
        }
        request.threads = 1;
        for (const std::int64_t N : {1, 2, 20, 2147483646}) {
            request.N = N;
            request.M = N + 1;
            const Answer answer = calculate(request);
            ASSERT_TRUE(answer.ok()) << answer.faults.front().sentence;
            const Result& r = answer.result;
            EXPECT_TRUE(r.has_P);
            EXPECT_EQ(r.P, 0.0) << N;
            EXPECT_EQ(r.P_margin, 0.0) << N;
            EXPECT_EQ(r.P_interval.low, 0.0) << N;
            EXPECT_EQ(r.P_interval.high, 0.0) << N;
        }
    }
    const TailAnswer alone = chiastic_likelihood(0.341, 20, 21);
    ASSERT_TRUE(alone.faults.empty());
    EXPECT_EQ(alone.P, 0.0);
}

TEST(ChiasticProbability, ExactLHasNoMarginAndIsItsOwnInterval) {
    const ChiasticProbability p =
        chiastic_probability(2147483647, 700000000, 0.326, 0.0, {0.326, 0.326});
    EXPECT_EQ(p.margin, 0.0);
    EXPECT_EQ(p.interval.low, p.P);
    EXPECT_EQ(p.interval.high, p.P);
}

// Random requests of every method, with random N, M and confidence: every
// value a probability, each inside its own interval.
TEST(ChiasticProbability, EveryValueInsideItsIntervalOnRandomRequests) {
    std::mt19937_64 random(20240611);
    const auto uniform = [&](std::int64_t least, std::int64_t most) {
        return std::uniform_int_distribution<std::int64_t>(least, most)(random);
    };
    for (int i = 0; i < 300; ++i) {
        Request request;
        request.chiastic.resize(static_cast<std::size_t>(uniform(1, 5)));
        request.nonchiastic.resize(static_cast<std::size_t>(uniform(0, 2)));
        for (auto* counts : {&request.chiastic, &request.nonchiastic}) {
            for (std::int64_t& count : *counts) {
                count = uniform(2, i % 3 == 0 ? 2 : 5);
            }
        }
        request.method = uniform(0, 1) == 0 ? Method::automatic : Method::estimate;
        request.exact_limit = 20000;
        request.r = uniform(1, i % 5 == 0 ? 3 : 3000);
        request.seed = uniform(min_seed, max_seed);
        request.threads = 1;
        const auto N = static_cast<std::int64_t>(
            std::exp(std::uniform_real_distribution<double>(0.0, std::log(2147483647.0))(random)));
        request.N = std::max<std::int64_t>(1, N);
        request.M = uniform(1, *request.N + 1);
        request.confidence = std::uniform_real_distribution<double>(1e-6, 1.0 - 1e-9)(random);
        const Answer answer = calculate(request);
        ASSERT_TRUE(answer.ok()) << answer.faults.front().sentence;
        const Result& r = answer.result;
        ASSERT_EQ(r.status, Status::done);
        EXPECT_LE(0.0, r.L_interval.low);
        EXPECT_LE(r.L_interval.low, r.L);
        EXPECT_LE(r.L, r.L_interval.high);
        EXPECT_LE(r.L_interval.high, 1.0);
        EXPECT_LE(0.0, r.P_interval.low) << i;
        EXPECT_LE(r.P_interval.low, r.P) << i;
        EXPECT_LE(r.P, r.P_interval.high) << i;
        EXPECT_LE(r.P_interval.high, 1.0) << i;
        EXPECT_GE(r.P_margin, 0.0);
        EXPECT_LE(r.P_margin, 1.0);
    }
}

}  // namespace
}  // namespace chiasm
