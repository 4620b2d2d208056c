// Counts of arrangements, which pass 2^64 from about s = 30 (a 12-element
// chiasm with two other elements has some 10^28), kept in 128 bits.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace chiasm {

// An unsigned 128-bit integer; a GNU extension both compilers in use (and
// the WebAssembly target) provide. __extension__ keeps -Wpedantic quiet.
__extension__ typedef unsigned __int128 WideCount;  // NOLINT(modernize-use-using)

inline constexpr WideCount max_wide_count = ~WideCount{0};

// The count in decimal digits, without separators.
inline std::string decimal_text(WideCount value) {
    char digits[40];
    int at = 40;
    do {
        digits[--at] = static_cast<char>('0' + static_cast<int>(value % 10));
        value /= 10;
    } while (value != 0);
    return std::string(digits + at, digits + 40);
}

// The greatest common divisor, for fractions in lowest terms (std::gcd takes
// no extended integer type in strict C++20).
constexpr WideCount wide_gcd(WideCount a, WideCount b) {
    while (b != 0) {
        const WideCount rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

// `done` of `total` as the 64-bit counts a progress report takes: as they
// are where the total fits, else both divided by the one power of two that
// brings the total below 2^64, so that the share done is kept and done
// reaches total exactly at the end. done <= total.
constexpr std::pair<std::uint64_t, std::uint64_t> progress_units(WideCount done, WideCount total) {
    int shift = 0;
    while ((total >> shift) > WideCount{UINT64_MAX}) {
        ++shift;
    }
    return {static_cast<std::uint64_t>(done >> shift), static_cast<std::uint64_t>(total >> shift)};
}

}  // namespace chiasm
