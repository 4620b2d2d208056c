// One calculation of the page: the checked fields computed as chiasm-batch
// computes a row, from a fresh generator seeded as the dialogue's, and the
// answer as the page shows it.
#pragma once

#include <cstdint>
#include <string>

#include "web/field_check.h"

namespace chiasm::web {

// Told how far the work is: `done` of `total` rearrangements drawn, or
// arrangements counted.
class WorkProgress {
public:
    virtual void advanced(double done, double total) = 0;

protected:
    ~WorkProgress() = default;
};

// The fields checked, then, only where they have no fault, computed. The
// answer, as JSON: the faults, or the console's result lines, each value
// also in the shortest form, the intervals, the depth distribution and the
// calculation's CSV row with its header.
std::string calculate_json(const WebFields& fields, WorkProgress& progress);

// The 26-character label and 18-character value of a console result line.
std::string result_line(std::string_view label, double value);

}  // namespace chiasm::web
