/*
 * Pins the uniform generator to one exact stream of numbers, then holds the other routes to that
 * stream. The first tests compare words, single-precision bits and seed words of a fresh generator
 * with fixed figures, so that a change of one bit shows. Later ones run generators side by side:
 * the fast draw, the advance and an explicit start must all agree with what next_uniform gives.
 */
#include <bit>
#include <cstdint>
#include <utility>

#include <gtest/gtest.h>

#include "likelihood/likelihood.h"

namespace chiasm {
namespace {

// The two fields describe one draw: 893351816 times 2^-31 is about 0.416, whose single-precision
// bits are 0x3ED4FDDE.
struct FirstDraw {
    std::int32_t output_word;
    std::uint32_t bits;
};

// The first three draws of a fresh generator, given fully.
constexpr FirstDraw first_draws[] = {
    {893351816, 0x3ED4FDDE},
    {197493099, 0x3DBC5817},
    {1624379149, 0x3F41A41E},
};

// Draws four to ten, to eight significant digits.
constexpr double later_values[] = {0.52970022,  0.93043649, 0.38350207, 0.65391898,
                                   0.066842236, 0.72266042, 0.67114937};

TEST(UniformGenerator, FirstDrawsOfFreshGeneratorAreBitExact) {
    UniformGenerator g;
    for (const FirstDraw& expected : first_draws) {
        const float u = next_uniform(g);
        EXPECT_EQ(g.output_word, expected.output_word);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(u), expected.bits);
    }
}

// The seed word moves apart from the output word (530511967 against 893351816 after one draw), so
// the drawn values alone would not pin it.
TEST(UniformGenerator, SeedWordAfterFirstAndThirdDraw) {
    UniformGenerator g;
    next_uniform(g);
    EXPECT_EQ(g.seed_word, 530511967);
    next_uniform(g);
    next_uniform(g);
    EXPECT_EQ(g.seed_word, 1551901393);
}

TEST(UniformGenerator, FourthToTenthValues) {
    UniformGenerator g;
    for (int i = 0; i < 3; ++i) {
        next_uniform(g);
    }
    for (double expected : later_values) {
        const float u = next_uniform(g);
        // Half a unit of the last digit given: 5e-9 for eight decimals, 5e-10 for 0.066842236,
        // which has nine.
        EXPECT_NEAR(u, expected, 5e-9 * (expected < 0.1 ? 0.1 : 1.0));
        // The value is the output word scaled by 2^-31, rounded once to single.
        EXPECT_EQ(u, static_cast<float>(static_cast<double>(g.output_word) * 0x1p-31));
    }
}

// A positive seed word does not by itself mark a generator as started: while the shuffle table is
// still fresh, 12345 gives the default stream.
TEST(UniformGenerator, SeedWordsZeroMinusOneAndPositiveGiveOneStream) {
    for (std::int32_t seed : {0, -1, 1, 12345, 2147483646}) {
        UniformGenerator fresh;
        UniformGenerator seeded;
        seeded.seed_word = seed;
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(next_uniform(seeded)),
                      std::bit_cast<std::uint32_t>(next_uniform(fresh)))
                << "seed " << seed << " draw " << i;
        }
    }
}

TEST(UniformGenerator, ValuesStayInsideTheOpenInterval) {
    UniformGenerator g;
    // This is 1 - 2^-23. The largest word, 2147483646, times 2^-31 would round to 1.0 in single
    // precision, and a draw of 1.0 would make 1 + u * a pick a place past the last.
    const float ceiling = std::bit_cast<float>(0x3F7FFFFEU);
    for (int i = 0; i < 200000; ++i) {
        const float u = next_uniform(g);
        ASSERT_GE(u, 0x1p-31f);
        ASSERT_LE(u, ceiling);
    }
}

TEST(FastGenerator, DrawsAndAdvanceMatchTheReferenceStream) {
    UniformGenerator reference;
    UniformGenerator fast;
    UniformGenerator advanced;
    for (int i = 0; i < 300000; ++i) {
        ASSERT_EQ(next_uniform(reference), fast_next_uniform(fast)) << "draw " << i;
    }
    // One call must leave the state that 300000 single draws leave, in all three fields, or the
    // draws after it would differ.
    advance_uniform(advanced, 300000);
    EXPECT_EQ(advanced.seed_word, reference.seed_word);
    EXPECT_EQ(advanced.output_word, reference.output_word);
    EXPECT_EQ(advanced.shuffle_table, reference.shuffle_table);
}

TEST(FastGenerator, MersenneStepEqualsSchrageStepAcrossTheRange) {
    // Schrage's steps, written out as the reference here.
    const auto schrage = [](std::int32_t x) {
        // As 2147483647 = 16807 * 127773 + 2836, splitting x by 127773 keeps both products within
        // 32 bits. For x = 127773, k is 1 and the difference -2836, which becomes 2147480811.
        const std::int32_t k = x / 127773;
        x = 16807 * (x - k * 127773) - 2836 * k;
        return x < 0 ? x + 2147483647 : x;
    };
    // The counter has 64 bits because the last addition of 9973 passes the largest 32-bit value.
    for (std::int64_t x = 1; x < 2147483647; x += 9973) {
        ASSERT_EQ(fast_congruential_step(static_cast<std::int32_t>(x)),
                  schrage(static_cast<std::int32_t>(x)));
    }
    // The ends of the range, the places where k goes from 0 to 1, and both sides of 2^30.
    for (std::int32_t x : {1, 127772, 127773, 127774, 2147483646, 1073741823, 1073741824}) {
        EXPECT_EQ(fast_congruential_step(x), schrage(x)) << x;
    }
}

TEST(StartedGenerator, GoesOnAsTheUnstartedStream) {
    for (const std::int32_t seed_word : {-1, -7, 0, 5}) {
        UniformGenerator unstarted;
        unstarted.seed_word = seed_word;
        UniformGenerator started = unstarted;
        EXPECT_FALSE(started_state(started));
        start_uniform(started);
        EXPECT_TRUE(started_state(started));
        const UniformGenerator once = started;
        start_uniform(started);  // a started one is left as it is
        EXPECT_EQ(started.shuffle_table, once.shuffle_table);
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(next_uniform(started), next_uniform(unstarted)) << seed_word << " " << i;
        }
    }
}

TEST(StartedGenerator, EveryWordIsHeldToTheStepsRange) {
    UniformGenerator g;
    start_uniform(g);
    ASSERT_TRUE(started_state(g));
    // 1 and 2^31 - 2 are words the steps give; 0 and 2^31 - 1 are not.
    const std::pair<std::int32_t, bool> words[] = {
        {1, true}, {2147483646, true}, {0, false}, {-1, false}, {2147483647, false}};
    for (const auto& [word, held] : words) {
        // Place 0 is the seed word, 1 to 32 are table entries and 33 is the output word; a single
        // bad word anywhere must be enough to refuse the state.
        for (std::size_t at = 0; at < 34; ++at) {
            UniformGenerator changed = g;
            (at == 0    ? changed.seed_word
             : at == 33 ? changed.output_word
                        : changed.shuffle_table[at]) = word;
            EXPECT_EQ(started_state(changed), held) << at << " " << word;
        }
    }
}

}  // namespace
}  // namespace chiasm
