#include <algorithm>
#include <cfloat>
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
    {7, 3, 0.0, 0.0, 0.0, 0.0, 0},
    {7, 3, 1.0, 0.0, 1.0, 0.0, 0},
    {7, 7, 1.0, 0.0, 1.0, 0.0, 0},
    {7, 8, 1.0, 0.0, 0.0, 0.0, 0},
    // Only the lower neighbour lies inside.
    {3, 1, 0.9, 0.2, 0.999, 0.026, 1e-15},
};

TEST(ChiasticLikelihood, Cases) {
    for (const PCase& c : p_cases) {
        const LikelihoodResult result =
            chiastic_likelihood_with_margin(c.N, c.M, c.L, c.margin_of_L);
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

// P where (1 - L)^N is below DBL_MIN, so that the recurrence from the first
// term has nothing to start from. Computed once by
// tools/binomial_tail_reference.py: exact rational sums for N <= 20000,
// 60-digit arithmetic from log-gamma for larger N; rounded to double.
struct TailCase {
    std::int32_t N;
    std::int32_t M;
    double L;
    double P;
};

const TailCase tail_cases[] = {
    {1100, 1, 0.5, 1},
    {1100, 500, 0.5, 0.99884499969796503},
    {1100, 550, 0.5, 0.51202582888411585},
    {1100, 600, 0.5, 0.0014097724957182138},
    {1100, 700, 0.5, 5.867944027802907e-20},
    {1100, 900, 0.5, 9.4901891216246164e-107},
    {1100, 1100, 0.5, 0},
    {1100, 1101, 0.5, 0},
    {2000, 2, 0.3, 1},
    {2000, 500, 0.3, 0.9999996939676451},
    {2000, 600, 0.3, 0.50843472035148474},
    {2000, 601, 0.3, 0.48897138136418455},
    {2000, 700, 0.3, 8.3945866400593839e-07},
    {2000, 800, 0.3, 1.2267255291553799e-21},
    {2000, 2000, 0.3, 0},
    {2000, 3000, 0.3, 0},
    {2100, 600, 0.3, 0.92730814628978819},
    {2100, 630, 0.3, 0.50823147745302233},
    {2100, 631, 0.3, 0.48923706173990161},
    {2100, 700, 0.3, 0.00051902975434005966},
    {2100, 2100, 0.3, 0},
    {2100, 2101, 0.3, 0},
    {20000, 19980, 0.999, 0.55909259164167668},
    {20000, 19990, 0.999, 0.010782653296658992},
    {20000, 20000, 0.999, 2.0406311867621007e-09},
    {1000000, 900, 0.001, 0.9993808124898681},
    {1000000, 1000, 0.001, 0.50421155516699234},
    {1000000, 1001, 0.001, 0.49159063177922446},
    {1000000, 1100, 0.001, 0.00095746697002854189},
    {1000000000, 500000000, 0.5, 0.50001261566260691},
    {1000000000, 500001000, 0.5, 0.4747980760467293},
    {1000000000, 500100000, 0.5, 1.2700741798772834e-10},
    {2147483647, 644200000, 0.3, 0.98314400136006919},
    {2147483647, 644245094, 0.3, 0.50001001922649158},
    {2147483647, 644300000, 0.3, 0.004862486426349409},
};

// Relative to P, but no finer than 1e-12 of DBL_MIN: the subnormal and the
// underflowed values (M = N at large N) need only come out next to zero.
double tail_tolerance(double P) { return 1e-12 * std::max(P, DBL_MIN); }

TEST(ChiasticLikelihood, TailBelowTheNormalRangeOfTheFirstTerm) {
    for (const TailCase& c : tail_cases) {
        ASSERT_LT(integer_power(1.0 - c.L, static_cast<std::uint32_t>(c.N)), DBL_MIN)
            << c.N << " " << c.L;
        const double P = chiastic_likelihood(c.N, c.M, c.L);
        if (c.M > c.N) {
            EXPECT_EQ(P, 0.0) << c.N << " " << c.M << " " << c.L;
        } else {
            EXPECT_NEAR(P, c.P, tail_tolerance(c.P)) << c.N << " " << c.M << " " << c.L;
        }
    }
}

// Around the last N whose first term is a normal double: there the old
// order's bytes stay as they were (taken from the build before the scaled
// tail, rounding residue included: 1022 trials give 2.1e-15 for M = 1023);
// one trial more switches to the scaled tail, which is exact to 1e-12 (the
// same script as above).
struct BoundaryCase {
    double L;
    std::int32_t last_normal_N;
    std::int32_t M;
    double old_P;   // N = last_normal_N
    double next_P;  // N = last_normal_N + 1
};

const BoundaryCase boundary_cases[] = {
    {0.5, 1022, 471, 0.9943751883105848, 0.99483999856149508},
    {0.5, 1022, 512, 0.48752391337516693, 0.5},
    {0.5, 1022, 571, 9.7152391813260785e-05, 0.00011076402986231684},
    {0.5, 1022, 1023, 2.1362415360449913e-15, 1.1125369292536007e-308},
    {0.3, 1986, 556, 0.97632988428268386, 0.9771213486079493},
    {0.3, 1986, 596, 0.50455765823637699, 0.51041495145241478},
    {0.3, 1986, 656, 0.0018648268392899591, 0.001956955702482696},
    {0.3, 1986, 1987, 9.7010350824801555e-14, 0.0},
};

TEST(ChiasticLikelihood, LastNormalFirstTermKeepsTheOldBytes) {
    for (const BoundaryCase& c : boundary_cases) {
        const auto N = static_cast<std::uint32_t>(c.last_normal_N);
        ASSERT_GE(integer_power(1.0 - c.L, N), DBL_MIN) << c.L;
        ASSERT_LT(integer_power(1.0 - c.L, N + 1), DBL_MIN) << c.L;
        EXPECT_EQ(chiastic_likelihood(c.last_normal_N, c.M, c.L), c.old_P) << c.L << " " << c.M;
        EXPECT_NEAR(chiastic_likelihood(c.last_normal_N + 1, c.M, c.L), c.next_P,
                    tail_tolerance(c.next_P))
            << c.L << " " << c.M;
    }
}

TEST(ChiasticLikelihood, ScaledTailAtTheLargestCounts) {
    const std::int32_t N = 2147483647;
    // One term, 0.5^N, and two: both underflow.
    EXPECT_EQ(chiastic_likelihood(N, N, 0.5), 0.0);
    EXPECT_EQ(chiastic_likelihood(N, N - 1, 0.5), 0.0);
    EXPECT_EQ(chiastic_likelihood(N - 1, N, 0.5), 0.0);
    // For odd N and L = 1/2 the upper half holds exactly half the mass: one
    // minus the lower tail of some 2·10^5 terms. One more gives the upper
    // tail less the middle term C(N, 2^30)/2^N = 1.7217699691225463e-5,
    // from 60-digit log-gamma. Summed without carrying the rounding errors
    // along, either drifts by about 1e-13.
    EXPECT_NEAR(chiastic_likelihood(N, 1073741824, 0.5), 0.5, 1e-14 * 0.5);
    EXPECT_NEAR(chiastic_likelihood(N, 1073741825, 0.5), 0.49998278230030879, 1e-14 * 0.5);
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
