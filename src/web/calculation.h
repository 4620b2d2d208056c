// One calculation of the page: its fields checked and computed through the
// calculation API, from a fresh generator seeded as the dialogue's, and the
// answer as the page shows it.
#pragma once

#include <string>
#include <string_view>

#include "chiasm/calculation.h"
#include "fields/row_request.h"
#include "web/page_fields.h"

namespace chiasm::web {

// The fields checked, then, only where they have no fault, computed with
// `settings` for what the page does not ask; `progress` is told the work
// done (its answer is not heeded: the page stops a calculation by ending
// its worker). The answer, as JSON: the faults; or a failure; or the
// console's result lines, each value also in the shortest form and as the
// tables show it (shown_number), the intervals, the depth distribution and
// the calculation's CSV row with its header, its text values inert for a
// spreadsheet.
std::string calculate_json(const PageFields& fields, const Request& settings,
                           const ProgressCallback& progress);

// The answer of calculate_json for checked fields and the answer computed
// for their request, which took `seconds`; the faults alone where the
// fields have any.
std::string answer_json(const fields::CheckedRow& checked, const Answer& answer, double seconds);

// The 26-character label and 18-character value of a console result line.
std::string result_line(std::string_view label, double value);

}  // namespace chiasm::web
