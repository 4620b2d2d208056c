// The three output formats: CSV by RFC 4180 (the default), JSON Lines, and
// an aligned table for the terminal. Each gives a header piece (possibly
// empty) and one piece per row, every piece whole lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "batch/chiasm_row.h"
#include "batch/row_compute.h"

namespace chiasm::batch {

enum class Format { csv, jsonl, table };

struct OutputSettings {
    Format format = Format::csv;
    bool timing = false;     // add the seconds each row took
    bool histogram = false;  // table: a bar chart of the depth distribution under each row
    // For a terminal: CSV and JSON Lines show the control characters of
    // labels escaped, as the table always does.
    bool escape_labels = false;
};

// The most columns a label or a description takes in the table: a longer
// one is cut and ends in an ellipsis, so that one long label does not
// widen every line.
inline constexpr std::size_t table_label_columns = 48;
inline constexpr std::size_t table_description_columns = 60;

// Widths of the table's columns that vary: the widest label, description
// and count of all rows, each label and description as far as shown.
struct TableWidths {
    std::size_t label = 5;
    std::size_t description = 11;
    std::size_t count = 1;
};

// Widens `widths` to hold `row`.
void fit_table_row(TableWidths& widths, const ChiasmRow& row);

class RowFormatter {
public:
    // The table's widths come from every row's inputs, known before any is
    // computed.
    RowFormatter(const OutputSettings& settings, const TableWidths& widths);

    std::string header() const;
    std::string row(const ChiasmRow& row, const RowResult& result) const;

private:
    OutputSettings settings_;
    TableWidths widths_;
};

// CSV: the field as it stands, or quoted with doubled quotes where it holds
// a comma, quote, CR or LF.
std::string csv_field(const std::string& text);

std::string csv_header(bool timing);
// `escape_labels`: control characters as escape_controls shows them (\x1B).
std::string csv_row(const ChiasmRow& row, const RowResult& result, bool timing,
                    bool escape_labels = false);
// `escape_labels`: DEL and the C1 controls as JSON escapes (\u009b), as
// the JSON library writes every C0 control.
std::string jsonl_row(const ChiasmRow& row, const RowResult& result, bool timing,
                      bool escape_labels = false);

std::string table_header(const TableWidths& widths, bool timing);
std::string table_row(const ChiasmRow& row, const RowResult& result, const TableWidths& widths,
                      bool timing, bool histogram);

}  // namespace chiasm::batch
