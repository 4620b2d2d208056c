// An exact count's L as a double: its reached of all arrangements, both of
// which may pass 2^53 (and 2^64), divided with one rounding.
#pragma once

#include "likelihood/wide_count.h"

namespace chiasm {

// numerator / denominator correctly rounded (to nearest, ties to even);
// 0 < denominator, numerator <= denominator.
double wide_quotient(WideCount numerator, WideCount denominator);

}  // namespace chiasm
