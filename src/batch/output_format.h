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
    // p_adjusted, the last column: the rows' p-values adjusted across the
    // table, known only once every row is computed.
    bool adjusted = false;
    // What made the output (the seed, the confidence), in every row.
    Request made_by;
    // The columns passed through, and where each stands: after the own
    // column of that index, or leading (npos).
    std::vector<std::string> extra_names;
    std::vector<std::size_t> extra_after;
};

// The columns chiasm-batch writes beside those of fields/row_values.h:
// the seconds after them, p_adjusted last, after any passed-through
// column. A result table read back ignores them too.
using fields::adjusted_column;
using fields::seconds_column;

// Whether the program writes a column of that name beyond the row values
// (the JSON Lines structure's levels among them).
bool batch_output_named(std::string_view name);

// Places the unknown columns of a table's header among the output's own,
// each after the nearest known column before it that the output has.
void place_extra_columns(OutputSettings& settings, const std::vector<std::string>& names,
                         const std::vector<std::vector<std::string>>& after);

// A row's piece in two: p_adjusted's value goes between them.
struct RowPieces {
    std::string head;
    std::string tail;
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
    std::vector<std::size_t> extra;  // each passed-through column's
    std::size_t description = 11;
    std::size_t count = 1;
    std::size_t structure = 9;
    std::size_t dropped = 7;
};

// The most columns a passed-through cell takes in the table.
inline constexpr std::size_t table_extra_columns = 24;

// Widens `widths` to hold this row (computed or failed), whose K and r are
// at most `count`.
void fit_table_row(TableWidths& widths, const BatchRow& row, WideCount count);

class RowFormatter {
public:
    // The table's widths come from every row's inputs, known before any is
    // computed.
    RowFormatter(const OutputSettings& settings, const TableWidths& widths);

    std::string header() const;
    // The row's piece (p_adjusted empty where the settings have it); its
    // outcome's status is done, unless the row failed.
    std::string row(const BatchRow& row, const RowOutcome& outcome) const;
    RowPieces pieces(const BatchRow& row, const RowOutcome& outcome) const;
    // p_adjusted's value as it goes between a row's pieces; none for a
    // failed row.
    std::string adjusted(std::optional<double> p) const;

private:
    OutputSettings settings_;
    TableWidths widths_;
};

// The values of the machine-readable formats, with the passage's columns
// where the settings have them and "seconds" last where they ask for it.
std::vector<std::string_view> output_value_names(const OutputSettings& settings);
// Without p_adjusted, which goes between a row's pieces.
std::vector<fields::RowValue> output_values(const BatchRow& row, const RowOutcome& outcome,
                                            const OutputSettings& settings);

// A structure is also given as an array of its levels, under this name
// after its text. With `escape_labels`, DEL and the C1 controls are JSON
// escapes (\u009b), as the JSON library writes every C0 control.
inline constexpr std::string_view jsonl_structure_levels = "structure_levels";
RowPieces jsonl_row(const BatchRow& row, const RowOutcome& outcome, const OutputSettings& settings);

std::string table_header(const TableWidths& widths, const OutputSettings& settings);
RowPieces table_row(const BatchRow& row, const RowOutcome& outcome, const TableWidths& widths,
                    const OutputSettings& settings);
std::string table_adjusted(std::optional<double> p);

}  // namespace chiasm::batch
