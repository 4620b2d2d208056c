// The portable shortest decimal against std::to_chars, which this standard
// library has: the same bytes on edge values and on random bit patterns.
#include "fields/shortest_decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace chiasm::fields {
namespace {

std::string library_form(double value) {
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(error, std::errc());
    return std::string(buffer, end);
}

// Expected bytes, as data: the notations and the lopsided intervals.
struct Case {
    double value;
    const char* text;
};
constexpr Case cases[] = {
    {0.0, "0"},
    {-0.0, "-0"},
    {0.341, "0.341"},
    {0.005839520528262573, "0.005839520528262573"},
    {1.0, "1"},
    {1e22, "1e+22"},
    {123456.0, "123456"},
    {1e-7, "1e-07"},
    {0.0001, "1e-04"},  // shorter than 0.0001
    {0.001, "0.001"},   // a tie: fixed
    {5e-324, "5e-324"},
    {1.7976931348623157e308, "1.7976931348623157e+308"},
    {9007199254740993.0, "9007199254740992"},
    {53165205877497296.0, "53165205877497296"},  // written exactly, as printf's %.0f
    {2.2250738585072014e-308, "2.2250738585072014e-308"},
};

TEST(ShortestDecimal, TableOfCases) {
    for (const Case& c : cases) {
        EXPECT_EQ(shortest_decimal(c.value), c.text) << c.text;
        EXPECT_EQ(shortest_decimal(c.value), library_form(c.value)) << c.text;
    }
}

TEST(ShortestDecimal, NotFinite) {
    EXPECT_EQ(shortest_decimal(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(shortest_decimal(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(shortest_decimal(std::numeric_limits<double>::quiet_NaN()), "nan");
}

// Powers of two and their neighbours below: the values whose rounding
// interval is lopsided.
TEST(ShortestDecimal, PowersOfTwoAsTheLibrary) {
    for (int e = -1074; e < 1024; ++e) {
        const double power = std::ldexp(1.0, e);
        ASSERT_EQ(shortest_decimal(power), library_form(power)) << e;
        const double below = std::nextafter(power, 0.0);
        ASSERT_EQ(shortest_decimal(below), library_form(below)) << e;
    }
}

TEST(ShortestDecimal, RandomValuesAsTheLibrary) {
    std::mt19937_64 bits(20261222);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t word = bits();
        double any = 0.0;
        std::memcpy(&any, &word, sizeof any);
        if (std::isfinite(any)) {
            ASSERT_EQ(shortest_decimal(any), library_form(any)) << word;
        }
        const double probability = unit(bits);
        ASSERT_EQ(shortest_decimal(probability), library_form(probability)) << probability;
        const double ratio =
            static_cast<double>(bits() % 100000) / static_cast<double>(1 + bits() % 100000);
        ASSERT_EQ(shortest_decimal(ratio), library_form(ratio)) << ratio;
    }
}

}  // namespace
}  // namespace chiasm::fields
