// The chiastic likelihood P: the upper tail of the binomial distribution,
// each term from the one before, in a fixed order of operations; and, where
// that order would start from a first term below the normal range, the same
// tail summed from terms computed one by one in a scaled form.
#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "likelihood/chiastic_likelihood.h"

namespace chiasm {

namespace {

// log k! less its large-k form (k + 1/2)·log k − k + log √(2π), for whole
// k >= 1. Keeping the remainder apart lets the large parts of the term
// probability cancel in closed form rather than in rounding.
double log_factorial_remainder(double k) {
    // k = 1..15, where the series below has not yet converged far enough.
    static constexpr double small[16] = {
        0.0,
        0.08106146679532726,
        0.0413406959554093,
        0.02767792568499834,
        0.020790672103765093,
        0.016644691189821193,
        0.013876128823070748,
        0.01189670994589177,
        0.010411265261972096,
        0.009255462182712733,
        0.00833056343336287,
        0.007573675487951841,
        0.00694284010720953,
        0.006408994188004207,
        0.0059513701127588475,
        0.005554733551962801,
    };
    if (k <= 15.0) {
        return small[static_cast<int>(k)];
    }
    // 1/(12k) − 1/(360k³) + 1/(1260k⁵) − 1/(1680k⁷) + 1/(1188k⁹), cut where
    // the next term is below 1e-16.
    constexpr double s0 = 1.0 / 12.0;
    constexpr double s1 = 1.0 / 360.0;
    constexpr double s2 = 1.0 / 1260.0;
    constexpr double s3 = 1.0 / 1680.0;
    constexpr double s4 = 1.0 / 1188.0;
    const double k2 = k * k;
    if (k > 500.0) {
        return (s0 - s1 / k2) / k;
    }
    if (k > 80.0) {
        return (s0 - (s1 - s2 / k2) / k2) / k;
    }
    if (k > 35.0) {
        return (s0 - (s1 - (s2 - s3 / k2) / k2) / k2) / k;
    }
    return (s0 - (s1 - (s2 - (s3 - s4 / k2) / k2) / k2) / k2) / k;
}

// x·log(x/m) + m − x for x > 0, m > 0, with d = x − m passed in as exactly
// as the caller knows it. Near m the two parts cancel to about d²/(2m); the
// series in v = d/(x + m) gives that without the cancellation.
double deviance(double x, double m, double d) {
    const double s = x + m;
    if (std::fabs(d) < 0.1 * s) {
        const double v = d / s;
        const double v2 = v * v;
        double sum = d * v;
        double power = 2.0 * x * v;
        // |v| < 0.1, so each term is below a hundredth of the one before:
        // twenty terms are far more than a double holds.
        for (int j = 1; j <= 20; ++j) {
            power = power * v2;
            const double next = sum + power / static_cast<double>(2 * j + 1);
            if (next == sum) {
                break;
            }
            sum = next;
        }
        return sum;
    }
    return x * std::log(x / m) + m - x;
}

// Binomial(n, L) with its mean n·L carried in two parts, so that the
// distance of a count from the mean is exact even for n near 2^31.
struct Binomial {
    double n;
    double mean_hi;
    double mean_lo;
    double failures_mean;  // n·(1 − L)
    double log_L;
    double log_q;
    double remainder_n;  // log_factorial_remainder(n)
};

Binomial make_binomial(std::int32_t N, double L) {
    Binomial b{};
    b.n = static_cast<double>(N);
    b.mean_hi = b.n * L;
    b.mean_lo = std::fma(b.n, L, -b.mean_hi);
    b.failures_mean = (b.n - b.mean_hi) - b.mean_lo;
    b.log_L = std::log(L);
    b.log_q = std::log1p(-L);
    b.remainder_n = log_factorial_remainder(b.n);
    return b;
}

// Prob(X = k) for whole k in 0..n as exp(−deviances) times the density
// factor √(n / (2π·k·(n − k))), which never forms the huge binomial
// coefficient or the tiny powers. Near the mean the exponent is small and
// the term is good to a few units in the last place; far out the error
// grows with the size of the exponent, as it must in a double.
double term_probability(const Binomial& b, double k) {
    if (k == 0.0) {
        return std::exp(b.n * b.log_q);
    }
    if (k == b.n) {
        return std::exp(b.n * b.log_L);
    }
    const double rest = b.n - k;
    const double d = (k - b.mean_hi) - b.mean_lo;
    const double exponent = b.remainder_n - log_factorial_remainder(k) -
                            log_factorial_remainder(rest) - deviance(k, b.mean_hi, d) -
                            deviance(rest, b.failures_mean, -d);
    constexpr double two_pi = 6.283185307179586;
    return std::exp(exponent) * std::sqrt(b.n / (two_pi * k * rest));
}

// A sum of many small positive terms whose rounding errors are carried
// along, so that up to a few hundred thousand terms still add to full
// precision.
struct CompensatedSum {
    double sum = 0.0;
    double carry = 0.0;

