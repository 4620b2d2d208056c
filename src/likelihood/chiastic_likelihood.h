// The chiastic likelihood P: the chance that at least M of N opportunities
// show a chiasm of reordering likelihood L.
// The dialogue's own, with its recurrence and its bytes: it needs N, M >= 1
// and 0 <= L <= 1. Other programs get the tail itself from
// chiasm/calculation.h.
#pragma once

#include <cstdint>

#include "likelihood/likelihood_result.h"

namespace chiasm {

// x^k for k >= 1 by repeated squaring from the lowest bit.
double integer_power(double x, std::uint32_t k);
// P(X >= M) for X binomial with N trials and probability L; N, M >= 1 and
// 0 <= L <= 1. Where (1 - L)^N is below DBL_MIN the recurrence has no first
// term to start from, and the tail is summed from terms in scaled form
// instead.
double chiastic_likelihood(std::int32_t N, std::int32_t M, double L);
// P and its margin, taken at one neighbour of L.
LikelihoodResult chiastic_likelihood_with_margin(std::int32_t N, std::int32_t M, double L,
                                                 double margin_of_L);

}  // namespace chiasm
