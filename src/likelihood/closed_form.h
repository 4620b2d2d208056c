// L of a simple chiasm in closed form: 1 / (1 x 3 x ... x (2n - 1)).
// The dialogue's own; other programs go through chiasm/calculation.h.
#pragma once

#include <cstdint>

#include "likelihood/likelihood_result.h"

namespace chiasm {

// Divided step by step so that it rounds the same way on every platform;
// the closed form has no margin. Needs n >= 1.
LikelihoodResult exact_simple_likelihood(std::int32_t n);

}  // namespace chiasm
