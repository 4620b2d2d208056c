// Digits from "%.*e" at growing precision until strtod gives the value
// back; then the notation that std::to_chars would choose for them.
#include "fields/shortest_decimal.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <version>

namespace chiasm::fields {

namespace {

// 17 significant digits always read back as the same double.
constexpr int max_digits = 17;

struct Decimal {
    std::string digits;  // significant digits, no point, no sign
    int exponent = 0;    // value = d.ddd x 10^exponent
};

bool reads_back(const char* text, double value) { return std::strtod(text, nullptr) == value; }

Decimal parse_scientific(std::string_view text) {
    Decimal decimal;
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.') {
            decimal.digits.push_back(text[i]);
        }
    }
    decimal.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    return decimal;
}

std::string scientific_text(const Decimal& d) {
    std::string out(1, d.digits[0]);
    if (d.digits.size() > 1) {
        out += '.';
        out.append(d.digits, 1, std::string::npos);
    }
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+',
                  std::abs(d.exponent));
    return out + exponent;
}

// An integer too long for its shortest digits is written exactly, as
// printf's "%.0f" writes it (std::to_chars does the same).
std::string fixed_text(const Decimal& d, double magnitude) {
    const int p = static_cast<int>(d.digits.size());
    if (d.exponent < 0) {
        return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
    }
    if (p <= d.exponent + 1) {
        char text[400];
        std::snprintf(text, sizeof text, "%.0f", magnitude);
        return text;
    }
    const auto point = static_cast<std::size_t>(d.exponent) + 1;
    return d.digits.substr(0, point) + "." + d.digits.substr(point);
}

// The digit string one unit in the last place away, up or down; empty
// where that changes the number of digits.
Decimal step(const Decimal& d, bool up) {
    Decimal next = d;
    for (std::size_t i = next.digits.size(); i-- > 0;) {
        char& c = next.digits[i];
        if (up ? c != '9' : c != '0') {
            c = static_cast<char>(c + (up ? 1 : -1));
            if (next.digits[0] == '0') {
                return Decimal{};
            }
            return next;
        }
        c = up ? '0' : '9';
    }
    return Decimal{};
}

// Of the p-digit decimals, printf's correctly rounded one is tried first,
// then its neighbour on the other side of the value: where the value's
// rounding interval is lopsided (at a power of two) the neighbour may read
// back when the nearest does not.
Decimal shortest_digits(double magnitude) {
    char text[40];
    for (int p = 1; p < max_digits; ++p) {
        std::snprintf(text, sizeof text, "%.*e", p - 1, magnitude);
        if (reads_back(text, magnitude)) {
            return parse_scientific(text);
        }
        const Decimal nearest = parse_scientific(text);
        Decimal other = step(nearest, std::strtod(text, nullptr) < magnitude);
        if (!other.digits.empty() && reads_back(scientific_text(other).c_str(), magnitude)) {
            return other;
        }
    }
    std::snprintf(text, sizeof text, "%.*e", max_digits - 1, magnitude);
    return parse_scientific(text);
}

}  // namespace

std::string shortest_decimal(double value) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan")
                                 : (value < 0 ? "-inf" : "inf");
    }
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0.0) {
        return sign + "0";
    }
    const Decimal d = shortest_digits(std::fabs(value));
    const std::string fixed = fixed_text(d, std::fabs(value));
    const std::string scientific = scientific_text(d);
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

std::string shortest(double value) {
#if defined(__cpp_lib_to_chars)
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string();
#else
    return shortest_decimal(value);
#endif
}

}  // namespace chiasm::fields
