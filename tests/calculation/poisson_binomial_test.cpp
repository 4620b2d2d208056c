// The count distribution's tails against every outcome of small tables
// summed in 113-bit floats, against the same recurrence in 113 bits without
// a band on a long table, against the binomial tail where every chance is
// equal, and at its edges.
#include "calculation/poisson_binomial.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/multiprecision/cpp_bin_float.hpp>

#include "calculation/binomial_upper_tail.h"

namespace chiasm {
namespace {

using Wide = boost::multiprecision::cpp_bin_float_quad;

// The corpus summary promises a relative 1e-12 down to 2^-1022 and the
// smallest double below it; the tails are held to one unit in the last
// place, which double arithmetic alone (no double-double) misses.
void expect_tail(double got, const Wide& exact, const std::string& where, double& worst) {
    const auto expected = static_cast<double>(exact);
    if (expected >= DBL_MIN) {
        const double error = std::fabs(got - expected) / expected;
        worst = std::fmax(worst, error);
        EXPECT_LE(error, DBL_EPSILON) << where << ": " << got << " for " << expected;
    } else {
        EXPECT_LE(std::fabs(got - expected), DBL_TRUE_MIN)
            << where << ": " << got << " for " << expected;
    }
}

std::string shown(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

std::vector<double> tails_of(const std::vector<double>& L) {
    CountDistribution distribution;
    for (const double chance : L) {
        distribution.add_trial(chance);
    }
    EXPECT_EQ(distribution.trials(), L.size());
    return distribution.upper_tails();
}

// Chances of every kind: spread over (0, 1), tiny down to the subnormals,
// within an ulp of 1, and exactly 0 and 1.
double random_chance(std::mt19937_64& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    switch (random() % 6) {
    case 0:
        return unit(random);
    case 1:
        return std::pow(10.0, -300.0 * unit(random));
    case 2:
        return 1.0 - std::ldexp(1.0, -static_cast<int>(1 + random() % 53));
    case 3:
        return DBL_TRUE_MIN * static_cast<double>(1 + random() % 1000);
    case 4:
        return random() % 2 == 0 ? 0.0 : 1.0;
    default:
        return std::ldexp(unit(random), -static_cast<int>(random() % 60));
    }
}

// Every one of the 2^n outcomes, its probability the product of its
// trials' L or 1 - L, gathered by its count of successes.
std::vector<Wide> enumerated_tails(const std::vector<double>& L) {
    const std::size_t n = L.size();
    std::vector<Wide> exactly(n + 1, Wide(0));
    for (std::uint32_t outcome = 0; outcome < (std::uint32_t{1} << n); ++outcome) {
        Wide probability = 1;
        std::size_t count = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if ((outcome >> i & 1U) != 0) {
                probability *= Wide(L[i]);
                ++count;
            } else {
                probability *= 1 - Wide(L[i]);
            }
        }
        exactly[count] += probability;
    }
    std::vector<Wide> tails(n + 1, Wide(0));
    Wide sum = 0;
    for (std::size_t k = n + 1; k-- > 0;) {
        sum += exactly[k];
        tails[k] = sum;
    }
    return tails;
}

TEST(CountDistribution, EveryOutcomeOfSmallTables) {
    std::mt19937_64 random(20240601);
    double worst = 0.0;
    for (int table = 0; table < 400; ++table) {
        const std::size_t n = 1 + static_cast<std::size_t>(table % 12);
        std::vector<double> L(n);
        for (double& chance : L) {
            chance = random_chance(random);
        }
        const std::vector<double> got = tails_of(L);
        const std::vector<Wide> expected = enumerated_tails(L);
        ASSERT_EQ(got.size(), n + 1);
        for (std::size_t k = 0; k <= n; ++k) {
            expect_tail(got[k], expected[k],
                        "table " + std::to_string(table) + " k " + std::to_string(k), worst);
        }
    }
    RecordProperty("worst_relative_error", shown(worst));
}

// 3000 trials, past where double alone would pass 1e-12, against the
// recurrence in 113 bits over every count (no band, no scale: its exponent
// does not underflow).
TEST(CountDistribution, LongTableAgainstTheFullRecurrence) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> L(3000);
    for (std::size_t i = 0; i < L.size(); ++i) {
        // Most spread over [0, 1], some tiny, a few certain or impossible.
        L[i] = i % 10 == 0 ? std::pow(10.0, -20.0 * unit(random)) : unit(random);
        if (i % 97 == 0) {
            L[i] = static_cast<double>(i % 2);
        }
    }
    std::vector<Wide> exactly(L.size() + 1, Wide(0));
    exactly[0] = 1;
    for (std::size_t i = 0; i < L.size(); ++i) {
        const Wide chance(L[i]);
        for (std::size_t c = i + 1; c > 0; --c) {
            exactly[c] = exactly[c] * (1 - chance) + exactly[c - 1] * chance;
        }
        exactly[0] *= 1 - chance;
    }
    const std::vector<double> got = tails_of(L);
    Wide sum = 0;
    double worst = 0.0;
    for (std::size_t k = L.size() + 1; k-- > 0;) {
        sum += exactly[k];
        expect_tail(got[k], sum, "k " + std::to_string(k), worst);
    }
    RecordProperty("worst_relative_error", shown(worst));
}

// Equal chances make the binomial distribution, whose tail the library
// computes by the incomplete beta function, correctly rounded.
TEST(CountDistribution, EqualChancesGiveTheBinomialTail) {
    const double chances[] = {0.5, 0.3, 1e-3, 0x1p-30, 1e-100, 1e-300, 0.999, 1.0 - 1e-12};
    double worst = 0.0;
    for (const std::size_t n : {1, 2, 7, 50, 300, 1100, 4000}) {
        for (const double L : chances) {
            const std::vector<double> got = tails_of(std::vector<double>(n, L));
            const std::size_t step = n <= 300 ? 1 : n / 150;
            for (std::size_t k = 0; k <= n; k += (k < 40 ? 1 : step)) {
                const double expected = binomial_upper_tail(static_cast<std::int64_t>(n),
                                                            static_cast<std::int64_t>(k), L);
                expect_tail(got[k], Wide(expected),
                            "n " + std::to_string(n) + " L " + std::to_string(L) + " k " +
                                std::to_string(k),
                            worst);
            }
        }
    }
    RecordProperty("worst_relative_error", shown(worst));
}

// Tails below the smallest normal double and through the subnormals down
// to 0: n trials of 1/2, where Prob(at least n - j) is 2^-n times the
// outcomes with at most j failures: C(1076, 6) is about 2^50.9, so at least
// 1070 of 1076 is about 2^-1025.
TEST(CountDistribution, TailsThroughTheSubnormals) {
    const std::vector<double> got = tails_of(std::vector<double>(1076, 0.5));
    EXPECT_GT(got[1070], 0.0);
    EXPECT_LT(got[1070], DBL_MIN);
    EXPECT_GT(got[1069], DBL_MIN);
    double worst = 0.0;
    for (std::int64_t k = 1050; k <= 1076; ++k) {
        expect_tail(got[static_cast<std::size_t>(k)], Wide(binomial_upper_tail(1076, k, 0.5)),
                    "k " + std::to_string(k), worst);
    }
    // 2^-1074, the smallest double, then 2^-1075, which rounds to 0.
    EXPECT_EQ(tails_of(std::vector<double>(1074, 0.5)).back(), DBL_TRUE_MIN);
    EXPECT_EQ(tails_of(std::vector<double>(1075, 0.5)).back(), 0.0);
}

TEST(CountDistribution, Edges) {
    // No trials: a count of 0 for certain.
    EXPECT_EQ(tails_of({}), std::vector<double>{1.0});
    // Impossible and certain trials: nothing to round.
    EXPECT_EQ(tails_of({0.0, 0.0, 0.0}), (std::vector<double>{1.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(tails_of({1.0, 1.0, 1.0}), (std::vector<double>{1.0, 1.0, 1.0, 1.0}));
    // Two chances above 0 among five: at least 3 is exactly 0.
    const std::vector<double> two = tails_of({0.0, 0.25, 0.0, 1.0, 0.0});
    EXPECT_EQ(two, (std::vector<double>{1.0, 1.0, 0.25, 0.0, 0.0, 0.0}));
}

// Only the counts that matter are kept: of 10^4 trials of 1/2 the counts
// within about 40 standard deviations of 5000 (Prob(5000 +- 2000) is near
// 2^-1140), and tiny chances keep the band near 0.
TEST(CountDistribution, KeepsABandOfCounts) {
    CountDistribution halves;
    for (int i = 0; i < 10000; ++i) {
        halves.add_trial(0.5);
    }
    EXPECT_GT(halves.first_count(), 2500U);
    EXPECT_LT(halves.first_count() + halves.band_size(), 7500U);
    CountDistribution tiny;
    for (int i = 0; i < 100000; ++i) {
        tiny.add_trial(1e-6);
    }
    EXPECT_EQ(tiny.first_count(), 0U);
    EXPECT_LT(tiny.band_size(), 200U);
}

}  // namespace
}  // namespace chiasm
