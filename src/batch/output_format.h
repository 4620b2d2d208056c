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
};

// Widths of the table's columns that vary: the widest label, description
// and count of all rows.
struct TableWidths {
    std::size_t label = 5;
    std::size_t description = 11;
    std::size_t count = 1;
};

class RowFormatter {
public:
    // The table's widths come from every row's inputs, known before any is
    // computed.
    RowFormatter(const OutputSettings& settings, const std::vector<ChiasmRow>& rows);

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
std::string csv_row(const ChiasmRow& row, const RowResult& result, bool timing);
std::string jsonl_row(const ChiasmRow& row, const RowResult& result, bool timing);

TableWidths table_widths(const std::vector<ChiasmRow>& rows);
std::string table_header(const TableWidths& widths, bool timing);
std::string table_row(const ChiasmRow& row, const RowResult& result, const TableWidths& widths,
                      bool timing, bool histogram);

}  // namespace chiasm::batch
