// The page's check of its fields as they are typed: the faults by field,
// with the API's sentences, and what the counts allow (duplicate levels,
// the exact count, the closed form, whether to start with the depth
// distribution), before anything is computed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fields/row_request.h"
#include "web/distribution_cost.h"
#include "web/json_writer.h"

namespace chiasm::web {

// The faults as the member "faults": [{"field", "sentence"}, ...].
void write_faults(JsonWriter& json, const std::vector<fields::RowFault>& faults);

// Whether the counts and d of a checked request are valid, so that an
// estimate of them can be tried.
bool description_valid(const fields::CheckedRow& checked);

// The check's answer as the page reads it: the faults, the facts, and the
// distribution's trial where one was made (its advice, its cost and the
// limit of that; null elsewhere).
std::string check_json(const fields::CheckedRow& checked,
                       const std::optional<ProbeTimes>& distribution);

}  // namespace chiasm::web
