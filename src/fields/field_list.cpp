/*
 * Searches row_fields from the front, by name or by request field, and joins its names in table
 * order.
 */
#include "fields/field_list.h"

namespace chiasm::fields {

namespace {

constexpr bool in_enum_order() {
    for (std::size_t i = 0; i < row_field_count; ++i) {
        if (index_of(row_fields[i].field) != i) {
            return false;
        }
    }
    return true;
}
// row_field_name indexes the table by the enum's value, so an entry out of place would give
// another field's name.
static_assert(in_enum_order(), "row_fields[i] describes RowField i");

}  // namespace

std::optional<RowField> row_field_named(std::string_view name) {
    for (const FieldEntry& entry : row_fields) {
        if (entry.name == name) {
            return entry.field;
        }
    }
    return std::nullopt;
}

std::optional<RowField> row_field_of(Field field) {
    for (const FieldEntry& entry : row_fields) {
        // The label's entry holds no request field, and an empty optional equals no Field, so the
        // label is never returned.
        if (entry.request_field == field) {
            return entry.field;
        }
    }
    return std::nullopt;
}

std::string row_field_names() {
    std::string out;
    for (const FieldEntry& entry : row_fields) {
        if (!out.empty()) {
            out += ", ";
        }
        out += entry.name;
    }
    return out;
}

}  // namespace chiasm::fields
