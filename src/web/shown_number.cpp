#include "web/shown_number.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "console/console.h"

namespace chiasm::web {

namespace {

// Below this the tables show a power of ten: 0.0000583952 is hard to read.
constexpr int longest_fixed_zeros = 4;  // 0.000123456 shows as 1.23456e-4

std::string scientific(double value) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.*e", shown_digits - 1, value);
    // printf's exponent has at least two digits and a sign: 1.5e-07 as 1.5e-7.
    std::string out = text.data();
    const std::size_t e = out.find('e');
    std::string exponent = out.substr(e + 2);
    while (exponent.size() > 1 && exponent.front() == '0') {
        exponent.erase(0, 1);
    }
    return out.substr(0, e + 1) + (out[e + 1] == '-' ? "-" : "") + exponent;
}

}  // namespace

std::string shown_number(double value) {
    if (!std::isfinite(value)) {
        return {};
    }
    if (value == 0.0) {
        return "0";
    }
    const std::array<char, 18> field = format_result_number(value);
    // The field is "D.DDDDDDDDDDDDDDDD", or below 1 with its sign in the
    // place of the 0; asterisks where the value is 10 or more.
    const bool negative = field[0] == '-' || field[0] == ' ';
    if (field[0] == '*' || field[1] != '.') {
        return scientific(value);
    }
    std::string digits(1, negative ? '0' : field[0]);
    digits.append(field.data() + 2, field.size() - 2);  // 17 digits: value * 10^16
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos || digits.size() - first < shown_digits) {
        return scientific(value);  // the field keeps fewer digits than the table shows
    }
    // Rounded half up at the seventh significant digit, as a decimal
    // string: the field's digits are exact. Index i holds the place of
    // 10^-i.
    const std::string sign = negative ? "-" : "";
    const std::size_t kept = first + shown_digits;
    std::string rounded = digits.substr(0, kept);
    if (kept < digits.size() && digits[kept] >= '5') {
        std::size_t i = rounded.size();
        while (i > 0 && rounded[i - 1] == '9') {
            rounded[--i] = '0';
        }
        if (i == 0) {
            return sign + "10." + std::string(shown_digits - 2, '0');  // from 9.999995
        }
        ++rounded[i - 1];
    }
    const std::size_t lead = rounded.find_first_not_of('0');
    if (rounded.size() - lead > shown_digits) {
        rounded.pop_back();  // 0.0999999|5 is 0.100000
    }
    if (lead > longest_fixed_zeros) {
        return sign + rounded.substr(lead, 1) + "." + rounded.substr(lead + 1) + "e-" +
               std::to_string(lead);
    }
    return sign + rounded.substr(0, 1) + "." + rounded.substr(1);
}

}  // namespace chiasm::web