    void add(double x) {
        const double t = sum + x;
        if (std::fabs(sum) >= std::fabs(x)) {
            carry = carry + ((sum - t) + x);
        } else {
            carry = carry + ((x - t) + sum);
        }
        sum = t;
    }
    double value() const { return sum + carry; }
};

// Terms smaller than this share of the sum so far no longer change it.
constexpr double negligible_share = 1e-17;

// P(X >= M) when (1 − L)^N is below the normal range, so that the forward
// recurrence would start from zero. The terms are summed outward from the
// mode, where they fall off fastest: above the mode the upper tail M..N
// itself, at or below it one minus the lower tail 0..M−1, so that neither
// sum cancels. Successive ratios shrink away from the mode, which bounds the
// remainder by term·r/(1 − r) and stops the loop after some ten standard
// deviations.
double scaled_tail(std::int32_t N, std::int32_t M, double L) {
    if (M > N) {
        return 0.0;
    }
    const Binomial b = make_binomial(N, L);
    const double ratio = L / (1.0 - L);
    const double mode = std::min(std::floor((b.n + 1.0) * L), b.n);
    CompensatedSum tail;
    const std::int64_t m = M;
    if (static_cast<double>(m) > mode) {
        for (std::int64_t k = m; k <= N; ++k) {
            const double kd = static_cast<double>(k);
            const double t = term_probability(b, kd);
            tail.add(t);
            const double r = (b.n - kd) / (kd + 1.0) * ratio;
            if (t * r <= negligible_share * (1.0 - r) * tail.value()) {
                break;
            }
        }
        return tail.value();
    }
    for (std::int64_t k = m - 1; k >= 0; --k) {
        const double kd = static_cast<double>(k);
        const double t = term_probability(b, kd);
        tail.add(t);
        const double r = kd / (b.n - kd + 1.0) / ratio;
        if (t * r <= negligible_share * (1.0 - r) * tail.value()) {
            break;
        }
    }
    return 1.0 - tail.value();
}

}  // namespace

double integer_power(double x, std::uint32_t k) {
    assert(k >= 1);
    double acc = 1.0;
    double base = x;
    for (;;) {
        const std::uint32_t bit = k & 1U;
        k >>= 1U;
        if (k == 0) {
            return acc * base;
        }
        if (bit == 1U) {
            acc = acc * base;
        }
        base = base * base;
    }
}

double chiastic_likelihood(std::int32_t N, std::int32_t M, double L) {
    assert(N >= 1 && M >= 1 && L >= 0.0 && L <= 1.0);
    if (L == 1.0) {
        return M <= N ? 1.0 : 0.0;
    }
    const double q = 1.0 - L;
    const double a = integer_power(q, static_cast<std::uint32_t>(N));
    double term = a;
    double p = 1.0 - a;
    if (M <= 1) {
        return p;
    }
    // A first term below DBL_MIN has lost digits or is zero, and so has
    // every term after it: the recurrence would give 1 for every M.
    if (a < DBL_MIN && L < 1.0 && N >= 1) {
        return scaled_tail(N, M, L);
    }
    const double ratio = L / (1.0 - L);
    for (std::int64_t k = 1; k <= static_cast<std::int64_t>(M) - 1; ++k) {
        // Once a term is zero every later one is too (the ratio is finite),
        // and subtracting a zero leaves p as it is up to the sign of a zero
        // result, which no layout shows: stop there rather than run up to
        // 2^31 idle steps.
        if (term == 0.0) {
            break;
        }
        term = (static_cast<double>(static_cast<std::int64_t>(N) + 1 - k) * term) * ratio;
        term = term / static_cast<double>(k);
        p = p - term;
    }
    return p;
}

LikelihoodResult chiastic_likelihood_with_margin(std::int32_t N, std::int32_t M, double L,
                                                 double margin_of_L) {
    const double p = chiastic_likelihood(N, M, L);
    double p2 = 100.0;
    const double upper = L + margin_of_L;
    const double lower = L - margin_of_L;
    if (upper < 1.0) {
        p2 = chiastic_likelihood(N, M, upper);
    } else if (lower > 0.0) {
        p2 = chiastic_likelihood(N, M, lower);
    }
    return LikelihoodResult{p, std::fabs(p - p2)};
}

}  // namespace chiasm
