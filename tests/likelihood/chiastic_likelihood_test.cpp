#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "likelihood/likelihood.h"

namespace chiasm {
namespace {

TEST(IntegerPower, MultipliesInTheOrderOfTheBits) {
    const double x = 0.9;
    EXPECT_EQ(integer_power(x, 1), x);
    EXPECT_EQ(integer_power(x, 2), x * x);
    const double x2 = x * x;
    const double x4 = x2 * x2;
    EXPECT_EQ(integer_power(x, 5), (1.0 * x) * x4);
    EXPECT_EQ(integer_power(x, 6), (1.0 * x2) * x4);
    EXPECT_EQ(integer_power(2.0, 31), 2147483648.0);
    EXPECT_EQ(integer_power(0.5, 1100), 0.0);
}

struct PCase {
    std::int32_t N;
    std::int32_t M;
    double L;
    double margin_of_L;
    double P;
    double margin;
    double tolerance;  // 0: bit for bit
};

const double one_fifteenth = 1.0 / 1.0 / 3.0 / 5.0;

const PCase p_cases[] = {
    {10, 2, one_fifteenth, 0.0, 0.14009401384683184, 0.0, 0},
    {10, 1, one_fifteenth, 0.0, 0.4983881747439852, 0.0, 0},
    {5, 7, 0.3, 0.0, 1.6393136847980827e-16, 0.0, 0},
    {20, 3, 0.341, 0.005839520528262573, 0.9851524166484554, 0.0018272593326834619, 0},
    {10, 2, 0.5, 0.5, 0.9892578125, 99.0107421875, 0},
    {1100, 1, 0.5, 0.0, 1.0, 0.0, 0},
    {1100, 900, 0.5, 0.0, 1.0, 0.0, 0},
    {7, 3, 0.0, 0.0, 0.0, 0.0, 0},
    {7, 3, 1.0, 0.0, 1.0, 0.0, 0},
    {7, 7, 1.0, 0.0, 1.0, 0.0, 0},
    {7, 8, 1.0, 0.0, 0.0, 0.0, 0},
    // Only the lower neighbour lies inside.
    {3, 1, 0.9, 0.2, 0.999, 0.026, 1e-15},
};

TEST(ChiasticLikelihood, Cases) {
    for (const PCase& c : p_cases) {
        const LikelihoodResult result = chiastic_likelihood_with_margin(c.N, c.M, c.L, c.margin_of_L);
        EXPECT_EQ(result.likelihood, chiastic_likelihood(c.N, c.M, c.L));
        if (c.tolerance == 0) {
            EXPECT_EQ(result.likelihood, c.P) << c.N << " " << c.M << " " << c.L;
            EXPECT_EQ(result.margin, c.margin) << c.N << " " << c.M << " " << c.L;
        } else {
            EXPECT_NEAR(result.likelihood, c.P, c.tolerance) << c.N << " " << c.M << " " << c.L;
            EXPECT_NEAR(result.margin, c.margin, c.tolerance) << c.N << " " << c.M << " " << c.L;
        }
    }
}

TEST(ChiasticLikelihood, FirstOpportunityIsTheComplementOfThePower) {
    for (double L : {0.1, 0.341, 0.75}) {
        EXPECT_EQ(chiastic_likelihood(9, 1, L), 1.0 - integer_power(1.0 - L, 9));
    }
}

TEST(ChiasticLikelihood, HugeMEndsOnceTheTermsVanish) {
    // 2^31 - 1 steps would take seconds; the result is the whole sum.
    const double P = chiastic_likelihood(40, 2147483647, 0.25);
    EXPECT_LT(std::fabs(P), 1e-15);
    EXPECT_EQ(P, chiastic_likelihood(40, 2000, 0.25));
}

}  // namespace
}  // namespace chiasm
