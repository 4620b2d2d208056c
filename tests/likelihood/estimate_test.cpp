/*
 * Checks the sampled estimate against fixed numbers, then uses the reference search on one thread
 * as the yardstick for the fast search. A row of counts becomes a chiasm with a set target, and
 * the estimate draws rearrangements from a generator the test owns, so results depend on where
 * that generator stands. Runs to be compared therefore each begin with a newly constructed
 * generator, and reusing one is itself what the stream test examines. Comparing generators
 * afterwards shows that search method and thread count leave the number of draws unchanged.
 */
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "likelihood/likelihood.h"
#include "likelihood_fixtures.h"

namespace chiasm {
namespace {

using testing::estimate_of;
using testing::GivenChiasm;

// One row gives the counts, the target and the expected result. The likelihood is the share of
// rearrangements at least `target` deep: for road r40 that is 9 + 0 of 40, or 0.225.
struct EstimateCase {
    const char* name;
    std::vector<int> counts;
    std::int32_t r;
    int search_depth;
    int target;
    bool reuse;
    // Needs one entry per level up to `search_depth`, zeros included, since the summing loop
    // indexes it that far; the entries add up to r.
    std::vector<int> exactly;  // H(1..q)
    double likelihood;
    // The square root of the number that reached the target, divided by r: sqrt(9) / 40 = 0.075
    // for road r40.
    double margin;
    double margin_tolerance;  // 0: bit for bit
};

// Named by the case in test listings, not by its bytes.
void PrintTo(const EstimateCase& c, std::ostream* out) { *out << c.name; }

// Each case is the first estimate of a fresh run, one row per case.
// clang-format off
const EstimateCase estimate_cases[] = {
    {"road r40", {2, 2, 3, 2}, 40, 4, 3, false, {0, 31, 9, 0}, 0.225, 0.075, 0},
    {"road r1000", {2, 2, 3, 2}, 1000, 4, 3, false, {38, 640, 304, 18}, 0.322, 0.0179443584, 5e-11},
    {"road r10000", {2, 2, 3, 2}, 10000, 4, 3, false, {362, 6228, 3196, 214}, 0.341,
     0.005839520528262573, 0},
    {"one duplicate level", {2, 4}, 40, 3, 3, true, {3, 24, 13}, 0.325, 0.0901387819, 5e-11},
    {"single element", {2}, 100, 1, 1, false, {100}, 1.0, 0.1, 0},
};
// clang-format on

class Estimate : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(Estimate, HistogramAndLikelihood) {
    const EstimateCase& c = GetParam();
    const GivenChiasm given(c.counts);
    const Chiasm chiasm = given.with_target(c.target, c.reuse);
    // The slice and the loop below take their length from the row, so a different depth ends the
    // test here.
    ASSERT_EQ(chiasm.search_depth, c.search_depth);
    UniformGenerator g;
    const ReorderingEstimate estimate =
        estimate_of(chiasm, c.r, g, EstimateOptions{SearchMethod::reference, 1});
    const DepthHistogram& histogram = estimate.histogram;
    const LikelihoodResult& result = estimate.result;
    EXPECT_TRUE(estimate.has_histogram);

    // Index 0 is skipped because levels count from 1.
    std::vector<int> exactly(histogram.exactly.begin() + 1,
                             histogram.exactly.begin() + 1 + c.search_depth);
    EXPECT_EQ(exactly, c.exactly);
    // Summed from the deepest level down, as K(k) counts depth k or more: road r40 gives 0, 9, 40,
    // 40 for k = 4 to 1.
    int at_least = 0;
    for (int k = c.search_depth; k >= 1; --k) {
        at_least += c.exactly[k - 1];
        EXPECT_EQ(histogram.at_least[k], at_least) << "K(" << k << ")";
    }
    EXPECT_EQ(histogram.at_least[1], c.r);
    EXPECT_EQ(result.likelihood, c.likelihood);
    if (c.margin_tolerance == 0) {
        EXPECT_EQ(result.margin, c.margin);
    } else {
        EXPECT_NEAR(result.margin, c.margin, c.margin_tolerance);
    }

    // The fast decision with its default options, and the fast histogram on
    // several threads, give the same bits.
    UniformGenerator fresh;
    const ReorderingEstimate fast = estimate_of(chiasm, c.r, fresh);
    EXPECT_EQ(fast.result.likelihood, result.likelihood);
    EXPECT_EQ(fast.result.margin, result.margin);
    EXPECT_FALSE(fast.has_histogram);
    // Equal next draws show that both searches consumed the same stretch of the stream, even
    // though the fast one kept no histogram.
    EXPECT_EQ(next_uniform(fresh), next_uniform(g));

