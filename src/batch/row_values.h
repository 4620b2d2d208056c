// The values of one result row, named and typed, in the order of the
// machine-readable formats: the inputs, then what was computed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "batch/chiasm_row.h"
#include "batch/row_compute.h"

namespace chiasm::batch {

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

// The column names in order; `timing` adds "seconds".
std::vector<std::string_view> value_names(bool timing);

std::vector<RowValue> row_values(const ChiasmRow& row, const RowResult& result, bool timing);

// The shortest decimal form that reads back as the same double.
std::string shortest(double value);

}  // namespace chiasm::batch
