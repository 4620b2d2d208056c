/*
 * Turns the command line into a ParsedCommand: the filled options with status 0, or no options and
 * the status to exit with. parse_command ties each option to a variable and lets CLI11 parse, then
 * turns the words into enums, has the API check the settings, and last tests which options may
 * stand together, which can be judged only once all are read. Help and version texts go out
 * through printed, refusals through usage_error.
 */
#include "batch/options.h"

#include <CLI/CLI.hpp>

#include "batch/exit_status.h"
#include "batch/signal_cleanup.h"
#include "console/descriptor_output.h"
#include "fields/integer_text.h"
#include "fields/row_request.h"
#include "fields/utf8.h"

namespace chiasm::batch {

namespace {

// --help and --version: the text on standard output, or the refused write
// reported as any other.
ParsedCommand printed(const std::string& text) {
    // main ignores SIGPIPE, so a closed pipe shows up here as an error value.
    if (const int error = write_piece(1, text); error != 0) {
        end_if_closed_pipe(error);
        write_piece(2, output_refused(error));
        return ParsedCommand{std::nullopt, status_output_failed};
    }
    // Status 0 without options: the caller must look at the options, not the status, to know
    // whether there is anything to run.
    return ParsedCommand{std::nullopt, 0};
}

// The messages must end with a line feed, since the usage line is appended straight after them.
ParsedCommand usage_error(const std::string& messages) {
    write_piece(2, messages + std::string(usage_line) + "\n");
    return ParsedCommand{std::nullopt, status_usage};
}

// The option that sets a request's field; empty for the fields of a row.
std::string_view option_of(Field field) {
    switch (field) {
    case Field::seed:
        return "--seed";
    case Field::threads:
        return "--threads";
    case Field::confidence:
        return "--confidence";
    case Field::exact_limit:
        return "--exact-limit";
    case Field::exact_time:
        return "--exact-time";
    default:
        return {};
    }
}

// The settings' faults as the API finds them, one line each: the limits
// of the seed, the threads and the confidence are the API's.
std::string settings_faults(const Request& settings) {
    std::string messages;
    for (const Fault& fault : check(settings).faults) {
        // The settings hold no chiasm, so a fault in a row's field says nothing about the command
        // line; option_of gives it an empty name and it is dropped.
        if (const std::string_view option = option_of(fault.field); !option.empty()) {
            messages += "chiasm-batch: " + std::string(option) + ": " + fault.sentence + "\n";
        }
    }
    return messages;
}

// An option that gives one field of a single chiasm. The names are in CLI11's form, short and long
// separated by a comma.
struct SingleOption {
    fields::RowField field;
    const char* names;
    const char* help;
};

// Each field must stand here exactly once: parse_command reads given[f] for every f, and a field
// left out would leave a null pointer there. The order is free, since index_of picks the slot.
constexpr SingleOption single_options[] = {
    {fields::RowField::label, "--label", "its label"},
    {fields::RowField::chiastic, "--chiastic",
     "appearances of each chiastic element, e.g. \"2 2 3\""},
    {fields::RowField::nonchiastic, "--nonchiastic", "appearances of each nonchiastic element"},
    {fields::RowField::r, "-r,--rearrangements", "r, the rearrangements"},
    {fields::RowField::d, "-d,--duplicate-levels", "d, the duplicate levels (default 0)"},
    {fields::RowField::N, "-N,--opportunities", "N, the chiastic opportunities"},
    {fields::RowField::M, "-M,--chiastic-opportunities", "M, those of them that are chiastic"},
    {fields::RowField::method, "--method",
     "auto, estimate, exact or closed (for a table: of the rows whose method is empty)"},
};
static_assert(std::size(single_options) == fields::row_field_count, "an option for every field");

struct PassageOption {
    fields::PassageColumn column;
    const char* names;
    const char* help;
};

// As with single_options, each column once, in any order.
constexpr PassageOption passage_options[] = {
    {fields::PassageColumn::passage, "--passage",
     "a passage instead of the counts, its labels: \"A B C X C' B' A'\""},
    {fields::PassageColumn::chiastic_labels, "--chiastic-labels",
     "its chiastic elements by their labels, outermost first (default: those of its own "
     "deepest structure)"},
};
static_assert(std::size(passage_options) == fields::passage_column_count,
              "an option for every passage column");

}  // namespace

ParsedCommand parse_command(int argc, char** argv) {
    CLI::App app{"chiasm-batch: the statistics of many chiasms from a table", "chiasm-batch"};
    app.set_version_flag("--version", std::string("chiasm-batch ") + CHIASM_VERSION);
    BatchOptions options;
    Request& settings = options.settings;

    app.add_option("FILE", options.files, "CSV tables, one chiasm per row ('-': standard input)");
    std::string format = "csv";
    app.add_option("--format", format, "output: csv (default), jsonl or table")
        ->check(CLI::IsMember({"csv", "jsonl", "table"}));
    // The option itself is kept, since only its count tells an empty name that was given from no
    // --output at all.
    CLI::Option* const given_output =
        app.add_option("-o,--output", options.output_file,
                       "write the output to FILE instead, replacing it only once every row is "
                       "written")
            ->type_name("FILE");
    app.add_option("--confidence", settings.confidence,
                   "confidence of the intervals, strictly between 0 and 1 (default 0.95)");
    app.add_option("--seed", settings.seed,
                   "start of every row's stream (default 1, as the dialogue)");
    app.add_flag("--timing", options.output.timing, "add the seconds each row took");
    app.add_flag("--depth-distribution", settings.depth_distribution,
                 "fill H, the depth distribution of each estimate (slower on deep chiasms)");
    app.add_flag("--histogram", options.output.histogram,
                 "table: a bar chart of the depth distribution under each row "
                 "(implies --depth-distribution)");
    std::string progress = "auto";
    app.add_option("--progress", progress,
                   "progress on standard error: auto (to a terminal), always, never")
        ->check(CLI::IsMember({"auto", "always", "never"}));
    app.add_option("--exact-limit", settings.exact_limit,
                   "most arrangements an exact count may take; above it exact is refused and "
                   "auto estimates (default 0: no cap, the time decides)");
    app.add_option("--exact-time", settings.exact_time,
                   "seconds an exact count may take before it stops (exact) or gives way to "
                   "the estimate (auto; default 0: 60 s for exact, 3 s for auto)")
        ->type_name("SECONDS");
    app.add_option("--threads", settings.threads,
                   "most threads of the run and of any row (default 0: the usable CPUs)");
    app.add_flag("--keep-going", options.keep_going,
                 "compute every sound row; a row that fails gets its faults in the status column "
                 "(exit status 5) instead of the table refused whole");
    // CLI11 checks only values that are given, so "none" can stand as the default though it is not
    // among the accepted words.
    std::string adjustment = "none";
    app.add_option("--adjust", adjustment,
                   "add p_adjusted: the p-values adjusted across the rows by Holm's step-down or "
                   "Benjamini-Hochberg")
        ->check(CLI::IsMember({"holm", "bh"}));
    app.add_flag("--summary", options.summary,
                 "after the rows: the expected number of chance structures and the probability "
                 "that at least k arise by chance (jsonl, table; csv needs --summary-file)");
    CLI::Option* given_summary_file =
        app.add_option("--summary-file", options.summary_file,
                       "write the summary as CSV into this file instead (implies --summary)");

    // CLI11 writes into these strings during parse, by reference, so they must stay in place until
    // then; arrays of fixed size never move their elements.
    std::array<std::string, fields::row_field_count> single;
    std::array<CLI::Option*, fields::row_field_count> given{};
    for (const SingleOption& option : single_options) {
        const std::size_t f = fields::index_of(option.field);
        given[f] = app.add_option(option.names, single[f], option.help)->group("One chiasm");
    }
    std::array<std::string, fields::passage_column_count> passage;
    std::array<CLI::Option*, fields::passage_column_count> passage_given{};
    for (const PassageOption& option : passage_options) {
        const std::size_t c = fields::index_of(option.column);
        passage_given[c] =
            app.add_option(option.names, passage[c], option.help)->group("One chiasm");
    }

    // CallForHelp and CallForVersion derive from ParseError in CLI11, so they are caught first;
    // otherwise --help would end as a usage error.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return printed(app.help());
    } catch (const CLI::CallForVersion&) {
        return printed(std::string("chiasm-batch ") + CHIASM_VERSION + "\n");
    } catch (const CLI::ParseError& error) {
        // The message quotes the arguments, which may hold any bytes.
        return usage_error("chiasm-batch: " + fields::escape_controls(error.what()) + "\n");
    }
    // IsMember has let only the three words through, so the last branch stands for csv itself and
    // not for an unknown word. The same holds for progress below.
    options.output.format = format == "jsonl"   ? Format::jsonl
                            : format == "table" ? Format::table
                                                : Format::csv;
    options.progress = progress == "always"  ? ProgressMode::always
                       : progress == "never" ? ProgressMode::never
                                             : ProgressMode::automatic;
    // The histogram draws the depth distribution, so it asks for it. This comes before made_by is
    // set, so that the settings recorded with the output show it too.
    settings.depth_distribution = settings.depth_distribution || options.output.histogram;
    if (const std::string faults = settings_faults(settings); !faults.empty()) {
        return usage_error(faults);
    }
    options.adjustment = adjustment == "holm" ? Adjustment::holm
                         : adjustment == "bh" ? Adjustment::bh
                                              : Adjustment::none;
    options.output.adjusted = options.adjustment != Adjustment::none;
    options.output.made_by = settings;
    // Before the CSV test below: --summary-file s.csv alone turns the summary on and passes, while
    // --summary alone with CSV output is refused.
    options.summary = options.summary || !options.summary_file.empty();
    if (options.summary && options.summary_file.empty() && options.output.format == Format::csv) {
        return usage_error(
            "chiasm-batch: --summary: a CSV table has no room for it after its rows; name a "
            "file for the summary with --summary-file FILE\n");
    }
    // An empty name does not turn the summary on above, so without this test the option would be
    // ignored without a word.
    if (given_summary_file->count() > 0 && options.summary_file.empty()) {
        return usage_error("chiasm-batch: --summary-file: an empty file name\n");
    }
    // Both names are empty when neither option is given; without the first test that would count
    // as the same file.
    if (!options.summary_file.empty() && options.summary_file == options.output_file) {
        return usage_error("chiasm-batch: --summary-file: the file of --output too; name two\n");
    }
    // Whether --method belongs to one chiasm or to a table is known only after both loops have
    // settled options.single, so it is left for later.
    const std::size_t method_field = fields::index_of(fields::RowField::method);
    for (std::size_t f = 0; f < fields::row_field_count; ++f) {
        if (f == method_field) {
            continue;  // a table's as well as one chiasm's
        }
        // Counted, not tested for being empty: --label "" still means one chiasm by options, with
        // an empty label.
        if (given[f]->count() > 0) {
            options.single = true;
            options.single_fields[f] = single[f];
        }
    }
    for (std::size_t c = 0; c < fields::passage_column_count; ++c) {
        if (passage_given[c]->count() > 0) {
            options.single = true;
            options.single_passage[c] = passage[c];
        }
    }
    if (given_output->count() > 0 && options.output_file.empty()) {
        return usage_error("chiasm-batch: --output: an empty file name\n");
    }
    // With --chiastic "2 2 3", --method exact becomes that chiasm's own field, and its name is not
    // checked here. With a table it becomes options.method, checked at once with the blanks around
    // it trimmed, but stored as it was typed.
    if (given[method_field]->count() > 0) {
        if (options.single) {
            options.single_fields[method_field] = single[method_field];
        } else if (!method_named(fields::trim_blanks(single[method_field]))) {
            return usage_error(
                "chiasm-batch: --method: " + fields::unknown_method(single[method_field]) + "\n");
        } else {
            options.method = single[method_field];
        }
    }
    // --method alone does not set options.single, so it may go with a table.
    if (options.single && !options.files.empty()) {
        return usage_error("chiasm-batch: give a table or one chiasm by options, not both\n");
    }
    // The other options only add to a chiasm: --label X by itself gives nothing to compute.
    if (options.single && given[fields::index_of(fields::RowField::chiastic)]->count() == 0 &&
        passage_given[fields::index_of(fields::PassageColumn::passage)]->count() == 0) {
        return usage_error("chiasm-batch: one chiasm by options needs --chiastic or --passage\n");
    }
    // A command with neither a FILE nor a chiasm's options gets here too, with options.files
    // empty; what that means is left to the caller.
    return ParsedCommand{std::move(options), 0};
}

}  // namespace chiasm::batch
