// The values of one result row, named and typed, in the order of the
// machine-readable outputs: the inputs of the field list, what a passage
// gave where the table has passages, then what was computed.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chiasm/calculation.h"
#include "chiasm/passage.h"
#include "fields/field_list.h"
#include "fields/passage_columns.h"

namespace chiasm::fields {

enum class ValueKind {
    empty,    // nothing to say for this row
    text,     // a string
    number,   // already in its shortest decimal form
    numbers,  // blank-separated numbers: a list
    labels,   // a passage's labels separated by single spaces (none holds a blank): a list
    // A structure as structure_text gives it, its levels in `levels`; none
    // where the row has none.
    structure,
};

// Text that came from the input, whose control characters a terminal is
// shown escaped.
constexpr bool holds_labels(ValueKind kind) {
    return kind == ValueKind::text || kind == ValueKind::labels || kind == ValueKind::structure;
}

struct RowValue {
    std::string_view name;
    ValueKind kind = ValueKind::empty;
    std::string text;
    std::vector<StructureLevel> levels = {};  // a structure's
};

// The names of row_values, in order.
std::vector<std::string_view> value_names();
// With the passage's columns (passage, chiastic_labels, passage_depth,
// structure, dropped, structure_from) after the method, where
// `passage_columns`.
std::vector<std::string_view> value_names(bool passage_columns);

// The row's values: `label` and `request` as computed, `result` what came
// of it (status done).
std::vector<RowValue> row_values(std::string_view label, const Request& request,
                                 const Result& result);
// With the passage's columns where `passage_columns`: filled from
// `passage` for a row described by one, empty for a counts row.
std::vector<RowValue> row_values(std::string_view label, const Request& request,
                                 const Result& result, bool passage_columns,
                                 const std::optional<PassageSummary>& passage);

// The columns a table front end adds after the row values: the seconds a
// row took, and last the p-values adjusted across the table.
inline constexpr std::string_view seconds_column = "seconds";
inline constexpr std::string_view adjusted_column = "p_adjusted";

// A name of the values that is not an input: what a result table read back
// has beside its inputs, and is computed again.
bool computed_value_named(std::string_view name);

// A row's cells as given: its fields' and its passage's, empty where the
// table has no such column.
struct RowCells {
    std::array<std::string, row_field_count> fields;
    std::array<std::string, passage_column_count> passage;
};

// A computed row's status.
inline constexpr std::string_view computed_status = "ok";
// computed_status, with what the exact count came to where auto gave it
// up for the estimate: "ok (estimated: the exact count passed its budget
// of 3 s after settling 4% of the arrangements)".
std::string computed_status_text(const Result& result);

// The values of a row that was not computed: its cells as given (r where
// the result's r stands), so that it reads back as it was, `status` (what
// is wrong with it) and what made it (from `settings`); nothing else.
std::vector<RowValue> uncomputed_row_values(const RowCells& cells, bool passage_columns,
                                            std::string_view status, const Request& settings);

}  // namespace chiasm::fields
