// Converting each count to a double first rounds twice (and a third time
// in the division) once they pass 2^53: the quotient is instead taken bit
// by bit, as long division, until a double's 53 bits and one to round by
// are known; what is left over says whether a tie is one.
#include "calculation/wide_quotient.h"

#include <cassert>
#include <cmath>
#include <cstdint>

namespace chiasm {

double wide_quotient(WideCount numerator, WideCount denominator) {
    assert(denominator != 0 && numerator <= denominator);
    if (numerator == denominator) {
        return 1.0;
    }
    if (numerator == 0) {
        return 0.0;
    }
    // rest < denominator throughout. Doubling it could pass 2^128, so the
    // next bit is found by comparing rest with what is left to denominator.
    WideCount rest = numerator;
    int exponent = 0;  // bits taken after the point
    std::uint64_t bits = 0;
    int significant = 0;
    while (significant < 54) {
        ++exponent;
        const bool one = rest >= denominator - rest;
        rest = one ? rest - (denominator - rest) : rest + rest;
        bits = bits << 1 | (one ? 1U : 0U);
        if (bits != 0) {
            ++significant;
        }
    }
    // 53 bits and the rounding bit: round up past half, and at exactly half
    // to an even last bit.
    const bool round_bit = (bits & 1U) != 0;
    bits >>= 1;
    --exponent;
    if (round_bit && (rest != 0 || (bits & 1U) != 0)) {
        ++bits;  // 2^53 at most: still exact as a double
    }
    return std::ldexp(static_cast<double>(bits), -exponent);
}

}  // namespace chiasm
