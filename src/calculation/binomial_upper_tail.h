// The upper tail of the binomial distribution, computed as the tail itself:
// good to a relative 1e-12 (in practice correctly rounded) from 1 down to
// the smallest doubles, for any N and M of 32 bits.
#pragma once

#include <cstdint>

namespace chiasm {

// Prob(X >= M) for X binomial with N >= 0 trials and probability L in
// [0, 1]: 1 for M <= 0, exactly 0 for M > N, and always within [0, 1].
double binomial_upper_tail(std::int64_t N, std::int64_t M, double L);

}  // namespace chiasm
