#include <bit>
#include <cstdint>

#include <gtest/gtest.h>

#include "likelihood/likelihood.h"

namespace chiasm {
namespace {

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
constexpr double later_values[] = {0.52970022, 0.93043649, 0.38350207, 0.65391898,
                                   0.066842236, 0.72266042, 0.67114937};

TEST(UniformGenerator, FirstDrawsOfFreshGeneratorAreBitExact) {
    UniformGenerator g;
    for (const FirstDraw& expected : first_draws) {
        const float u = next_uniform(g);
        EXPECT_EQ(g.output_word, expected.output_word);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(u), expected.bits);
    }
}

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
        EXPECT_NEAR(u, expected, 5e-9 * (expected < 0.1 ? 0.1 : 1.0));
        // The value is the output word scaled by 2^-31, rounded once to single.
        EXPECT_EQ(u, static_cast<float>(static_cast<double>(g.output_word) * 0x1p-31));
    }
}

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
    const float ceiling = std::bit_cast<float>(0x3F7FFFFEU);
    for (int i = 0; i < 200000; ++i) {
        const float u = next_uniform(g);
        ASSERT_GE(u, 0x1p-31f);
        ASSERT_LE(u, ceiling);
    }
}

}  // namespace
}  // namespace chiasm
