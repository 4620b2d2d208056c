// A request checked against every limit before anything is computed: each
// fault by its field, with a sentence that names the limit, and what the
// counts allow.
#pragma once

#include <cstdint>
#include <vector>

#include "chiasm/calculation.h"
#include "likelihood/chiasm.h"

namespace chiasm {

// check(request), and where the counts are described, their chiasm with
// the request's duplicate levels set when those fit.
Checked check_request(const Request& request, Chiasm& chiasm);

// The faults of L, N and M for the chiastic likelihood alone.
std::vector<Fault> check_tail(double L, std::int64_t N, std::int64_t M);

}  // namespace chiasm
