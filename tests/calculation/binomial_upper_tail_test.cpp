// The tail against tools/binomial_upper_tail_table.py's 50-digit values,
// and its edges.
#include "calculation/binomial_upper_tail.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

namespace chiasm {
namespace {

struct Reference {
    std::int64_t N;
    std::int64_t M;
    double L;
    double P;
};

const Reference table[] = {
#include "calculation/binomial_upper_tail_table.inc"
};

// Relative to the value, or to DBL_MIN below it, where a double has fewer
// digits to give.
constexpr double tolerance = 1e-12;

TEST(BinomialUpperTail, MatchesTheReferenceTable) {
    ASSERT_GT(sizeof table / sizeof table[0], 500U);
    double worst = 0.0;
    for (const Reference& c : table) {
        const double P = binomial_upper_tail(c.N, c.M, c.L);
        const double error = std::fabs(P - c.P) / std::fmax(c.P, DBL_MIN);
        worst = std::fmax(worst, error);
        EXPECT_LE(error, tolerance)
            << "N " << c.N << " M " << c.M << " L " << c.L << ": " << P << " for " << c.P;
        EXPECT_GE(P, 0.0);
        EXPECT_LE(P, 1.0);
    }
    RecordProperty("worst_relative_error", std::to_string(worst));
}

TEST(BinomialUpperTail, Edges) {
    constexpr std::int64_t top = 2147483647;
    for (const std::int64_t N : {std::int64_t{1}, std::int64_t{20}, top}) {
        EXPECT_EQ(binomial_upper_tail(N, N + 1, 0.5), 0.0);
        EXPECT_EQ(binomial_upper_tail(N, N + 1, 1.0), 0.0);
        EXPECT_EQ(binomial_upper_tail(N, 1, 0.0), 0.0);
        EXPECT_EQ(binomial_upper_tail(N, N, 1.0), 1.0);
        EXPECT_EQ(binomial_upper_tail(N, 0, 0.0), 1.0);
    }
    // 2^-1074 is the smallest double; 2^-1075 lies halfway to 0 and rounds
    // to it.
    EXPECT_EQ(binomial_upper_tail(1074, 1074, 0.5), DBL_TRUE_MIN);
    EXPECT_EQ(binomial_upper_tail(1075, 1075, 0.5), 0.0);
    // One chance in N of L: about N L when that is tiny.
    EXPECT_NEAR(binomial_upper_tail(top, 1, 1e-300), 2147483647e-300, 1e-12 * 2147483647e-300);
}

// Prob(X >= M) falls as M rises and rises with L.
TEST(BinomialUpperTail, IsMonotone) {
    for (const std::int64_t N : {std::int64_t{7}, std::int64_t{1000}, std::int64_t{123456789}}) {
        double last = 1.0;
        for (std::int64_t M = 1; M <= N + 1; M += std::max<std::int64_t>(1, N / 50)) {
            const double P = binomial_upper_tail(N, M, 0.3);
            EXPECT_LE(P, last) << N << " " << M;
            last = P;
        }
        last = 0.0;
        for (int step = 0; step <= 64; ++step) {
            const double L = step / 64.0;
            const double P = binomial_upper_tail(N, N / 3 + 1, L);
            EXPECT_GE(P, last) << N << " " << L;
            last = P;
        }
    }
}

}  // namespace
}  // namespace chiasm
