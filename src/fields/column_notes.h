// What each column of a result row holds, in a line: the page explains
// its table and CSV download with them.
#pragma once

#include <string_view>

namespace chiasm::fields {

// The note of a column of value_names(true), the seconds or the adjusted
// p-value; empty for any other name.
std::string_view column_note(std::string_view name);

}  // namespace chiasm::fields
