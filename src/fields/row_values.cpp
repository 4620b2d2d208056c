/*
 * Turns a request with its result, or the raw cells of a row that was not computed, into an
 * ordered list of named, typed strings. The order comes from row_fields, with passage_names
 * slotted in right after the method, and then computed_names. value_names walks that order for the
 * names alone, and both row builders must give one value for each name in the same sequence, so a
 * column added to one walk has to be added to the others. For the computed part, row_values steps
 * a pointer through computed_names as it pushes, which makes the order of its statements the order
 * of the columns.
 */
#include "fields/row_values.h"

#include <algorithm>
#include <cstdint>

#include "fields/count_list.h"
#include "fields/field_list.h"
#include "fields/shortest_decimal.h"

namespace chiasm::fields {

namespace {

// After the method, in a table with passages: what the passage gave.
// The passage's own cells first, so that a result table reads back.
constexpr std::string_view passage_names[] = {"passage",   "chiastic_labels", "passage_depth",
                                              "structure", "dropped",         "structure_from"};

// After the inputs: what the calculation gives, then what made it.
constexpr std::string_view computed_names[] = {
    "s",       "target", "K",    "r",          "L",      "L_margin", "L_exact",
    "L_low",   "L_high", "P",    "P_margin",   "P_low",  "P_high",   "H",
    "p_value", "status", "seed", "confidence", "version"};

// Appends to a vector it does not own, so the vector has to outlive it. It refers to the vector
// itself and not to a position in it, so add_passage can push to the same vector between two calls
// and the order still holds.
class Values {
public:
    explicit Values(std::vector<RowValue>& out) : out_(out) {}
    void add(std::string_view name, ValueKind kind, std::string text) {
        // The name is kept as a view, not copied: it must point at storage that outlives the row,
        // as the entries of computed_names do.
        out_.push_back(RowValue{name, kind, std::move(text)});
    }
    void number(std::string_view name, double value) {
        add(name, ValueKind::number, shortest(value));
    }
    template <class Integer>
    void integer(std::string_view name, Integer value) {
        // Integers do not go through shortest, and so not through a double: a 64-bit value above
        // 2^53 keeps every digit.
        add(name, ValueKind::number, std::to_string(value));
    }
    void empty(std::string_view name) { add(name, ValueKind::empty, {}); }

private:
    std::vector<RowValue>& out_;
};

// Adds one value for the entry, except for r, which adds none. value_names gives a name to each
// echoed entry, so r has to stay unechoed or the values after it would sit one column off.
void add_input(Values& values, const FieldEntry& entry, std::string_view label,
               const Request& request, const Result& result) {
    const std::string_view name = entry.name;
    switch (entry.field) {
    case RowField::label:
        values.add(name, ValueKind::text, std::string(label));
        break;
    case RowField::chiastic:
        values.add(name, ValueKind::numbers, joined_integers(request.chiastic));
        break;
    case RowField::nonchiastic:
        values.add(name, ValueKind::numbers, joined_integers(request.nonchiastic));
        break;
    case RowField::r:
        break;  // not echoed: the result's r follows K
    case RowField::d:
        values.integer(name, request.d);
        break;
    case RowField::N:
    case RowField::M: {
        const auto& value = entry.field == RowField::N ? request.N : request.M;
        // N and M are shown only beside a P: an N given in the request still leaves an empty cell
        // when the result has no P. The cell is added either way, so that later columns keep their
        // places.
        if (result.has_P && value) {
            values.integer(name, *value);
        } else {
            values.empty(name);
        }
        break;
    }
    case RowField::method:
        values.add(name, ValueKind::text, std::string(method_name(result.method)));
        break;
    }
}

// A counts row leaves them empty; its structure has no levels.
void add_passage(std::vector<RowValue>& out, const std::optional<PassageSummary>& passage) {
    // The binding must list as many names as passage_names has entries, so a column added there
    // does not compile until it is handled here. A mere reordering does compile, and would put
    // values under the wrong names.
    const auto& [text, labels, depth, structure, dropped, from] = passage_names;
    if (!passage) {
        out.push_back(RowValue{text, ValueKind::empty, {}});
        out.push_back(RowValue{labels, ValueKind::empty, {}});
        out.push_back(RowValue{depth, ValueKind::empty, {}});
        out.push_back(RowValue{structure, ValueKind::structure, {}});
        out.push_back(RowValue{dropped, ValueKind::empty, {}});
        out.push_back(RowValue{from, ValueKind::empty, {}});
        return;
    }
    out.push_back(RowValue{text, ValueKind::text, passage->text});
    out.push_back(RowValue{labels, ValueKind::text, passage->labels});
    out.push_back(RowValue{depth, ValueKind::number, std::to_string(passage->structure.size())});
    out.push_back(RowValue{structure, ValueKind::structure, structure_text(passage->structure),
                           passage->structure});
    out.push_back(RowValue{dropped, ValueKind::labels, dropped_text(*passage)});
    out.push_back(RowValue{from, ValueKind::text, std::string(structure_from(*passage))});
}

// seed, confidence, version: what made the row.
void add_made_by(Values& values, const std::string_view*& name, const Request& request) {
    // The pointer is taken by reference and must stand at "seed" on entry. row_values gets it
    // there by stepping past "status", uncomputed_row_values by counting back from the end.
    values.integer(*name++, request.seed);
    values.number(*name++, request.confidence);
    values.add(*name++, ValueKind::text, std::string(version()));
}

}  // namespace

std::string computed_status_text(const Result& result) {
    // Only exact_passed decides the suffix; where it is unset the status is the bare word,
    // whatever the method.
    if (!result.exact_passed) {
        return std::string(computed_status);
    }
    return std::string(computed_status) +
           " (estimated: " + exact_passed_sentence(*result.exact_passed) + ")";
}

std::vector<std::string_view> value_names() { return value_names(false); }

std::vector<std::string_view> value_names(bool passage_columns) {
    std::vector<std::string_view> names;
    for (const FieldEntry& entry : row_fields) {
        if (entry.echoed) {
            names.push_back(entry.name);
        }
        // Tested apart from `echoed`, so the passage's names follow the method's place in
        // row_fields whether or not the method itself is echoed. row_values makes the same two
        // tests in the same order.
        if (entry.field == RowField::method && passage_columns) {
            names.insert(names.end(), std::begin(passage_names), std::end(passage_names));
        }
    }
    names.insert(names.end(), std::begin(computed_names), std::end(computed_names));
    return names;
}

std::vector<RowValue> row_values(std::string_view label, const Request& request,
                                 const Result& result) {
    return row_values(label, request, result, false, std::nullopt);
}

std::vector<RowValue> row_values(std::string_view label, const Request& request,
                                 const Result& result, bool passage_columns,
                                 const std::optional<PassageSummary>& passage) {
    std::vector<RowValue> out;
    // Room for the seconds and the columns passed through beside them.
    out.reserve(std::size(row_fields) + std::size(passage_names) + std::size(computed_names) + 8);
    Values values(out);
    for (const FieldEntry& entry : row_fields) {
        if (entry.echoed) {
            add_input(values, entry, label, request, result);
        }
        if (entry.field == RowField::method && passage_columns) {
            add_passage(out, passage);
        }
    }
    // From here each *name++ both names a value and moves on, so each branch must use up exactly
    // one name, the branches that write an empty cell included. One skipped value would put
    // P_low's number under P_margin.
    const std::string_view* name = computed_names;
    values.integer(*name++, result.s);
    values.integer(*name++, result.target_levels);
    // The closed form counts nothing.
    const bool counted = result.method != Method::closed;
    for (const WideCount count : {result.K, result.r}) {
        if (counted) {
            values.add(*name++, ValueKind::number, decimal_text(count));
        } else {
            values.empty(*name++);
        }
    }
    values.number(*name++, result.L);
    values.number(*name++, result.L_margin);
    if (result.L_fraction) {
        // Text and not a number, since a fraction such as 3/8 is no decimal; L carries the decimal
        // form.
        values.add(*name++, ValueKind::text,
                   decimal_text(result.L_fraction->numerator) + "/" +
                       decimal_text(result.L_fraction->denominator));
    } else {
        values.empty(*name++);
    }
    values.number(*name++, result.L_interval.low);
    values.number(*name++, result.L_interval.high);
    for (const double value :
         {result.P, result.P_margin, result.P_interval.low, result.P_interval.high}) {
        // The four P columns are filled or left empty together: without has_P their values are not
        // written, not even as 0.
        if (result.has_P) {
            values.number(*name++, value);
        } else {
            values.empty(*name++);
        }
    }
    if (result.depth_distribution.empty()) {
        values.empty(*name++);
    } else {
        values.add(*name++, ValueKind::numbers, joined_integers(result.depth_distribution));
    }
    values.number(*name++, result.p_value);
    values.add(*name++, ValueKind::text, computed_status_text(result));
    add_made_by(values, name, request);
    return out;
}

bool computed_value_named(std::string_view name) {
    // value_names(true) also lists the inputs and the passage's columns, and r stands among the
    // computed names though it is a field too. Ruling these out first leaves the pure results,
    // such as K or status.
    if (row_field_named(name) || passage_column_named(name)) {
        return false;
    }
    for (const std::string_view value : value_names(true)) {
        if (value == name) {
            return true;
        }
    }
    return false;
}

std::vector<RowValue> uncomputed_row_values(const RowCells& cells, bool passage_columns,
                                            std::string_view status, const Request& settings) {
    std::vector<RowValue> out;
    const std::vector<std::string_view> names = value_names(passage_columns);
    const auto status_at = std::find(names.begin(), names.end(), "status");
    // The places before "status" are filled by name, not by position: K or L matches no field and
    // stays empty, while r, met among the computed names, finds the cell that was given for it.
    for (auto at = names.begin(); at != status_at; ++at) {
        const std::string_view name = *at;
        std::string text;
        if (const std::optional<RowField> field = row_field_named(name)) {
            text = cells.fields[index_of(*field)];
        } else if (const std::optional<PassageColumn> column = passage_column_named(name)) {
            text = cells.passage[index_of(*column)];
        }
        // A structure's place holds its levels too, none here.
        // The label is text, given or not, as a computed row's is.
        const ValueKind kind = name == passage_names[3] ? ValueKind::structure
                               : text.empty() && name != row_field_name(RowField::label)
                                   ? ValueKind::empty
                                   : ValueKind::text;
        // A filled cell goes out as text because nothing here has parsed it: d is text in this
        // row, where row_values would give a number.
        out.push_back(RowValue{name, kind, std::move(text)});
    }
    Values values(out);
    values.add(*status_at, ValueKind::text, std::string(status));
    // Three back from the end is "seed", where add_made_by starts. A name added after "version"
    // would shift this start.
    const std::string_view* made = std::end(computed_names) - 3;
    add_made_by(values, made, settings);
    return out;
}

}  // namespace chiasm::fields
