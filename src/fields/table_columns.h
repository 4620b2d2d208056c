// A table's header read by name: which columns hold a row's fields, which
// a passage's, which a result's (computed again where a result table is
// read back), and which are the user's own, passed through. chiasm-batch
// and the Python table read a header the same way.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fields/field_list.h"
#include "fields/passage_columns.h"
#include "fields/row_request.h"

namespace chiasm::fields {

// A column the program does not know, passed through to the output.
struct ExtraColumn {
    std::string name;  // as the header gives it
    // The known columns before it in its table, the nearest first: in the
    // output it follows the first of them that the output has, else it
    // leads.
    std::vector<std::string> after;
};

struct TableColumns {
    // The columns' places in a record: the field list's, the passage's,
    // and those passed through, in header order.
    std::array<std::optional<std::size_t>, row_field_count> row;
    std::array<std::optional<std::size_t>, passage_column_count> passage;
    std::vector<std::size_t> extra_places;
    std::vector<ExtraColumn> extra;
    // What is wrong with the header, each a sentence ("column 'r' named
    // twice"); none: it maps.
    std::vector<std::string> faults;
};

// The header's names (blanks around them ignored) mapped. A name that is
// a result value's or for which `computed` holds is neither a field nor
// passed through; a known name twice, or neither a chiastic nor a passage
// column, is a fault.
TableColumns map_columns(const std::vector<std::string_view>& names,
                         const std::function<bool(std::string_view)>& computed = {});

// Where a passed-through column stands in an output whose own columns are
// `own`: after the own column of the index returned, the first of `after`
// that the output has, or leading (npos).
std::size_t extra_column_place(const std::vector<std::string_view>& own,
                               const std::vector<std::string>& after);

// One column of an output: an own value's, or a passed-through column's,
// by its index among those.
struct OutputColumn {
    bool extra = false;
    std::size_t index = 0;
};

// The output's columns: the `own` values in order, each passed-through
// column after the own column its place names (extra_column_place), those
// placed nowhere leading, in their order.
std::vector<OutputColumn> output_columns(std::size_t own, const std::vector<std::size_t>& places);

// A row's faults as its status: "field: sentence", joined by "; ".
std::string fault_status(const std::vector<RowFault>& faults);

}  // namespace chiasm::fields
