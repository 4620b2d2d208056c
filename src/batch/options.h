// The command line of chiasm-batch.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/output_format.h"
#include "chiasm/calculation.h"
#include "fields/field_list.h"
#include "fields/passage_columns.h"

namespace chiasm::batch {

enum class ProgressMode { automatic, always, never };

// p-values adjusted across the table's rows.
enum class Adjustment { none, holm, bh };

// The fields of one chiasm given by options, by the field list, and its
// passage's.
using SingleFields = std::array<std::optional<std::string>, fields::row_field_count>;
using SinglePassage = std::array<std::optional<std::string>, fields::passage_column_count>;

struct BatchOptions {
    std::vector<std::string> files;  // empty: standard input; "-" is standard input too
    std::string output_file;         // --output; empty: standard output
    OutputSettings output;
    // What every row's request takes from the command line: the seed, the
    // threads, the confidence, the exact limit, the depth distribution.
    Request settings;
    ProgressMode progress = ProgressMode::automatic;
    // Rows that fail are set apart (their status says why) and the others
    // computed, instead of the table refused whole.
    bool keep_going = false;
    // Fills the rows' empty method cells; empty: each row's own default.
    std::string method;
    Adjustment adjustment = Adjustment::none;
    // The table as a whole after its rows: after them on standard output,
    // or into this file (as CSV) where named.
    bool summary = false;
    std::string summary_file;
    // r above this runs as this many (0: no cap), so that a fuzzer's
    // arbitrary r keeps no input busy for long.
    std::int64_t rearrangement_cap = 0;
    // One chiasm given by options instead of a table: its fields.
    bool single = false;
    SingleFields single_fields;
    SinglePassage single_passage;
};

struct ParsedCommand {
    std::optional<BatchOptions> options;  // empty: exit with `status`
    int status = 0;
};

inline constexpr std::string_view usage_line =
    "usage: chiasm-batch [OPTIONS] [FILE...]  (or: chiasm-batch [OPTIONS] --chiastic COUNTS ...)";

// Parses the arguments; --help and --version print to standard output and
// exit 0, usage errors (a setting outside the API's limits among them)
// print the message and the usage line to standard error and exit 2.
ParsedCommand parse_command(int argc, char** argv);

}  // namespace chiasm::batch
