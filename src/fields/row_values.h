// The values of one result row, named and typed, in the order of the
// machine-readable outputs: the inputs of the field list, then what was
// computed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chiasm/calculation.h"

namespace chiasm::fields {

enum class ValueKind {
    empty,    // nothing to say for this row
    text,     // a string
    number,   // already in its shortest decimal form
    numbers,  // blank-separated numbers: a list
};

struct RowValue {
    std::string_view name;
    ValueKind kind = ValueKind::empty;
    std::string text;
};

// The names of row_values, in order.
std::vector<std::string_view> value_names();

// The row's values: `label` and `request` as computed, `result` what came
// of it (status done).
std::vector<RowValue> row_values(std::string_view label, const Request& request,
                                 const Result& result);

}  // namespace chiasm::fields
