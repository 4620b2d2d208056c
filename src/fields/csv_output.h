// Result rows as CSV, by RFC 4180: fields joined by commas, quoted where
// they must be, each record ending in CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fields/row_values.h"

namespace chiasm::fields {

// The field as it stands, or quoted with doubled quotes where it holds a
// comma, quote, CR or LF.
std::string csv_field(std::string_view text);

// The names as one record, each quoted where it must be (a column passed
// through may be named anything). `escape_text`: their control characters
// as escape_controls shows them, for a terminal.
std::string csv_header(const std::vector<std::string_view>& names, bool escape_text = false);

// The values as one record. `escape_text`: the control characters of text
// values (labels, a passage's) as escape_controls shows them (\x1B), for a
// terminal.
std::string csv_row(const std::vector<RowValue>& values, bool escape_text = false);

}  // namespace chiasm::fields
