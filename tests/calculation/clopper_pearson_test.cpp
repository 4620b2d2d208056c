#include "calculation/clopper_pearson.h"

#include <cmath>

#include <gtest/gtest.h>

namespace chiasm {
namespace {

// Reference values: where one end has a closed form (K = 1 or K = r - 1
// gives a power), that form; 5 of 10 from published tables, to their 6
// places.
struct Case {
    std::int64_t K;
    std::int64_t r;
    double low;
    double high;
    double tolerance;
};

const double root_100_of_0975 = std::exp(std::log(0.975) / 100.0);
const Case cases[] = {
    {5, 10, 0.187086, 0.812914, 1e-6},
    {1, 100, 1.0 - root_100_of_0975, std::nan(""), 1e-16},
    {99, 100, std::nan(""), root_100_of_0975, 1e-15},
    {10, 10, std::exp(std::log(0.025) / 10.0), 1.0, 1e-15},
};

TEST(ClopperPearson, MatchesReferenceValues) {
    for (const Case& c : cases) {
        const Interval interval = clopper_pearson(c.K, c.r, 0.95);
        if (!std::isnan(c.low)) {
            EXPECT_NEAR(interval.low, c.low, c.tolerance) << c.K << " of " << c.r;
        }
        if (!std::isnan(c.high)) {
            EXPECT_NEAR(interval.high, c.high, c.tolerance) << c.K << " of " << c.r;
        }
    }
}

// With none reached the upper end solves (1 - p)^r = (1 - c) / 2: about
// 3.69 / r at 95%, never 0.
TEST(ClopperPearson, NoneReachedGivesTheUpperBound) {
    for (const std::int64_t r : {1, 7, 1000, 10000000}) {
        const Interval interval = clopper_pearson(0, r, 0.95);
        EXPECT_EQ(interval.low, 0.0);
        const double expected = -std::expm1(std::log(0.025) / static_cast<double>(r));
        EXPECT_NEAR(interval.high, expected, 1e-13 * expected + 1e-300) << r;
        EXPECT_GT(interval.high, 0.0);
    }
    EXPECT_NEAR(clopper_pearson(0, 10000000, 0.95).high * 1e7, 3.6889, 1e-4);
}

TEST(ClopperPearson, IsSymmetricAndWidensWithConfidence) {
    for (const std::int64_t K : {0, 1, 17, 50, 99, 100}) {
        const Interval a = clopper_pearson(K, 100, 0.95);
        const Interval b = clopper_pearson(100 - K, 100, 0.95);
        EXPECT_NEAR(a.low, 1.0 - b.high, 1e-13);
        const Interval wide = clopper_pearson(K, 100, 0.999);
        EXPECT_LE(wide.low, a.low);
        EXPECT_GE(wide.high, a.high);
        EXPECT_LE(a.low, static_cast<double>(K) / 100.0);
        EXPECT_GE(a.high, static_cast<double>(K) / 100.0);
    }
}

}  // namespace
}  // namespace chiasm