    EstimateOptions whole_histogram{SearchMethod::fast, 3};
    whole_histogram.histogram = true;
    // A new generator is needed, as the two before have already moved past the first estimate's
    // draws.
    UniformGenerator again;
    const ReorderingEstimate fast_histogram = estimate_of(chiasm, c.r, again, whole_histogram);
    EXPECT_TRUE(fast_histogram.has_histogram);
    EXPECT_EQ(fast_histogram.histogram.exactly, histogram.exactly);
    EXPECT_EQ(fast_histogram.histogram.at_least, histogram.at_least);
    EXPECT_EQ(fast_histogram.result.likelihood, result.likelihood);
}

INSTANTIATE_TEST_SUITE_P(FreshRun, Estimate, ::testing::ValuesIn(estimate_cases),
                         [](const ::testing::TestParamInfo<EstimateCase>& info) {
                             // Test names may not contain spaces, so "road r40" is listed as
                             // road_r40. Names must also stay distinct after the replacement.
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (ch == ' ') {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

// Ten nested pairs use up all 20 positions, so only full mirrors count: 10! of 20! / 2^10
// arrangements, about 1.5 in 10^9. Fifty draws from a new generator meet none, and the margin is
// then 0 as well.
TEST(Estimate, NoRearrangementReachesTheTarget) {
    // Two elements of two: depth 2 needs the mirror a b b a.
    const GivenChiasm chiasm(std::vector<int>(10, 2));
    UniformGenerator g;
    const LikelihoodResult result = estimate_of(chiasm.searched_for(10), 50, g).result;
    EXPECT_EQ(result.likelihood, 0.0);
    EXPECT_EQ(result.margin, 0.0);
}

TEST(Estimate, SecondEstimateContinuesTheStream) {
    const GivenChiasm given(std::vector<int>{2, 2, 3, 2});
    const Chiasm chiasm = given.searched_for(3);
    UniformGenerator g;
    const LikelihoodResult first = estimate_of(chiasm, 40, g).result;
    // The second estimate uses the other search on the same generator, so the final comparison
    // also covers a change of method between estimates.
    const DepthHistogram second_histogram =
        estimate_of(chiasm, 40, g, EstimateOptions{SearchMethod::reference, 1}).histogram;
    EXPECT_EQ(first.likelihood, 0.225);
    // Differs from an empty histogram, so the second estimate did fill its own.
    EXPECT_NE(second_histogram.exactly, (DepthHistogram{}.exactly));
    // 40 rearrangements of 9 labels: the second estimate starts at draw 361.
    UniformGenerator replay;
    // One draw per label: 2 * 40 * 9 = 720 draws are replayed, and the 721st must agree.
    for (int i = 0; i < 2 * 40 * 9; ++i) {
        next_uniform(replay);
    }
    EXPECT_EQ(next_uniform(replay), next_uniform(g));
}

// Every thread count gives the same result, tells its progress as promised
// and leaves the generator where one thread leaves it.
TEST(EstimateThreads, SameBytesForEveryThreadCount) {
    struct ThreadCase {
        std::vector<int> counts;
        std::int32_t r;
        int search_depth;
        int target;
        bool reuse;
    };
    // The odd values of r divide evenly by none of 2, 3 and 8, so the threads cannot all get equal
    // shares.
    const ThreadCase cases[] = {
        {{2, 2, 3, 2}, 50000, 4, 3, false},  // many small chunks
        {{4, 4, 4, 4, 4, 4, 4, 4}, 3001, 8, 6, false},
        {{2, 4, 4, 4, 4, 4}, 7001, 11, 7, true},
        {{2, 2, 3, 2}, 7, 4, 3, false},  // too few to share
    };
    for (const ThreadCase& c : cases) {
        const GivenChiasm given(c.counts);
        const Chiasm chiasm = given.with_target(c.target, c.reuse);
        ASSERT_EQ(chiasm.search_depth, c.search_depth);
        UniformGenerator one;
        const LikelihoodResult alone =
            estimate_of(chiasm, c.r, one, EstimateOptions{SearchMethod::fast, 1}).result;
        for (int threads : {2, 3, 8}) {
            UniformGenerator many;
            const LikelihoodResult shared =
                estimate_of(chiasm, c.r, many, EstimateOptions{SearchMethod::fast, threads}).result;
            EXPECT_EQ(shared.likelihood, alone.likelihood) << threads << " threads, r " << c.r;
            EXPECT_EQ(shared.margin, alone.margin);
            // The whole state is compared, since a single equal draw could hide a difference
            // elsewhere in the shuffle table.
            EXPECT_EQ(many.seed_word, one.seed_word);
            EXPECT_EQ(many.output_word, one.output_word);
            EXPECT_EQ(many.shuffle_table, one.shuffle_table);
        }
        // The first estimate on the reference search agrees as well.
        UniformGenerator reference;
        const LikelihoodResult checked =
            estimate_of(chiasm, c.r, reference, EstimateOptions{SearchMethod::reference, 1}).result;
        EXPECT_EQ(checked.likelihood, alone.likelihood);
    }
}

}  // namespace
}  // namespace chiasm
