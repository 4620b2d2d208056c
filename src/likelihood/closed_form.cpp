/*
 * Divides 1 by successive odd numbers, keeping just the running quotient.
 */
#include "likelihood/closed_form.h"

namespace chiasm {

LikelihoodResult exact_simple_likelihood(std::int32_t n) {
    double likelihood = 1.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        // For n = 3: 1, 1/3, then 1/15.
        likelihood = likelihood / static_cast<double>(2 * i - 1);
    }
    return LikelihoodResult{likelihood, 0.0};
}

}  // namespace chiasm
