// Every row is checked before any is computed, as chiasm-batch checks a
// table, so that a fault in the last row costs no computing time.
#include "python/table.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include <pybind11/stl.h>

#include "chiasm/corpus.h"
#include "fields/integer_text.h"
#include "fields/table_columns.h"
#include "python/python_progress.h"

namespace chiasm::python {

namespace py = pybind11;

namespace {

// One input row after checking. `failure` decides which part counts: set, the row is written from
// `cells`; unset, `checked.row` holds the request to compute.
struct TableRow {
    fields::CheckedRow checked;
    std::optional<std::string> failure;  // set apart, with these faults
    fields::RowCells cells;              // a row set apart's, as given
};

bool added_by_a_table(std::string_view name) {
    return name == fields::seconds_column || name == fields::adjusted_column;
}

}  // namespace

py::dict compute_table(const std::vector<std::string>& names,
                       const std::vector<std::vector<std::string>>& rows,
                       const TableSettings& table, py::object progress) {
    py::dict out;
    std::vector<fields::RowFault> setting_faults;
    const Request settings = read_settings(table.settings, setting_faults);
    const std::string_view method = fields::trim_blanks(table.method);
    if (!method.empty() && !method_named(method)) {
        setting_faults.push_back(
            fields::RowFault{field_name(Field::method), fields::unknown_method(table.method)});
    }
    // Faults leave in three stages, settings, header, rows, and each stage returns alone: the rows
    // are read only under a header without faults.
    if (!setting_faults.empty()) {
        out["faults"] = fault_list(setting_faults);
        return out;
    }
    const std::vector<std::string_view> name_views(names.begin(), names.end());
    const fields::TableColumns columns = fields::map_columns(name_views, added_by_a_table);
    if (!columns.faults.empty()) {
        out["header_faults"] = columns.faults;
        return out;
    }
    // One flag for the whole table: value_names, row_values and uncomputed_row_values all get it,
    // so that a value's index matches its column's name in computed and set-apart rows alike.
    const bool passage_columns =
        columns.passage[fields::index_of(fields::PassageColumn::passage)].has_value();

    std::vector<TableRow> checked;
    checked.reserve(rows.size());
    py::list row_faults;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::vector<std::string>& cells = rows[i];
        // No value for a column the table lacks, an empty text for an empty cell. at() throws for
        // a row too short to reach a mapped column, which Python sees as IndexError.
        const auto cell =
            [&](const std::optional<std::size_t>& at) -> std::optional<std::string_view> {
            if (!at) {
                return std::nullopt;
            }
            return std::string_view(cells.at(*at));
        };
        fields::RowTexts texts;
        for (std::size_t f = 0; f < fields::row_field_count; ++f) {
            texts[f] = cell(columns.row[f]);
        }
        fields::PassageTexts passage;
        for (std::size_t c = 0; c < fields::passage_column_count; ++c) {
            passage[c] = cell(columns.passage[c]);
        }
        // The cells as given, before the method's is filled: a row set
        // apart reads back as it was.
        const auto given = [](const std::optional<std::string_view>& text) {
            return std::string(text.value_or(""));
        };
        fields::RowCells as_given;
        std::transform(texts.begin(), texts.end(), as_given.fields.begin(), given);
        std::transform(passage.begin(), passage.end(), as_given.passage.begin(), given);
        const std::size_t method_field = fields::index_of(fields::RowField::method);
        // The table's method goes only where the row's own is blank or the column is absent; a
        // method given in the row stays.
        if (!method.empty() && fields::trim_blanks(texts[method_field].value_or("")).empty()) {
            texts[method_field] = method;
        }
        TableRow row;
        row.checked = fields::check_row(texts, passage, settings);
        if (!row.checked.faults.empty()) {
            row_faults.append(py::make_tuple(i, fault_list(row.checked.faults)));
            row.failure = fields::fault_status(row.checked.faults);
            row.cells = std::move(as_given);
        }
        // A faulty row is kept as well, so checked[i] stays rows[i] and the output has a row for
        // each input row.
        checked.push_back(std::move(row));
    }
    if (!table.keep_going && !row_faults.empty()) {
        out["row_faults"] = row_faults;
        return out;
    }

