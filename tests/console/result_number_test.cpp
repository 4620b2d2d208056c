// The result number layout: 18 characters, 16 places after the point.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "console/console.h"

namespace {

// ------------------------------------------------------------ oracle data

struct FieldCase {
    const char* name;
    double value;
    // Compared in full, so the text must be exactly 18 characters long, blanks and asterisks
    // included.
    const char* field;
};

constexpr double infinity = std::numeric_limits<double>::infinity();
// NaN compares false with every number, so a plain `value >= 10` test would not catch it; the
// table expects asterisks for it all the same.
constexpr double quiet_nan = std::numeric_limits<double>::quiet_NaN();

// From 0 to below 10 a field is one digit, the point and 16 places. A minus sign takes the place
// of the leading digit, as in "-.2500000000000000", so -1 has no room and gives asterisks, as 10
// does. When a negative value rounds to zero, the sign becomes a blank: -1e-17 gives "
// .0000000000000000". The largest double below 1 is about 0.99999999999999989, yet its row ends in
// 98 and not 99: ten times it is stored as the double 9.9999999999999982, which has
// 9.999999999999998 as its 16 digits.
const FieldCase field_cases[] = {
    {"zero", 0.0, "0.0000000000000000"},
    {"negative zero is not negative", -0.0, "0.0000000000000000"},
    {"one", 1.0, "1.0000000000000000"},
    {"half", 0.5, "0.5000000000000000"},
    {"one thousandth", 0.001, "0.0010000000000000"},
    {"1e-7", 1e-7, "0.0000001000000000"},
    {"1e-12", 1e-12, "0.0000000000010000"},
    {"0.0123456789", 0.0123456789, "0.0123456789000000"},
    {"exact L for n = 3", 1.0 / 1 / 3 / 5, "0.0666666666666667"},
    {"two thirds", 2.0 / 3.0, "0.6666666666666666"},
    {"largest double below 1", 0x1.fffffffffffffp-1, "0.9999999999999998"},
    {"1.2345678901234567", 1.2345678901234567, "1.2345678901234570"},
    {"5e-17 carries into the last place", 5e-17, "0.0000000000000001"},
    {"4e-17", 4e-17, "0.0000000000000000"},
    {"ten", 10.0, "******************"},
    {"99.5", 99.5, "******************"},
    {"hundred", 100.0, "******************"},
    {"-0.25", -0.25, "-.2500000000000000"},
    {"-2^-52", -0x1p-52, "-.0000000000000002"},
    {"-1e-17", -1e-17, " .0000000000000000"},
    {"minus one", -1.0, "******************"},
    // 0.0123 scales to 12.3, divides once more to 1.23, whose double is
    // 1.22999...; the carry from the 16th digit restores 123.
    {"worked example 0.0123", 0.0123, "0.0123000000000000"},
    {"L of 3410 in 10000", 0.341, "0.3410000000000000"},
    {"margin of 3410 in 10000", 0.005839520528262573, "0.0058395205282626"},
    // The scaling by ten rounds these the other way than their exact value
    // would: 0.24077533012268476086... scales to 2.40775330122684749767...,
    // and 0.14392550700066294999... to 1.43925507000662955547...
    {"scaling rounds down", 0x1.ed1b9dc47bf9ap-3, "0.2407753301226847"},
    {"scaling rounds up", 0x1.26c26a8d0647bp-3, "0.1439255070006630"},
    {"1.5e-16 scales to exactly 1.5", 1.5e-16, "0.0000000000000002"},
    {"largest double below 0.1 scales to 10", 0x1.9999999999999p-4, "0.1000000000000000"},
    {"carry through nines raises the exponent", 0x1.47ae147ae147ap-7, "0.0100000000000000"},
    {"largest double below 10", 0x1.3ffffffffffffp+3, "9.9999999999999980"},
    {"largest double above -1", -0x1.fffffffffffffp-1, "-.9999999999999998"},
    {"-0.05", -0.05, "-.0500000000000000"},
    {"1e-16", 1e-16, "0.0000000000000001"},
    {"1e-18 is scaled but has no digit to round", 1e-18, "0.0000000000000000"},
    {"-1e-20 likewise", -1e-20, " .0000000000000000"},
    {"1e-22 needs the largest exact power", 1e-22, "0.0000000000000000"},
    {"-1e-22", -1e-22, " .0000000000000000"},
    {"smallest subnormal", 0x0.0000000000001p-1022, "0.0000000000000000"},
    {"negative smallest subnormal", -0x0.0000000000001p-1022, " .0000000000000000"},
    {"12345", 12345.0, "******************"},
    {"1e300", 1e300, "******************"},
    {"-1e300", -1e300, "******************"},
    {"largest double", std::numeric_limits<double>::max(), "******************"},
    {"infinity", infinity, "******************"},
    {"minus infinity", -infinity, "******************"},
    {"NaN", quiet_nan, "******************"},
    {"negative NaN", -quiet_nan, "******************"},
};

// ------------------------------------------------------------------ tests

TEST(ResultNumber, FieldsOfTheTable) {
    for (const FieldCase& c : field_cases) {
        // The array length is part of the type, so a change of the field's width stops this line
        // from compiling.
        const std::array<char, 18> field = chiasm::format_result_number(c.value);
        // The size is passed because the array holds the 18 characters with no room for a
        // terminating null.
        EXPECT_EQ(std::string(field.data(), field.size()), c.field) << c.name;
    }
}

}  // namespace
