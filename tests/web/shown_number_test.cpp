// The tables' six significant digits: rounded from the console field's
// digits, so that they agree with the console line wherever it has them.
#include "web/shown_number.h"

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "console/console.h"

namespace chiasm::web {
namespace {

struct ShownCase {
    double value;
    const char* shown;
};

const ShownCase shown_cases[] = {
    {0.0, "0"},
    {-0.0, "0"},
    {1.0, "1.00000"},
    {0.341, "0.341000"},
    {0.005839520528262573, "0.00583952"},
    {0.3317062934052263, "0.331706"},
    {0.9851524166484554, "0.985152"},
    {0.0018272593326834619, "0.00182726"},
    {0.0010582010582010583, "0.00105820"},
    // Half up at the seventh digit, carried through nines.
    {0.1234565, "0.123457"},
    {0.09999995, "0.100000"},
    {0.9999996, "1.00000"},
    {9.9999996, "10.0000"},
    // Below 10^-4 with a power of ten, the field's digits while it has six.
    {0.000123456789, "0.000123457"},
    {0.0000123456789, "1.23457e-5"},
    {0.000012345649, "1.23456e-5"},
    {1.2345678e-10, "1.23457e-10"},
    // The field keeps fewer than six: from the value itself.
    {4.452e-15, "4.45200e-15"},
    {1.9403252174826328e-48, "1.94033e-48"},
    {std::numeric_limits<double>::denorm_min(), "4.94066e-324"},
    {-4.857e-17, "-4.85700e-17"},
    {-0.25, "-0.250000"},
    {12.5, "1.25000e1"},
    {std::numeric_limits<double>::infinity(), ""},
};

TEST(ShownNumber, SixSignificantDigits) {
    for (const ShownCase& c : shown_cases) {
        EXPECT_EQ(shown_number(c.value), c.shown) << c.value;
    }
}

// Wherever the console field has six significant digits, the shown value
// is that field rounded: on random values of every size in (0, 1).
TEST(ShownNumber, AgreesWithTheConsoleField) {
    std::mt19937_64 random(22);
    std::uniform_real_distribution<double> exponent(-11.0, 0.0);
    for (int i = 0; i < 20000; ++i) {
        const double value = std::pow(10.0, exponent(random));
        const std::array<char, 18> field = format_result_number(value);
        const std::string shown = shown_number(value);
        // The shown digits read back and rounded to the field's 16 places
        // give the field's value again, within half a unit of the shown
        // value's last digit.
        const double field_value = std::stod(std::string(field.data(), field.size()));
        const double shown_value = std::stod(shown);
        const double unit = std::pow(10.0, std::floor(std::log10(shown_value)) - 5);
        EXPECT_LE(std::fabs(field_value - shown_value), unit / 2 * (1 + 1e-9))
            << value << " " << shown << " " << std::string(field.data(), field.size());
    }
}

}  // namespace
}  // namespace chiasm::web
