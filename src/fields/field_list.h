// The fields of one chiasm as the front ends take them, in their one
// order: the table's columns, the page's form, the options of a single
// chiasm and the inputs repeated in every result row all follow it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "chiasm/calculation.h"

namespace chiasm::fields {

enum class RowField { label, chiastic, nonchiastic, r, d, N, M, method };
inline constexpr std::size_t row_field_count = 8;

struct FieldEntry {
    RowField field;
    std::string_view name;
    // The request's part it fills; none for the label, which is only kept.
    std::optional<Field> request_field;
    // Repeated among a result row's inputs; r is not: the result's r (drawn
    // or counted) follows its K.
    bool echoed;
};

inline constexpr std::array<FieldEntry, row_field_count> row_fields = {{
    {RowField::label, "label", std::nullopt, true},
    {RowField::chiastic, "chiastic", Field::chiastic, true},
    {RowField::nonchiastic, "nonchiastic", Field::nonchiastic, true},
    {RowField::r, "r", Field::r, false},
    {RowField::d, "d", Field::d, true},
    {RowField::N, "N", Field::N, true},
    {RowField::M, "M", Field::M, true},
    {RowField::method, "method", Field::method, true},
}};

constexpr std::size_t index_of(RowField field) { return static_cast<std::size_t>(field); }

constexpr std::string_view row_field_name(RowField field) {
    return row_fields[index_of(field)].name;
}

// The field of that name; nothing for any other text.
std::optional<RowField> row_field_named(std::string_view name);

// The row field a request's field is read from; nothing for those a row
// does not give (seed, threads, confidence, exact_limit).
std::optional<RowField> row_field_of(Field field);

// "label, chiastic, nonchiastic, r, d, N, M, method".
std::string row_field_names();

}  // namespace chiasm::fields
