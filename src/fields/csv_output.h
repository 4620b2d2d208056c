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

// How the text values of a row (labels, a passage's) are written; numbers
// and the program's own words are always as they are.
enum class CsvText {
    as_given,  // byte for byte: what programs read back
    // Control characters as escape_controls shows them (\x1B), for a terminal.
    escaped,
    // For a spreadsheet, which runs a cell that begins with =, +, -, @, a
    // tab or a CR as a formula: such a value gets an apostrophe before it,
    // in a quoted cell ("'=1+1"), which a spreadsheet shows as text.
    inert,
};

// A text value as `form` has it, quoted where it must be.
std::string csv_text_field(std::string_view text, CsvText form);

// The names as one record, each quoted where it must be (a column passed
// through may be named anything). `escape_text`: their control characters
// as escape_controls shows them, for a terminal.
std::string csv_header(const std::vector<std::string_view>& names, bool escape_text = false);

// The values as one record, their text values as `text` has it.
std::string csv_row(const std::vector<RowValue>& values, CsvText text = CsvText::as_given);

}  // namespace chiasm::fields
