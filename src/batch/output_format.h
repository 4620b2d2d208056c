// The three output formats: CSV by RFC 4180 (the default), JSON Lines, and
// an aligned table for the terminal. Each gives a header piece (possibly
// empty) and one piece per row, every piece whole lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_row.h"
#include "fields/row_values.h"

namespace chiasm::batch {

enum class Format { csv, jsonl, table };

struct OutputSettings {
    Format format = Format::csv;
    bool timing = false;     // add the seconds each row took
    bool histogram = false;  // table: a bar chart of the depth distribution under each row
    // For a terminal: CSV and JSON Lines show the control characters of
    // labels escaped, as the table always does.
    bool escape_labels = false;
    // Some input has a passage column (or the options a passage): every
    // row has the passage's columns, a counts row empty ones.
    bool passage_columns = false;
};

// The most columns a label or a description takes in the table: a longer
// one is cut and ends in an ellipsis, so that one long label does not
// widen every line.
inline constexpr std::size_t table_label_columns = 48;
inline constexpr std::size_t table_description_columns = 60;
// Likewise a passage's structure and its dropped labels.
inline constexpr std::size_t table_structure_columns = 60;
inline constexpr std::size_t table_dropped_columns = 40;

// Widths of the table's columns that vary: the widest label, description,
// count, structure and dropped labels of all rows, each text as far as
// shown.
struct TableWidths {
    std::size_t label = 5;
    std::size_t description = 11;
    std::size_t count = 1;
    std::size_t structure = 9;
    std::size_t dropped = 7;
};

// Widens `widths` to hold a row of this label, request and passage (none
// for a counts row), whose K and r are at most `count`.
void fit_table_row(TableWidths& widths, std::string_view label, const Request& request,
                   const std::optional<fields::PassageSummary>& passage, std::uint64_t count);

class RowFormatter {
public:
    // The table's widths come from every row's inputs, known before any is
    // computed.
    RowFormatter(const OutputSettings& settings, const TableWidths& widths);

    std::string header() const;
    // The row's piece; its outcome's status is done.
    std::string row(const BatchRow& row, const RowOutcome& outcome) const;

private:
    OutputSettings settings_;
    TableWidths widths_;
};

// The values of the machine-readable formats, with the passage's columns
// where the settings have them and "seconds" last where they ask for it.
std::vector<std::string_view> output_value_names(const OutputSettings& settings);
std::vector<fields::RowValue> output_values(const BatchRow& row, const RowOutcome& outcome,
                                            const OutputSettings& settings);

// A structure is also given as an array of its levels, under this name
// after its text. With `escape_labels`, DEL and the C1 controls are JSON
// escapes (\u009b), as the JSON library writes every C0 control.
inline constexpr std::string_view jsonl_structure_levels = "structure_levels";
std::string jsonl_row(const BatchRow& row, const RowOutcome& outcome,
                      const OutputSettings& settings);

std::string table_header(const TableWidths& widths, const OutputSettings& settings);
std::string table_row(const BatchRow& row, const RowOutcome& outcome, const TableWidths& widths,
                      const OutputSettings& settings);

}  // namespace chiasm::batch
