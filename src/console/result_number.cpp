// The result number layout: 18 characters, 16 places after the point.
//
// The digits come from a fixed recipe rather than from the library's
// formatting, because the recipe rounds twice (once when the value is scaled
// by a power of ten, once at the 16th place after the point) and the shown
// digits must follow exactly those roundings.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "console/console.h"

namespace chiasm {

namespace {

constexpr int digit_count = 17;   // significant digits taken from the scaled value
constexpr int field_places = 16;  // places after the point in the field

using Digits = std::array<int, digit_count + 1>;  // slots 1..17; slot 0 unused
using Field = std::array<char, 18>;

// Every power of ten up to 1e22 is exactly a double, so these literals are
// exact. Larger scales are never needed: see the range guards in
// scaled_digits.
constexpr int largest_exact_power = 22;
constexpr std::array<double, largest_exact_power + 1> powers_of_ten = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// 19728 / 2^16 is just below log10 2, so t is the decimal exponent of a or
// one below it, and the one extra division by ten brings y into [1, 10).
constexpr std::int64_t log10_2_numerator = 19728;
constexpr std::int64_t log10_2_denominator = 65536;

// floor(n / d) for d > 0; integer division alone truncates toward zero.
std::int64_t floor_divide(std::int64_t n, std::int64_t d) {
    const std::int64_t quotient = n / d;
    return (n % d < 0) ? quotient - 1 : quotient;
}

// The 17 leading decimal digits of y, 1 <= y < 10, cut off, not rounded.
// y is M * 2^-s with a 53-bit integer M, so the digits come out exactly by
// integer arithmetic: the integer part, then ten times the remaining
// fraction, again and again.
Digits truncated_digits(double y) {
    // memcpy rather than std::bit_cast, which the WebAssembly build's
    // standard library lacks.
    std::uint64_t bits = 0;
    static_assert(sizeof bits == sizeof y);
    std::memcpy(&bits, &y, sizeof bits);
    constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << 52) - 1;
    const std::uint64_t mantissa = (bits & fraction_mask) | (std::uint64_t{1} << 52);
    const int binary_exponent = static_cast<int>((bits >> 52) & 0x7ff) - 1023;  // 0..3
    const int shift = 52 - binary_exponent;
    const std::uint64_t below_point = (std::uint64_t{1} << shift) - 1;

    Digits digits{};
    digits[1] = static_cast<int>(mantissa >> shift);
    std::uint64_t fraction = mantissa & below_point;  // < 2^52, so 10 * fraction fits
    for (int i = 2; i <= digit_count; ++i) {
        fraction *= 10;
        digits[i] = static_cast<int>(fraction >> shift);
        fraction &= below_point;
    }
    return digits;
}

// What the scaling step yields for a finite a > 0.
struct Scaled {
    enum class Kind { digits, too_small, too_large } kind;
    Digits digits;
    int decimal_exponent;  // a is 0.D1D2D3... * 10^decimal_exponent
};

Scaled scaled_digits(double a) {
    const std::int64_t binary_exponent = std::ilogb(a);  // true exponent, subnormals too
    const std::int64_t t = floor_divide(binary_exponent * log10_2_numerator, log10_2_denominator);
    // Only |t| <= 22 needs a power of ten: t > 0 already means a >= 16,
    // which never fits the field, and t < -22 means a < 2^-73, whose decimal
    // exponent (at most t + 2) is so far below -16 that nothing is rounded.
    if (t > largest_exact_power) {
        return {Scaled::Kind::too_large, {}, 0};
    }
    if (t < -largest_exact_power) {
        return {Scaled::Kind::too_small, {}, 0};
    }
    double y = a;
    if (t < 0) {
        y = a * powers_of_ten[static_cast<std::size_t>(-t)];
    } else if (t > 0) {
        y = a / powers_of_ten[static_cast<std::size_t>(t)];
    }
    int decimal_exponent = static_cast<int>(t) + 1;
    if (y >= 10.0) {
        y = y / 10.0;
        decimal_exponent += 1;
    }
    return {Scaled::Kind::digits, truncated_digits(y), decimal_exponent};
}

// Rounds the digits to 16 places after the point, in place; the carry may
// raise the decimal exponent.
void round_to_field(Digits& digits, int& decimal_exponent) {
    const int first_beyond = digit_count + decimal_exponent;
    if (first_beyond <= 0) {
        return;
    }
    const int k = first_beyond < digit_count ? first_beyond : digit_count;
    if (digits[static_cast<std::size_t>(k)] >= 5) {
        digits[static_cast<std::size_t>(k)] = 0;
        int i = k - 1;
        while (i >= 1 && digits[static_cast<std::size_t>(i)] == 9) {
            digits[static_cast<std::size_t>(i)] = 0;
            --i;
        }
        if (i >= 1) {
            digits[static_cast<std::size_t>(i)] += 1;
        } else {
            // The carry ran past D1: the value is now 0.1 * 10^(e+1).
            digits[1] = 1;
            decimal_exponent += 1;
        }
    }
    // At most 16 significant digits are ever shown.
    if (k == digit_count) {
        digits[digit_count] = 0;
    }
}

Field filled(char c) {
    Field field;
    field.fill(c);
    return field;
}

// "0." and 16 zeros; a negative value too small to show keeps only a blank
// where its sign would go.
Field zero_field(bool negative) {
    Field field = filled('0');
    field[0] = negative ? ' ' : '0';
    field[1] = '.';
    return field;
}

char digit_char(int digit) { return static_cast<char>('0' + digit); }

Field layout(bool negative, const Digits& digits, int decimal_exponent) {
    if (decimal_exponent <= -field_places) {
        return zero_field(negative);
    }
    if (decimal_exponent <= 0) {
        // Below 1: the sign, if any, takes the place of the leading zero.
        Field field = zero_field(false);
        field[0] = negative ? '-' : '0';
        std::size_t at = 2 + static_cast<std::size_t>(-decimal_exponent);
        for (int i = 1; i <= field_places + decimal_exponent; ++i) {
            field[at++] = digit_char(digits[static_cast<std::size_t>(i)]);
        }
        return field;
    }
    if (decimal_exponent == 1 && !negative) {
        Field field;
        field[0] = digit_char(digits[1]);
        field[1] = '.';
        for (int i = 2; i <= digit_count; ++i) {
            field[static_cast<std::size_t>(i)] = digit_char(digits[static_cast<std::size_t>(i)]);
        }
        return field;
    }
    return filled('*');
}

}  // namespace

std::array<char, 18> format_result_number(double value) {
    // NaN and the infinities have no digits: they show like any value that
    // does not fit.
    if (!std::isfinite(value)) {
        return filled('*');
    }
    if (value == 0.0) {
        return zero_field(false);  // -0.0 included: a zero is never negative
    }
    const bool negative = value < 0.0;
    Scaled scaled = scaled_digits(std::fabs(value));
    switch (scaled.kind) {
    case Scaled::Kind::too_large:
        return filled('*');
    case Scaled::Kind::too_small:
        return zero_field(negative);
    case Scaled::Kind::digits:
        break;
    }
    round_to_field(scaled.digits, scaled.decimal_exponent);
    return layout(negative, scaled.digits, scaled.decimal_exponent);
}

}  // namespace chiasm
