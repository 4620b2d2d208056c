// The chiastic likelihood P: the upper tail of the binomial distribution,
// each term from the one before, in a fixed order of operations.
#include <cmath>
#include <cstdint>

#include "likelihood/chiastic_likelihood.h"

namespace chiasm {

double integer_power(double x, std::uint32_t k) {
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
