#include "batch/options.h"

#include <CLI/CLI.hpp>

#include "batch/exit_status.h"
#include "batch/utf8.h"
#include "console/descriptor_output.h"

namespace chiasm::batch {

namespace {

// --help and --version: the text on standard output, or the refused write
// reported as any other.
ParsedCommand printed(const std::string& text) {
    if (const int error = write_piece(1, text); error != 0) {
        write_piece(2, output_refused(error));
        return ParsedCommand{std::nullopt, status_output_failed};
    }
    return ParsedCommand{std::nullopt, 0};
}

}  // namespace

ParsedCommand parse_command(int argc, char** argv, std::uint64_t default_exact_limit) {
    CLI::App app{"chiasm-batch: the statistics of many chiasms from a table", "chiasm-batch"};
    app.set_version_flag("--version", std::string("chiasm-batch ") + CHIASM_VERSION);
    BatchOptions options;
    options.exact_limit = default_exact_limit;

    app.add_option("FILE", options.files, "CSV tables, one chiasm per row ('-': standard input)");
    std::string format = "csv";
    app.add_option("--format", format, "output: csv (default), jsonl or table")
        ->check(CLI::IsMember({"csv", "jsonl", "table"}));
    app.add_option("--confidence", options.compute.confidence,
                   "confidence of the intervals, between 0 and 1 (default 0.95)")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--seed", options.compute.seed,
                   "start of every row's stream, 1 to 2147483646 (default 1, as the dialogue)")
        ->check(CLI::Range(1, 2147483646));
    app.add_flag("--timing", options.output.timing, "add the seconds each row took");
    app.add_flag("--histogram", options.output.histogram,
                 "table: a bar chart of the depth distribution under each row");
    std::string progress = "auto";
    app.add_option("--progress", progress,
                   "progress on standard error: auto (to a terminal), always, never")
        ->check(CLI::IsMember({"auto", "always", "never"}));
    app.add_option("--exact-limit", options.exact_limit, "most arrangements an exact row may count")
        ->check(CLI::PositiveNumber);
    app.add_option("--threads", options.compute.threads,
                   "threads of one row (default 0: one per usable CPU)")
        ->check(CLI::NonNegativeNumber);

    std::array<std::string, column_count> single;
    std::array<CLI::Option*, column_count> given{};
    const auto field = [&](Column column, const std::string& names, const std::string& help) {
        given[static_cast<std::size_t>(column)] =
            app.add_option(names, single[static_cast<std::size_t>(column)], help)
                ->group("One chiasm");
    };
    field(Column::label, "--label", "its label");
    field(Column::chiastic, "--chiastic", "appearances of each chiastic element, e.g. \"2 2 3\"");
    field(Column::nonchiastic, "--nonchiastic", "appearances of each nonchiastic element");
    field(Column::r, "-r,--rearrangements", "r, the rearrangements");
    field(Column::d, "-d,--duplicate-levels", "d, the duplicate levels (default 0)");
    field(Column::N, "-N,--opportunities", "N, the chiastic opportunities");
    field(Column::M, "-M,--chiastic-opportunities", "M, those of them that are chiastic");
    field(Column::method, "--method", "estimate, exact or closed");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return printed(app.help());
    } catch (const CLI::CallForVersion&) {
        return printed(std::string("chiasm-batch ") + CHIASM_VERSION + "\n");
    } catch (const CLI::ParseError& error) {
        // The message quotes the arguments, which may hold any bytes.
        write_piece(2, "chiasm-batch: " + escape_controls(error.what()) + "\n" +
                           std::string(usage_line) + "\n");
        return ParsedCommand{std::nullopt, status_usage};
    }
    options.output.format = format == "jsonl"   ? Format::jsonl
                            : format == "table" ? Format::table
                                                : Format::csv;
    options.progress = progress == "always"  ? ProgressMode::always
                       : progress == "never" ? ProgressMode::never
                                             : ProgressMode::automatic;
    const auto usage_error = [](const std::string& message) {
        write_piece(2, "chiasm-batch: " + message + "\n" + std::string(usage_line) + "\n");
        return ParsedCommand{std::nullopt, status_usage};
    };
    // The ends give no interval: 0 has no width, 1 no finite ends.
    if (!(options.compute.confidence > 0.0 && options.compute.confidence < 1.0)) {
        return usage_error("--confidence: must lie strictly between 0 and 1");
    }
    for (std::size_t c = 0; c < column_count; ++c) {
        if (given[c]->count() > 0) {
            options.single = true;
            options.single_fields[c] = single[c];
        }
    }
    if (options.single && !options.files.empty()) {
        return usage_error("give a table or one chiasm by options, not both");
    }
    if (options.single && given[static_cast<std::size_t>(Column::chiastic)]->count() == 0) {
        return usage_error("one chiasm by options needs --chiastic");
    }
    return ParsedCommand{std::move(options), 0};
}

}  // namespace chiasm::batch
