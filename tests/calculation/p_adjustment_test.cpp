// Holm's and Benjamini-Hochberg's adjusted p-values against values worked
// out by hand, ties and equal values among them, and the p they refuse.
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chiasm/corpus.h"

namespace chiasm {
namespace {

struct HandCase {
    const char* name;
    std::vector<double> p;
    std::vector<double> holm;
    std::vector<double> bh;
};

// m = 6, p = 0.04 0.001 0.03 0.04 0.2 0.01; ascending, with their ranks i:
//   i  p      Holm (m-i+1) p   running max   BH m p / i   running min from the top
//   1  0.001  0.006            0.006         0.006        0.006
//   2  0.01   0.05             0.05          0.03         0.03
//   3  0.03   0.12             0.12          0.06         0.048
//   4  0.04   0.12             0.12          0.06         0.048
//   5  0.04   0.08             0.12          0.048        0.048
//   6  0.2    0.2              0.2           0.2          0.2
// The two 0.04 (ranks 4 and 5) get one adjusted value each way.
// Capped: p = 0.3 0.5 0.9: Holm 3 x 0.3 = 0.9, 2 x 0.5 = 1, 0.9 -> 0.9 1 1;
// BH 0.9, 3 x 0.5 / 2 = 0.75, 3 x 0.3 = 0.9 -> 0.75 0.75 0.9.
// All equal, 0.02 four times: Holm 4 x 0.02 = 0.08 for all; BH 0.02.
// Ends: p = 0 1 0: Holm 3 x 0, 2 x 0, 1 x 1 -> 0 1 0; BH the same.
const HandCase hand_cases[] = {
    {"worked table",
     {0.04, 0.001, 0.03, 0.04, 0.2, 0.01},
     {0.12, 0.006, 0.12, 0.12, 0.2, 0.05},
     {0.048, 0.006, 0.048, 0.048, 0.2, 0.03}},
    {"capped at 1", {0.3, 0.5, 0.9}, {0.9, 1.0, 1.0}, {0.75, 0.75, 0.9}},
    {"all equal", {0.02, 0.02, 0.02, 0.02}, {0.08, 0.08, 0.08, 0.08}, {0.02, 0.02, 0.02, 0.02}},
    {"zeros and one", {0.0, 1.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 1.0, 0.0}},
    {"one p", {0.3}, {0.3}, {0.3}},
    {"none", {}, {}, {}},
};

void expect_values(const std::vector<double>& got, const std::vector<double>& expected,
                   const char* what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_DOUBLE_EQ(got[i], expected[i]) << what << " at " << i;
    }
}

TEST(PAdjustment, HandWorkedCases) {
    for (const HandCase& c : hand_cases) {
        SCOPED_TRACE(c.name);
        expect_values(holm_adjusted(c.p), c.holm, "Holm");
        expect_values(bh_adjusted(c.p), c.bh, "BH");
    }
}

// Equal p get bit-equal adjusted p, wherever the ties fall among others.
TEST(PAdjustment, EqualValuesAreEqualAfterwards) {
    const std::vector<double> p = {0.013, 0.5, 0.013, 0.001, 0.013, 0.5, 0.7};
    for (const auto& adjusted : {holm_adjusted(p), bh_adjusted(p)}) {
        EXPECT_EQ(adjusted[0], adjusted[2]);
        EXPECT_EQ(adjusted[0], adjusted[4]);
        EXPECT_EQ(adjusted[1], adjusted[5]);
        for (std::size_t i = 0; i < p.size(); ++i) {
            EXPECT_GE(adjusted[i], p[i]);
            EXPECT_LE(adjusted[i], 1.0);
        }
    }
}

// 0 and 1 are accepted (above); a NaN or anything outside [0, 1] is
// refused, with its place and value.
TEST(PAdjustment, RefusesWhatIsNoProbability) {
    const double refused[] = {std::nan(""), -std::numeric_limits<double>::denorm_min(),
                              std::nextafter(1.0, 2.0), std::numeric_limits<double>::infinity()};
    for (const double bad : refused) {
        const std::vector<double> p = {0.5, bad, 0.1};
        EXPECT_THROW(holm_adjusted(p), std::invalid_argument) << bad;
        EXPECT_THROW(bh_adjusted(p), std::invalid_argument) << bad;
    }
    try {
        holm_adjusted({0.5, 1.5, 0.1});
        ADD_FAILURE() << "1.5 was taken";
    } catch (const std::invalid_argument& fault) {
        EXPECT_EQ(std::string(fault.what()), "p-value 2 of 3 is 1.5, not a probability in [0, 1]");
    }
}

}  // namespace
}  // namespace chiasm
