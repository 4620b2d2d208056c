// The road case counted exactly lies within the 99.9% interval of a long
// estimate, and its fraction is the one the count gives.
#include <gtest/gtest.h>

#include "chiasm/calculation.h"

namespace chiasm {
namespace {

Result road(Method method, std::optional<std::int64_t> r, double confidence) {
    Request request;
    request.chiastic = {2, 2, 3};
    request.nonchiastic = {2};
    request.method = method;
    request.r = r;
    request.confidence = confidence;
    const Answer answer = calculate(request);
    EXPECT_TRUE(answer.ok());
    EXPECT_EQ(answer.result.status, Status::done);
    return answer.result;
}

TEST(ExactAgainstEstimate, RoadLiesInTheIntervalOfALongEstimate) {
    const Result exact = road(Method::exact, std::nullopt, 0.95);
    ASSERT_TRUE(exact.L_fraction.has_value());
    EXPECT_EQ(exact.L_fraction->numerator, 29U);
    EXPECT_EQ(exact.L_fraction->denominator, 84U);
    EXPECT_EQ(exact.K, 435U);
    EXPECT_EQ(exact.r, 1260U);
    const Result estimate = road(Method::estimate, 10000000, 0.999);
    EXPECT_LE(estimate.L_interval.low, exact.L);
    EXPECT_GE(estimate.L_interval.high, exact.L);
    // And the interval is narrow enough to mean something.
    EXPECT_LT(estimate.L_interval.high - estimate.L_interval.low, 0.002);
}

}  // namespace
}  // namespace chiasm
