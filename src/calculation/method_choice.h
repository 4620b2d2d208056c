// Which method computes a request's L: the request's own, or what
// `automatic` resolves to.
#pragma once

#include "chiasm/calculation.h"

namespace chiasm {

// The closed form for a simple chiasm, else the exact count where it is
// allowed (the arrangements fit and are within the exact limit), else the
// estimate; any other method is itself.
Method resolve_method(Method requested, bool simple, bool exact_allowed);

}  // namespace chiasm
