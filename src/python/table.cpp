// Every row is checked before any is computed, as chiasm-batch checks a
// table, so that a fault in the last row costs no computing time.
#include "python/table.h"

#include <optional>
#include <string_view>

#include <pybind11/stl.h>

#include "chiasm/corpus.h"
#include "fields/integer_text.h"
#include "fields/table_columns.h"
#include "fields/utf8.h"
#include "python/python_progress.h"

namespace chiasm::python {

namespace py = pybind11;

namespace {

struct TableRow {
    fields::CheckedRow checked;
    std::optional<std::string> failure;  // set apart, with these faults
    fields::RowCells cells;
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
        setting_faults.push_back(fields::RowFault{
            field_name(Field::method),
            fields::quoted_excerpt(table.method) + " is not " + fields::method_names()});
    }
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
    const std::optional<std::size_t> passage_at =
        columns.passage[fields::index_of(fields::PassageColumn::passage)];
    const bool passage_columns = passage_at.has_value();

    std::vector<TableRow> checked;
    checked.reserve(rows.size());
    py::list row_faults;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::vector<std::string>& cells = rows[i];
        const auto cell =
            [&](const std::optional<std::size_t>& at) -> std::optional<std::string_view> {
            if (!at) {
                return std::nullopt;
            }
            return std::string_view(cells.at(*at));
        };
        fields::RowTexts texts;
        TableRow row;
        for (std::size_t f = 0; f < fields::row_field_count; ++f) {
            texts[f] = cell(columns.row[f]);
            row.cells.fields[f] = texts[f] ? std::string(*texts[f]) : std::string();
        }
        const std::size_t method_field = fields::index_of(fields::RowField::method);
        if (!method.empty() && fields::trim_blanks(texts[method_field].value_or("")).empty()) {
            texts[method_field] = method;
        }
        fields::PassageTexts passage;
        for (std::size_t c = 0; c < fields::passage_column_count; ++c) {
            passage[c] = cell(columns.passage[c]);
            row.cells.passage[c] = passage[c] ? std::string(*passage[c]) : std::string();
        }
        row.checked = fields::check_row(texts, passage, settings);
        if (!row.checked.faults.empty()) {
            row_faults.append(py::make_tuple(i, fault_list(row.checked.faults)));
            row.failure = fields::fault_status(row.checked.faults);
        }
        checked.push_back(std::move(row));
    }
    if (!table.keep_going && !row_faults.empty()) {
        out["row_faults"] = row_faults;
        return out;
    }

    // The output's columns: the row values, the user's columns after the
    // nearest known column before them, p_adjusted last.
    const std::vector<std::string_view> own = fields::value_names(passage_columns);
    std::vector<std::size_t> places;
    for (const fields::ExtraColumn& extra : columns.extra) {
        places.push_back(fields::extra_column_place(own, extra.after));
    }
    py::list column_names;
    py::list extra_from;
    std::vector<std::optional<std::size_t>> order;  // own value, or none for an extra
    const auto add_extras_after = [&](std::size_t place) {
        for (std::size_t e = 0; e < places.size(); ++e) {
            if (places[e] == place) {
                column_names.append(columns.extra[e].name);
                extra_from.append(columns.extra_places[e]);
                order.emplace_back(std::nullopt);
            }
        }
    };
    add_extras_after(std::string::npos);
    for (std::size_t v = 0; v < own.size(); ++v) {
        column_names.append(std::string(own[v]));
        extra_from.append(py::none());
        order.emplace_back(v);
        add_extras_after(v);
    }
    const bool adjusted = !table.adjust.empty();
    if (adjusted) {
        column_names.append(std::string(fields::adjusted_column));
        extra_from.append(py::none());
    }

    PythonProgress bridge(std::move(progress));
    std::vector<std::vector<fields::RowValue>> values(checked.size());
    std::vector<double> p_values;
    std::vector<std::optional<std::size_t>> p_of_row(checked.size());
    for (std::size_t i = 0; i < checked.size(); ++i) {
        TableRow& row = checked[i];
        if (row.failure) {
            values[i] =
                fields::uncomputed_row_values(row.cells, passage_columns, *row.failure, settings);
            continue;
        }
        bridge.set_scale(i, checked.size());
        const Answer answer = calculate_in_python(row.checked.row.request, bridge);
        if (answer.result.status == Status::cancelled) {
            out["status"] = "cancelled";
            return out;
        }
        values[i] = fields::row_values(row.checked.row.label, row.checked.row.request,
                                       answer.result, passage_columns, row.checked.row.passage);
        p_of_row[i] = p_values.size();
        p_values.push_back(answer.result.p_value);
    }
    bridge.set_scale(checked.size(), checked.size());
    bridge(checked.size(), checked.size());
    bridge.raise_pending();

    std::vector<double> adjusted_p;
    if (table.adjust == "holm") {
        adjusted_p = holm_adjusted(p_values);
    } else if (table.adjust == "bh") {
        adjusted_p = bh_adjusted(p_values);
    }
    py::list out_rows;
    for (std::size_t i = 0; i < checked.size(); ++i) {
        py::list row;
        for (const std::optional<std::size_t>& v : order) {
            row.append(v ? python_value(values[i][*v]) : py::none());
        }
        if (adjusted) {
            row.append(p_of_row[i] ? py::object(py::float_(adjusted_p[*p_of_row[i]])) : py::none());
        }
        out_rows.append(row);
    }
    out["columns"] = column_names;
    out["extra_from"] = extra_from;
    out["rows"] = out_rows;
    return out;
}

}  // namespace chiasm::python
