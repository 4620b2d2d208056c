// The road case counted exactly lies within the 99.9% interval of a long
// estimate, and its fraction is the one the count gives.
#include <gtest/gtest.h>

#include "batch/row_check.h"
#include "batch/row_compute.h"

namespace chiasm::batch {
namespace {

ChiasmRow road(const char* method, const char* r) {
    RowFields fields;
    fields[static_cast<std::size_t>(Column::chiastic)] = "2 2 3";
    fields[static_cast<std::size_t>(Column::nonchiastic)] = "2";
    fields[static_cast<std::size_t>(Column::r)] = r;
    fields[static_cast<std::size_t>(Column::method)] = method;
    ChiasmRow row;
    std::vector<std::string> errors;
    EXPECT_TRUE(check_row(fields, "road", 1, CheckSettings{1000000, 1.0}, row, errors));
    EXPECT_TRUE(errors.empty());
    return row;
}

TEST(ExactAgainstEstimate, RoadLiesInTheIntervalOfALongEstimate) {
    ComputeSettings settings;
    const RowResult exact = compute_row(road("exact", ""), settings, nullptr);
    EXPECT_EQ(exact.L_fraction, "29/84");
    EXPECT_EQ(exact.K, 435U);
    EXPECT_EQ(exact.r, 1260U);
    settings.confidence = 0.999;
    const RowResult estimate = compute_row(road("estimate", "10000000"), settings, nullptr);
    EXPECT_LE(estimate.L_interval.low, exact.L.likelihood);
    EXPECT_GE(estimate.L_interval.high, exact.L.likelihood);
    // And the interval is narrow enough to mean something.
    EXPECT_LT(estimate.L_interval.high - estimate.L_interval.low, 0.002);
}

}  // namespace
}  // namespace chiasm::batch
