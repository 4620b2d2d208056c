// Double-double arithmetic: a value as the unevaluated sum hi + lo of two
// doubles, |lo| <= half an ulp of hi, about 106 bits. Built from plain
// double operations only (Dekker's split and product, Knuth's sum): with
// -ffp-contract=off and no long double, every platform gives the same bits.
//
// Exact while nothing underflows: the split and the product need |a b|
// above about 2^-916, so callers keep their values well inside the range
// (the count distribution works scaled by 2^600 and drops what falls below
// 2^-540 of that).
#pragma once

namespace chiasm {

struct DoubleDouble {
    double hi = 0.0;
    double lo = 0.0;
};

// a + b exactly, |a| >= |b| or a == 0 (Dekker's fast sum).
inline DoubleDouble quick_two_sum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// a + b exactly, any order (Knuth's sum).
inline DoubleDouble two_sum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// A double cut into two halves of 26 bits each, so that the product of two
// halves is exact in a double.
struct SplitDouble {
    double value = 0.0;
    double high = 0.0;
    double low = 0.0;
};

inline SplitDouble split(double a) {
    // 2^27 + 1: Dekker's constant for a 53-bit significand.
    constexpr double splitter = 134217729.0;
    const double t = splitter * a;
    const double high = t - (t - a);
    return {a, high, a - high};
}

// a b exactly as hi + lo (Dekker's product), from both factors split.
inline DoubleDouble two_product(const SplitDouble& a, const SplitDouble& b) {
    const double p = a.value * b.value;
    const double e = ((a.high * b.high - p) + a.high * b.low + a.low * b.high) + a.low * b.low;
    return {p, e};
}

// a (b + b_lo) to about 106 bits, a's high part split as `a_hi`: the
// product of the high parts exactly, the cross terms in double.
inline DoubleDouble multiply(const SplitDouble& a_hi, double a_lo, const SplitDouble& b,
                             double b_lo) {
    const DoubleDouble p = two_product(a_hi, b);
    const double e = p.lo + (a_hi.value * b_lo + a_lo * b.value);
    return quick_two_sum(p.hi, e);
}

// a + b to about 106 bits where a and b have the same sign (the sloppy sum,
// whose relative error is bounded for such operands; it may lose all digits
// to cancellation otherwise).
inline DoubleDouble add_same_sign(const DoubleDouble& a, const DoubleDouble& b) {
    const DoubleDouble s = two_sum(a.hi, b.hi);
    return quick_two_sum(s.hi, s.lo + (a.lo + b.lo));
}

}  // namespace chiasm