    // The output's columns: the row values with the user's columns placed
    // among them as chiasm-batch places them, p_adjusted last.
    const std::vector<std::string_view> own = fields::value_names(passage_columns);
    std::vector<std::size_t> places;
    // places[k] belongs to columns.extra[k]; in the merged order an entry's index points into
    // columns.extra when `extra` is set, and into own otherwise.
    for (const fields::ExtraColumn& extra : columns.extra) {
        places.push_back(fields::extra_column_place(own, extra.after));
    }
    const std::vector<fields::OutputColumn> order = fields::output_columns(own.size(), places);
    py::list column_names;
    py::list extra_from;
    // column_names and extra_from grow together, one entry per output column, and the value loop
    // below walks the same order.
    for (const fields::OutputColumn& column : order) {
        if (column.extra) {
            column_names.append(columns.extra[column.index].name);
            extra_from.append(columns.extra_places[column.index]);
        } else {
            column_names.append(std::string(own[column.index]));
            extra_from.append(py::none());
        }
    }
    // The name is added here and its value after all rows are computed; both come last, so they
    // stay in line.
    const bool adjusted = !table.adjust.empty();
    if (adjusted) {
        column_names.append(std::string(fields::adjusted_column));
        extra_from.append(py::none());
    }

    // Each row's values as Python holds them, None where the user's own
    // cell goes; the p-values of the computed rows for the adjustment.
    PythonProgress bridge(std::move(progress));
    std::vector<py::list> out_rows;
    out_rows.reserve(checked.size());
    std::vector<double> p_values;
    // Position of each row's p-value in p_values, which skips the rows set apart: with the middle
    // one of three set apart it holds 0, none, 1.
    std::vector<std::optional<std::size_t>> p_of_row(checked.size());
    for (std::size_t i = 0; i < checked.size(); ++i) {
        const TableRow& row = checked[i];
        std::vector<fields::RowValue> values;
        if (row.failure) {
            values =
                fields::uncomputed_row_values(row.cells, passage_columns, *row.failure, settings);
        } else {
            // While row i runs, the callback is told i of all rows instead of the API's own
            // counts, and rows set apart count as done.
            bridge.set_scale(i, checked.size());
            const Answer answer = calculate_in_python(row.checked.row.request, bridge);
            if (answer.result.status == Status::cancelled) {
                out["status"] = "cancelled";
                return out;
            }
            // keep_going covers only faults found while checking; a calculation that passes its
            // budget ends the table.
            if (answer.result.status == Status::budget_passed) {
                out["status"] = "budget_passed";
                out["message"] =
                    exact_passed_sentence(answer.result.exact_passed.value_or(ExactPassed{}));
                return out;
            }
            values = fields::row_values(row.checked.row.label, row.checked.row.request,
                                        answer.result, passage_columns, row.checked.row.passage);
            // Taken before the push, so the size is the index the new p-value gets.
            p_of_row[i] = p_values.size();
            p_values.push_back(answer.result.p_value);
        }
        py::list out_row;
        for (const fields::OutputColumn& column : order) {
            out_row.append(column.extra ? py::none() : python_value(values[column.index]));
        }
        out_rows.push_back(std::move(out_row));
    }
    // The last row ran with at most checked.size() - 1 told as done, so the end is told here, also
    // for a table of no rows. The answer is not used, since no work is left to stop, but an
    // exception is still raised.
    bridge.set_scale(checked.size(), checked.size());
    bridge(checked.size(), checked.size());
    bridge.raise_pending();

    if (adjusted) {
        // Only computed rows enter the adjustment: with one of three rows set apart, it works on
        // two p-values. p_of_row leads each result back to its row, and a row set apart gets None.
        const std::vector<double> adjusted_p =
            table.adjust == "holm" ? holm_adjusted(p_values) : bh_adjusted(p_values);
        for (std::size_t i = 0; i < out_rows.size(); ++i) {
            out_rows[i].append(p_of_row[i] ? py::object(py::float_(adjusted_p[*p_of_row[i]]))
                                           : py::none());
        }
    }
    out["columns"] = column_names;
    out["extra_from"] = extra_from;
    out["rows"] = out_rows;
    return out;
}

}  // namespace chiasm::python
