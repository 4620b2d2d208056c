// What every answer computes after L's counts, shared by calculate() and
// the shared estimate's finish, so that both give the same Result.
#pragma once

#include "chiasm/calculation.h"

namespace chiasm {

// L and its margin from an estimate's K of r, both already in `result`.
void complete_estimate(Result& result);

// From L (and its margin and counts): the p-value, L's interval, and P
// with its margin and interval where the request gives N and M.
void complete_result(const Request& request, Result& result);

// The answer of a calculation that found no memory: no faults, no values.
Answer out_of_memory_answer();

}  // namespace chiasm
