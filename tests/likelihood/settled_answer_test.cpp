// Settled answers: which descriptions the counts alone decide, proven
// against the reference search on their rearrangements, and the estimate of
// them, which builds no rearrangement, against the reference estimate:
// the same result, progress told and generator state for every r.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "likelihood/likelihood.h"
#include "likelihood/settled_answer.h"
#include "likelihood_fixtures.h"

namespace chiasm {
namespace {

using testing::GivenChiasm;

struct SettledCase {
    std::vector<int> counts;
    int n;  // the first n elements chiastic
    int d;
    SettledAnswer expected;
};

const SettledCase settled_cases[] = {
    {{2}, 1, 0, SettledAnswer::always},           {{200}, 1, 0, SettledAnswer::always},
    {{200}, 1, 99, SettledAnswer::always},     // one element nests 100 deep
    {{7}, 1, 2, SettledAnswer::always},        // an odd count: 3 levels
    {{5, 9, 3}, 1, 0, SettledAnswer::always},  // T = 1 with other elements
    {{4, 4}, 1, 2, SettledAnswer::depends},    // T = 3 of 4 pairs
    {{2, 2, 3, 2}, 3, 0, SettledAnswer::depends}, {{2, 2}, 2, 0, SettledAnswer::depends},
    {{4, 4}, 2, 2, SettledAnswer::depends},  // T = 4, every pair used
};

TEST(SettledAnswer, SaysWhatTheReferenceFindsOnEveryRearrangement) {
    std::uint64_t seed = 1;
    for (const SettledCase& c : settled_cases) {
        const GivenChiasm given(c.counts);
        const Chiasm chiasm = given.searched_for(c.n, c.d);
        EXPECT_EQ(settled_answer(chiasm), c.expected) << "n " << c.n << " d " << c.d;
        UniformGenerator g;
        g.seed_word = -static_cast<std::int32_t>(++seed);
        LabelSequence x;
        RemainingCountTable table;
        int reached = 0;
        constexpr int rearrangements = 200;
        for (int i = 0; i < rearrangements; ++i) {
            rearrange(chiasm.labels, chiasm.appearances, chiasm.s, chiasm.elements, g, x, table);
            LevelPositions positions;
            ElementFlags flags;
            positions.entry[2 * static_cast<std::size_t>(chiasm.search_depth) + 1] = chiasm.s + 1;
            reached +=
                deepest_level(x, table, chiasm.elements, chiasm.search_depth, chiasm.reuse_elements,
                              positions, flags) >= chiasm.target_levels;
        }
        if (c.expected == SettledAnswer::always) {
            EXPECT_EQ(reached, rearrangements) << "n " << c.n << " d " << c.d;
        } else if (c.expected == SettledAnswer::depends) {
            // Each of these has both kinds of rearrangement.
            EXPECT_GT(reached, 0) << "n " << c.n << " d " << c.d;
            EXPECT_LT(reached, rearrangements) << "n " << c.n << " d " << c.d;
        }
    }
}

// A target beyond the counts' pairs: no caller in the dialogue asks for it,
// but a library caller may.
TEST(SettledAnswer, NeverBeyondThePairsTheCountsAllow) {
    const GivenChiasm given(std::vector<int>{3, 3, 2});
    Chiasm chiasm = given.searched_for(3, 0);
    chiasm.target_levels = chiasm.pair_capacity + 1;
    chiasm.search_depth = chiasm.target_levels;
    EXPECT_EQ(settled_answer(chiasm), SettledAnswer::never);
}

TEST(SettledAnswer, EstimateSkipsTheWorkAndKeepsEveryByte) {
    struct RunCase {
        std::vector<int> counts;
        int n;
        int d;
    };
    const RunCase runs[] = {{{200}, 1, 0}, {{200}, 1, 60}, {{2}, 1, 0}, {{5, 9, 3}, 1, 0}};
    for (const RunCase& c : runs) {
        const GivenChiasm given(c.counts);
        const Chiasm chiasm = given.searched_for(c.n, c.d);
        for (const std::int32_t r : {1, 7, 39, 40, 41, 79, 100, 1601, 5000}) {
            UniformGenerator reference_generator;
            const ReorderingEstimate reference = testing::estimate_of(
                chiasm, r, reference_generator, EstimateOptions{SearchMethod::reference, 1});
            for (const int threads : {1, 0}) {
                UniformGenerator g;
                const ReorderingEstimate fast = testing::estimate_of(
                    chiasm, r, g, EstimateOptions{SearchMethod::fast, threads});
                EXPECT_EQ(fast.result.likelihood, reference.result.likelihood) << "r " << r;
                EXPECT_EQ(fast.result.margin, reference.result.margin) << "r " << r;
                EXPECT_EQ(fast.reached, reference.reached) << "r " << r;
                EXPECT_EQ(fast.threads, 1) << "r " << r;
                EXPECT_EQ(g.seed_word, reference_generator.seed_word) << "r " << r;
                EXPECT_EQ(g.output_word, reference_generator.output_word) << "r " << r;
                EXPECT_EQ(g.shuffle_table, reference_generator.shuffle_table) << "r " << r;
            }
        }
    }
}

}  // namespace
}  // namespace chiasm
