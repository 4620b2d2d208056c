// The command line of chiasm-batch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/chiasm_row.h"
#include "batch/output_format.h"
#include "batch/row_compute.h"

namespace chiasm::batch {

enum class ProgressMode { automatic, always, never };

struct BatchOptions {
    std::vector<std::string> files;  // empty: standard input; "-" is standard input too
    OutputSettings output;
    ComputeSettings compute;
    ProgressMode progress = ProgressMode::automatic;
    std::uint64_t exact_limit = 0;
    // One chiasm given by options instead of a table: its fields.
    bool single = false;
    RowFields single_fields;
};

struct ParsedCommand {
    std::optional<BatchOptions> options;  // empty: exit with `status`
    int status = 0;
};

inline constexpr std::string_view usage_line =
    "usage: chiasm-batch [OPTIONS] [FILE...]  (or: chiasm-batch [OPTIONS] --chiastic COUNTS ...)";

// Parses the arguments; --help and --version print to standard output and
// exit 0, usage errors print the message and the usage line to standard
// error and exit 2.
ParsedCommand parse_command(int argc, char** argv, std::uint64_t default_exact_limit);

}  // namespace chiasm::batch
