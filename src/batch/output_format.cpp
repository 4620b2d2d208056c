// The formats side by side: CSV and JSON Lines share the values of
// fields/row_values.h, with the program's own columns after them and the
// passed-through columns in their places; the table lays out the same
// result for the eye.
#include "batch/output_format.h"

#include <algorithm>

#include "fields/csv_output.h"
#include "fields/shortest_decimal.h"
#include "fields/table_columns.h"

namespace chiasm::batch {

namespace {

using fields::RowValue;
using fields::ValueKind;

// The program's own values, in order, before the passed-through columns
// are placed among them.
std::vector<std::string_view> own_value_names(const OutputSettings& settings) {
    // This order must match the one `output_values` builds: header and rows are put together
    // separately, and a value added to one alone would shift every column after it.
    std::vector<std::string_view> names = fields::value_names(settings.passage_columns);
    if (settings.timing) {
        names.push_back(seconds_column);
    }
    return names;
}

// `own` with the passed-through columns in their places.
template <class Value, class Extra>
std::vector<Value> placed(const OutputSettings& settings, std::vector<Value> own,
                          const Extra& extra) {
    // With nothing passed through, the own columns are already the whole row.
    if (settings.extra_names.empty()) {
        return own;
    }
    std::vector<Value> out;
    out.reserve(own.size() + settings.extra_names.size());
    // Each entry says whether the next column is an extra or an own one, and its index in that
    // list. With three own columns and one extra placed after index 0, the result is own 0, extra
    // 0, own 1, own 2. Names and values both go through here, so they get the same places.
    for (const fields::OutputColumn& column :
         fields::output_columns(own.size(), settings.extra_after)) {
        out.push_back(column.extra ? extra(column.index) : std::move(own[column.index]));
    }
    return out;
}

}  // namespace

bool batch_output_named(std::string_view name) {
    return name == seconds_column || name == adjusted_column || name == jsonl_structure_levels;
}

void place_extra_columns(OutputSettings& settings, const std::vector<std::string>& names,
                         const std::vector<std::vector<std::string>>& after) {
    // Places are indexes into the own columns, so `passage_columns` and `timing` must be settled
    // before this call: turning either on or off later would change what the stored indexes are
    // counted against.
    const std::vector<std::string_view> own = own_value_names(settings);
    settings.extra_names = names;
    settings.extra_after.clear();
    for (const std::vector<std::string>& before : after) {
        // One place is stored per entry of `after`, in the order of `names`, as `extra_after` is
        // matched to `extra_names` by position.
        settings.extra_after.push_back(fields::extra_column_place(own, before));
    }
}

std::vector<std::string_view> output_value_names(const OutputSettings& settings) {
    // The extras' names are views into `settings.extra_names`, so the result must not outlive
    // `settings` or a change to that list.
    std::vector<std::string_view> names =
        placed(settings, own_value_names(settings),
               [&](std::size_t e) { return std::string_view(settings.extra_names[e]); });
    if (settings.adjusted) {
        // Added after the placing, so that no passed-through column can follow it.
        names.push_back(adjusted_column);
    }
    return names;
}

std::vector<RowValue> output_values(const BatchRow& row, const RowOutcome& outcome,
                                    const OutputSettings& settings) {
    const Result& result = outcome.answer.result;
    const bool computed = !row.failure;
    // A failed row still yields a full set of values, made from its input cells and the failure,
    // and its `result` is not used.
    std::vector<RowValue> values =
        computed ? fields::row_values(row.label, row.request, result, settings.passage_columns,
                                      row.passage)
                 : fields::uncomputed_row_values(row.cells, settings.passage_columns, *row.failure,
                                                 settings.made_by);
    // A failed row has no time to give, but its cell stays, empty, to keep the columns aligned.
    if (settings.timing) {
        values.push_back(RowValue{seconds_column, computed ? ValueKind::number : ValueKind::empty,
                                  computed ? fields::shortest(outcome.seconds) : ""});
    }
    return placed(settings, std::move(values), [&](std::size_t e) {
        // A row with fewer extra cells than the table has extra columns gets empty text for the
        // rest.
        return RowValue{settings.extra_names[e], ValueKind::text,
                        e < row.extra.size() ? row.extra[e] : std::string()};
    });
}

// Both are copied, so columns and widths must be final by now; later changes to the caller's
// objects have no effect here.
RowFormatter::RowFormatter(const OutputSettings& settings, const TableWidths& widths)
    : settings_(settings), widths_(widths) {}

std::string RowFormatter::header() const {
    switch (settings_.format) {
    case Format::csv:
        return fields::csv_header(output_value_names(settings_), settings_.escape_labels);
    case Format::jsonl:
        // Each JSON line carries its own names, so there is no header.
        return {};
    case Format::table:
        return table_header(widths_, settings_);
    }
    return {};
}

RowPieces RowFormatter::pieces(const BatchRow& row, const RowOutcome& outcome) const {
    switch (settings_.format) {
    case Format::csv: {
        std::string record = fields::csv_row(
            output_values(row, outcome, settings_),
            settings_.escape_labels ? fields::CsvText::escaped : fields::CsvText::as_given);
        // The line end moves to the tail so that the adjusted value can still join the record:
        // "a,b\r\n" becomes the head "a,b" and the tail "\r\n".
        record.resize(record.size() - 2);  // its CR LF
        return RowPieces{std::move(record), "\r\n"};
    }
    case Format::jsonl:
        return jsonl_row(row, outcome, settings_);
    case Format::table:
        return table_row(row, outcome, widths_, settings_);
    }
    return {};
}

// The separator is part of the returned text, so a caller can join head, this and tail without
// knowing the format. With the column off the text is empty and the two pieces join directly.
std::string RowFormatter::adjusted(std::optional<double> p) const {
    if (!settings_.adjusted) {
        return {};
    }
    std::string out;
    switch (settings_.format) {
    case Format::csv:
        // The comma is written even without a value, which keeps the field count equal to the
        // header's: 0.05 gives ",0.05" and a failed row gives ",".
        out.push_back(',');
        out.append(p ? fields::shortest(*p) : std::string());
        return out;
    case Format::jsonl:
        out.append(",\"");
        out.append(adjusted_column);
        out.append("\":");
        // The key stays in the object with null, as JSON has no empty value.
        out.append(p ? fields::shortest(*p) : std::string("null"));
        return out;
    case Format::table:
        return table_adjusted(p);
    }
    return {};
}

std::string RowFormatter::row(const BatchRow& row, const RowOutcome& outcome) const {
    RowPieces split = pieces(row, outcome);
    // For output that does not wait for the adjustment: the column, where on, is left without a
    // value.
    return split.head + adjusted(std::nullopt) + split.tail;
}

}  // namespace chiasm::batch
