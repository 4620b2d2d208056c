// The formats side by side: CSV and JSON Lines share the values of
// fields/row_values.h, with the row's seconds where asked; the table lays
// out the same result for the eye.
#include "batch/output_format.h"

#include "fields/csv_output.h"
#include "fields/shortest_decimal.h"

namespace chiasm::batch {

std::vector<std::string_view> output_value_names(const OutputSettings& settings) {
    std::vector<std::string_view> names = fields::value_names(settings.passage_columns);
    if (settings.timing) {
        names.push_back("seconds");
    }
    return names;
}

std::vector<fields::RowValue> output_values(const BatchRow& row, const RowOutcome& outcome,
                                            const OutputSettings& settings) {
    std::vector<fields::RowValue> values = fields::row_values(
        row.label, row.request, outcome.answer.result, settings.passage_columns, row.passage);
    if (settings.timing) {
        values.push_back(fields::RowValue{"seconds", fields::ValueKind::number,
                                          fields::shortest(outcome.seconds)});
    }
    return values;
}

RowFormatter::RowFormatter(const OutputSettings& settings, const TableWidths& widths)
    : settings_(settings), widths_(widths) {}

std::string RowFormatter::header() const {
    switch (settings_.format) {
    case Format::csv:
        return fields::csv_header(output_value_names(settings_));
    case Format::jsonl:
        return {};
    case Format::table:
        return table_header(widths_, settings_);
    }
    return {};
}

std::string RowFormatter::row(const BatchRow& row, const RowOutcome& outcome) const {
    switch (settings_.format) {
    case Format::csv:
        return fields::csv_row(output_values(row, outcome, settings_), settings_.escape_labels);
    case Format::jsonl:
        return jsonl_row(row, outcome, settings_);
    case Format::table:
        return table_row(row, outcome, widths_, settings_);
    }
    return {};
}

}  // namespace chiasm::batch
