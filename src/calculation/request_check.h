// A request checked against every limit before anything is computed: each
// fault by its field, with a sentence that names the limit, and what the
// counts allow.
#pragma once

#include "chiasm/calculation.h"
#include "likelihood/chiasm.h"

namespace chiasm {

// check(request), and where the counts are described, their chiasm with
// the request's duplicate levels set when those fit.
Checked check_request(const Request& request, Chiasm& chiasm);

}  // namespace chiasm
