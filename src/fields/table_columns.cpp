// A header's names sorted into fields, passage columns, results and the
// user's own columns.
#include "fields/table_columns.h"

#include <algorithm>

#include "fields/integer_text.h"
#include "fields/row_values.h"
#include "fields/utf8.h"

namespace chiasm::fields {

TableColumns map_columns(const std::vector<std::string_view>& names,
                         const std::function<bool(std::string_view)>& computed) {
    TableColumns columns;
    std::vector<std::string> known;  // so far, the nearest last
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view name = trim_blanks(names[i]);
        // Null means the name is neither a field nor a passage column; otherwise it points at the
        // slot for the name's place, and a slot already filled means the name came before. The
        // first place is then kept and the repeat only adds a fault.
        std::optional<std::size_t>* column = nullptr;
        if (const std::optional<RowField> field = row_field_named(name)) {
            column = &columns.row[index_of(*field)];
        } else if (const std::optional<PassageColumn> passage = passage_column_named(name)) {
            column = &columns.passage[index_of(*passage)];
        }
        if (column == nullptr) {
            if (computed_value_named(name) || (computed && computed(name))) {
                known.emplace_back(name);
            } else {
                columns.extra_places.push_back(i);
                // The name goes out as the header spells it, blanks included, though it was
                // matched without them. The known names are copied in reverse: in a header
                // chiastic, s, note, the last gets {s, chiastic}. Passed-through names never enter
                // `known`, so two in a row get the same list.
                columns.extra.push_back(
                    ExtraColumn{std::string(names[i]), {known.rbegin(), known.rend()}});
            }
        } else if (*column) {
            std::string sentence = "column ";
            sentence.append(quoted_excerpt(name));
            sentence.append(" named twice");
            columns.faults.push_back(std::move(sentence));
        } else {
            *column = i;
            known.emplace_back(name);
        }
    }
    if (!columns.row[index_of(RowField::chiastic)] &&
        !columns.passage[index_of(PassageColumn::passage)]) {
        columns.faults.emplace_back("no column 'chiastic' or 'passage'");
    }
    return columns;
}

std::size_t extra_column_place(const std::vector<std::string_view>& own,
                               const std::vector<std::string>& after) {
    // The order of `after` decides, not that of `own`: with after {s, chiastic} and own {chiastic,
    // K}, s is not found and chiastic gives 0.
    for (const std::string& before : after) {
        const auto at = std::find(own.begin(), own.end(), before);
        if (at != own.end()) {
            return static_cast<std::size_t>(at - own.begin());
        }
    }
    return std::string::npos;
}

// With own 2 and places {npos, 1, 1} the result is extra 0, own 0, own 1, extra 1, extra 2. A
// place must be npos or below `own`; any other is met by no pass and its column is left out.
std::vector<OutputColumn> output_columns(std::size_t own, const std::vector<std::size_t>& places) {
    std::vector<OutputColumn> columns;
    columns.reserve(own + places.size());
    const auto extras_after = [&](std::size_t place) {
        for (std::size_t e = 0; e < places.size(); ++e) {
            if (places[e] == place) {
                columns.push_back(OutputColumn{true, e});
            }
        }
    };
    extras_after(std::string::npos);
    for (std::size_t i = 0; i < own; ++i) {
        columns.push_back(OutputColumn{false, i});
        extras_after(i);
    }
    return columns;
}

std::string fault_status(const std::vector<RowFault>& faults) {
    std::string status;
    for (const RowFault& fault : faults) {
        // The separator goes before each fault but the first, so no faults give an empty string.
        if (!status.empty()) {
            status += "; ";
        }
        status += fault.field;
        status += ": ";
        status += fault.sentence;
    }
    return status;
}

}  // namespace chiasm::fields
