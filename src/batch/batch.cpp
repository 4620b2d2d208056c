/*
 * Runs a whole batch in two passes over inputs already held in memory. The first pass checks the
 * rows, reports their faults and gathers what must be known before output starts: column widths,
 * extra columns and total work. If nothing refuses the run, the second pass checks the same rows
 * again, computes them a group at a time and writes them in input order. Both passes are visitors
 * driven by the same walk, so they meet the rows in the same order. A summary of the whole table
 * can follow once the rows are out.
 */
#include "batch/batch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "batch/corpus_output.h"
#include "batch/display_width.h"
#include "batch/held_rows.h"
#include "batch/output_file.h"
#include "batch/output_format.h"
#include "batch/replacing_file.h"
#include "batch/row_runner.h"
#include "batch/signal_cleanup.h"
#include "batch/table_check.h"
#include "chiasm/corpus.h"
#include "console/descriptor_output.h"
#include "fields/count_list.h"
#include "fields/utf8.h"
#include "runtime/usable_cpus.h"

namespace chiasm::batch {

namespace {
// Faults go out in pieces of about this size, so that a table of many
// faults is never held whole.
constexpr std::size_t fault_piece_bytes = std::size_t{1} << 16;

// The result of a write to descriptor 1 goes to end_if_closed_pipe first; where that call returns,
// the caller still gets the error value.
class DescriptorPieces final : public PieceOutput {
public:
    int write(int fd, std::string_view piece) override {
        const int error = write_piece(fd, piece);
        if (fd == 1) {
            end_if_closed_pipe(error);
        }
        return error;
    }
};

// Both descriptors one terminal: the same character device.
bool same_terminal(int a, int b) {
    struct stat first {};
    struct stat second {};
    // st_rdev is the number of the device a node stands for. st_dev would name the filesystem
    // holding the node, which two different terminals can share. A failed fstat answers false.
    return ::isatty(a) == 1 && ::isatty(b) == 1 && ::fstat(a, &first) == 0 &&
           ::fstat(b, &second) == 0 && first.st_rdev == second.st_rdev;
}

// The rows of every input in order, each input begun and ended.
class InputVisitor : public TableVisitor {
public:
    // The view is good until this input's end() has returned; a visitor that needs it later has to
    // copy it, as both visitors here do.
    virtual void begin(std::string_view source) = 0;
    // Returns false to stop.
    virtual bool end() = 0;

protected:
    ~InputVisitor() = default;
};

// Checks every input, or the options' one chiasm, handing each row and
// fault to `visitor`; false when it stopped.
bool visit_inputs(const BatchOptions& options, const std::vector<InputText>& inputs,
                  InputVisitor& visitor) {
    if (options.single) {
        constexpr std::string_view where = "options";
        visitor.begin(where);
        fields::RowTexts texts;
        for (std::size_t f = 0; f < fields::row_field_count; ++f) {
            if (options.single_fields[f]) {
                texts[f] = *options.single_fields[f];
            }
        }
        fields::PassageTexts passage;
        for (std::size_t c = 0; c < fields::passage_column_count; ++c) {
            if (options.single_passage[c]) {
                passage[c] = *options.single_passage[c];
            }
        }
        if (passage[fields::index_of(fields::PassageColumn::passage)]) {
            visitor.passage_column();
        }
        fields::CheckedRow row = fields::check_row(texts, passage, options.settings);
        std::vector<std::string> extra;
        // passed() may move the contents out of row.row, so what follows reads nothing but
        // row.faults.
        if (row.faults.empty() && !visitor.passed(0, row, extra)) {
            return false;
        }
        for (const fields::RowFault& fault : row.faults) {
            visitor.fault(fault_message(where, fault));
        }
        if (!row.faults.empty()) {
            FailedRow failed;
            // Has to equal the number of fault() calls just made for this row: the first pass
            // subtracts it from all faults to find those that belong to no row.
            failed.messages = row.faults.size();
            for (std::size_t f = 0; f < fields::row_field_count; ++f) {
                failed.cells.fields[f] = options.single_fields[f].value_or("");
            }
            for (std::size_t c = 0; c < fields::passage_column_count; ++c) {
                failed.cells.passage[c] = options.single_passage[c].value_or("");
            }
            failed.status = fault_status(row.faults);
            if (!visitor.failed(0, failed)) {
                return false;
            }
        }
        return visitor.end();
    }
    for (const InputText& input : inputs) {
        // A file's name is shown as any other bytes from outside are.
        const std::string source = fields::escape_controls(input.name);
        visitor.begin(source);
        // An unreadable input gives a fault but no failed row, so it counts as a table-level
        // fault. The walk still goes on to end() and the next input.
        if (!input.error.empty()) {
            visitor.fault(source + ": cannot be read: " + input.error);
        } else if (!check_table(input.text, source, options.settings, visitor, options.method)) {
            return false;
        }
        if (!visitor.end()) {
            return false;
        }
    }
    return true;
}

// The units of a row's work, as its calculation tells them: rearrangements
// drawn, arrangements counted, or the closed form's one.
WideCount work_units(const Request& request, const Facts& facts) {
    // Goes by the method in the facts, not the one in the request, which may still be automatic.
    // An exact row of 720 arrangements counts 720, an estimate with r = 10000 counts 10000, and a
    // closed form counts 1.
    switch (facts.method) {
    case Method::exact:
        return facts.arrangements;
    case Method::estimate:
        return static_cast<WideCount>(request.r.value_or(0));
    case Method::closed:
    case Method::automatic:
        break;
    }
    return 1;
}

// A row as the writer keeps it, from a row that passed.
BatchRow kept_row(std::int64_t line, fields::CheckedRow& row, std::vector<std::string>& extra) {
    // Empties the label, request and passage of `row`, and `extra` too: a caller that needs the
    // request has to read it first. row.facts is left alone.
    BatchRow kept;
    kept.line = line;
    kept.label = std::move(row.row.label);
    kept.request = std::move(row.row.request);
    kept.passage = std::move(row.row.passage);
    kept.extra = std::move(extra);
    return kept;
}

// ... and from a row set apart.
BatchRow failed_row(std::int64_t line, FailedRow& row) {
    BatchRow kept;
    kept.line = line;
    // Copied before the cells are moved away below; after the move this text would be gone.
    kept.label = row.cells.fields[fields::index_of(fields::RowField::label)];
    kept.failure = std::move(row.status);
    kept.cells = std::move(row.cells);
    kept.extra = std::move(row.extra);
    return kept;
}

// The summary's file, whole or not at all; the line for standard error
// where it could not be written, else nothing.
std::string write_summary(const std::string& path, const std::string& text) {
    // The first error decides: a file that could not be opened is not written, and one that could
    // not be written is discarded instead of committed.
    ReplacingFile file(path);
    int error = file.error();
    if (error == 0) {
        error = file.write(text);
    }
    if (error == 0) {
        error = file.commit();
    } else {
        file.discard();
    }
    if (error == 0) {
        return {};
    }
    return "chiasm-batch: " + fields::escape_controls(path) + ": " +
           ReplacingFile::describe(error) + "\n";
}

// The cells of a row that passed its check but could not be computed, as
// its request and passage have them, so that it reads back as it was.
fields::RowCells given_cells(const BatchRow& row) {
    using fields::RowField;
    const Request& request = row.request;
    // Rebuilt from the request because a row that passed does not keep its cells as given. An
    // absent r, N or M becomes an empty cell.
    fields::RowCells cells;
    const auto set = [&](RowField field, std::string text) {
        cells.fields[fields::index_of(field)] = std::move(text);
    };
    set(RowField::label, row.label);
    set(RowField::chiastic, fields::joined_integers(request.chiastic));
    set(RowField::nonchiastic, fields::joined_integers(request.nonchiastic));
    set(RowField::r, request.r ? std::to_string(*request.r) : "");
    set(RowField::d, std::to_string(request.d));
    set(RowField::N, request.N ? std::to_string(*request.N) : "");
    set(RowField::M, request.M ? std::to_string(*request.M) : "");
    set(RowField::method, std::string(method_name(request.method)));
    if (row.passage) {
        cells.passage[fields::index_of(fields::PassageColumn::passage)] = row.passage->text;
        cells.passage[fields::index_of(fields::PassageColumn::chiastic_labels)] =
            row.passage->labels;
    }
    return cells;
}

// The names in one line for a fault message, "none" where there are none. The comma goes before a
// name once `out` holds something, so none leads or trails.
std::string joined_names(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) {
        out += out.empty() ? "" : ", ";
        out += fields::quoted_excerpt(name);
    }
    return out.empty() ? "none" : out;
}

// The first pass: what the output needs before any row is computed (the
// rows, their work, the table's widths, the columns passed through), and
// every fault, written as found.
class TableSummary final : public InputVisitor {
public:
    TableSummary(bool table, PieceOutput& output) : table_(table), output_(output) {}

    void begin(std::string_view source) override { source_ = source; }
    bool end() override { return true; }
    // The first header met fixes the extra columns for the whole run. Names are compared in order,
    // so columns a, b in one file and b, a in the next are a fault. That fault belongs to no row,
    // so it refuses the run even with --keep-going.
    bool header(std::int64_t line, const std::vector<ExtraColumn>& extra) override {
        std::vector<std::string> names;
        std::vector<std::vector<std::string>> after;
        for (const ExtraColumn& column : extra) {
            names.push_back(column.name);
            after.push_back(column.after);
        }
        if (!first_header_) {
            // A flag of its own, since an empty extra_names cannot tell "no header yet" from a
            // first table without extra columns, which a later table must match as well.
            first_header_ = true;
            extra_names = names;
            extra_after = after;
            for (const std::string& name : names) {
                widths.extra.push_back(display_width(
                    cut_to_columns(fields::escape_controls(name), table_extra_columns)));
            }
        } else if (names != extra_names) {
            // One output has one set of columns.
            fault(source_ + ":" + std::to_string(line) + ": header: the columns passed through, " +
                  joined_names(names) + ", are not the first table's, " +
                  joined_names(extra_names));
        }
        return true;
    }
    bool passed(std::int64_t line, fields::CheckedRow& row,
                std::vector<std::string>& extra) override {
        ++rows;
        // Taken before kept_row below moves the request away.
        const WideCount units = work_units(row.row.request, row.facts);
        work += static_cast<double>(units);
        if (table_) {
            // K and r: at most the rearrangements or the arrangements; none
            // for the closed form.
            fit_table_row(widths, kept_row(line, row, extra),
                          row.facts.method == Method::closed ? 0 : units);
        }
        return true;
    }
    bool failed(std::int64_t line, FailedRow& row) override {
        ++failed_rows;
        row_messages += row.messages;
        if (table_) {
            fit_table_row(widths, failed_row(line, row), 0);
        }
        return true;
    }
    void passage_column() override { passage_columns = true; }
    // Messages are gathered and written once they reach 65536 bytes. A message is never split: one
    // that takes the report from 65500 to 65600 bytes goes out whole with it. What is left below
    // the limit waits for flush(), which the caller makes after the pass.
    void fault(const std::string& message) override {
        ++faults;
        report_ += message;
        report_ += '\n';
        if (report_.size() >= fault_piece_bytes) {
            flush();
        }
    }
    void flush() {
        if (!report_.empty()) {
            output_.write(2, report_);
            report_.clear();
        }
    }

    // Faults of no row: a file that cannot be read, a header that does not
    // map. They refuse the run, --keep-going or not.
    std::size_t table_level_faults() const { return faults - row_messages; }

    // Rows that passed; those set apart are counted in failed_rows instead. This is the number of
    // rows the progress line is given.
    std::size_t rows = 0;
    std::size_t failed_rows = 0;
    // All messages, of rows and of tables together; row_messages is the rows' share of them.
    std::size_t faults = 0;
    std::size_t row_messages = 0;
    double work = 0.0;
    bool passage_columns = false;  // some input has a passage column
    TableWidths widths;
    std::vector<std::string> extra_names;
    std::vector<std::vector<std::string>> extra_after;

private:
    bool table_;
    PieceOutput& output_;
    std::string report_;
    std::string source_;
    bool first_header_ = false;
};

// The second pass: the rows read again, computed a group at a time and
// written in input order; with --adjust held until every row's p-value is
// known.
class RowWriter final : public InputVisitor {
public:
    // Options, formatter, progress and output are kept by reference and have to outlive the
    // writer. A group grows with the thread count, so that each thread has several rows' worth of
    // work where the constant allows it.
    RowWriter(const BatchOptions& options, int threads, const RowFormatter& formatter,
              Progress& progress, bool progress_shares_output, PieceOutput& output)
        : options_(options),
          threads_(threads),
          around_progress_(progress_shares_output),
          group_(rows_per_thread_in_group * static_cast<std::size_t>(threads)),
          formatter_(formatter),
          progress_(progress),
          output_(output) {}

    void begin(std::string_view source) override { source_ = source; }
    // The rows left over are run at the end of each input, so no group spans two inputs. The
    // messages for rows not computed name source_, which the next begin() replaces.
    bool end() override { return run(); }
    bool passed(std::int64_t line, fields::CheckedRow& row,
                std::vector<std::string>& extra) override {
        BatchRow& kept = rows_.emplace_back(kept_row(line, row, extra));
        const std::int64_t cap = options_.rearrangement_cap;
        // A cap of 0 or less changes nothing. With a cap of 10000, r = 50000 is drawn as 10000 and
        // r = 2000 stays.
        if (cap > 0 && kept.request.r && *kept.request.r > cap) {
            kept.request.r = cap;
        }
        return rows_.size() < group_ || run();
    }
    bool failed(std::int64_t line, FailedRow& row) override {
        // A row set apart joins the group like any other, which keeps its place in the output
        // order.
        rows_.push_back(failed_row(line, row));
        ++failed_rows;
        return rows_.size() < group_ || run();
    }
    // The first pass found them in the same inputs.
    void fault(const std::string&) override {}

    // Writes `piece` to standard output; false when it was refused.
    bool write(const std::string& piece) {
        if (piece.empty()) {
            return true;
        }
        if (around_progress_) {
            progress_.pause();
        }
        const int error = output_.write(1, piece);
        // The line is drawn again after a piece that went out. After a refused one it is finished
        // instead, before the error is reported.
        if (around_progress_ && error == 0) {
            progress_.resume();
        }
        if (error != 0) {
            progress_.finish();
            output_.write(2, output_refused(output_.output_name(), error));
            // The false returned here travels up through hold() and run() and stops the walk;
            // run_checked then returns this status.
            status = status_output_failed;
            return false;
        }
        return true;
    }

    // With --adjust: the rows held, written now with their adjusted
    // p-values. False when that failed.
    bool write_held();

    // Stays 0 unless something stops the run; rows that failed under --keep-going do not change
    // it.
    int status = 0;
    std::size_t failed_rows = 0;  // set apart, or not computed
    // Of every computed row, in order: what the summary and the adjustment
    // take.
    std::vector<double> L, L_low, L_high;
    // Filled with --adjust alone, one entry for each row held. A row set apart has an empty entry,
    // so that the list stays in step with the records in held_.
    std::vector<std::optional<double>> p_values;

private:
    bool run() {
        // Outcomes are matched to rows by index, so both lists keep the same order until they are
        // cleared together.
        run_rows(rows_, threads_, progress_, outcomes_);
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            BatchRow& row = rows_[i];
            const Result& result = outcomes_[i].answer.result;
            // A row set apart earlier already has its failure, and its outcome is not looked at.
            // One whose calculation did not finish becomes such a row here, before the summary and
            // the writing below, which both go by row.failure.
            if (!row.failure && result.status != Status::done) {
                not_computed(row, result);
                // Stops at this row: the earlier ones of the group have already been written or
                // held.
                if (!options_.keep_going) {
                    return false;
                }
                row.failure = not_computed_status(row, result);
                row.cells = given_cells(row);
                ++failed_rows;
            }
            if (!row.failure && options_.summary) {
                L.push_back(result.L);
                L_low.push_back(result.L_interval.low);
                L_high.push_back(result.L_interval.high);
            }
            if (!hold(row, outcomes_[i])) {
                return false;
            }
        }
        rows_.clear();
        outcomes_.clear();
        return true;
    }

    // The row written, or held for its adjusted p-value.
    bool hold(const BatchRow& row, const RowOutcome& outcome) {
        if (!options_.output.adjusted) {
            return write(formatter_.row(row, outcome));
        }
        p_values.push_back(row.failure ? std::nullopt
                                       : std::optional<double>(outcome.answer.result.p_value));
        // Head and tail are the row's text before and after the place of the adjusted p-value,
        // which write_held() fills in once all p-values are known.
        RowPieces pieces = formatter_.pieces(row, outcome);
        if (const int error = held_.append(pieces.head, pieces.tail); error != 0) {
            progress_.finish();
            output_.write(2, held_refused(error));
            status = status_output_failed;
            return false;
        }
        return true;
    }

    // One sentence for two uses: the message on standard error and the failure kept in the row.
    // The callers ask for it when the status is not done, so that case is listed to complete the
    // switch.
    static std::string not_computed_status(const BatchRow& row, const Result& computed) {
        switch (computed.status) {
        case Status::cancelled:
            return "the calculation was cancelled";
        case Status::budget_passed:
            return exact_passed_sentence(computed.exact_passed.value_or(ExactPassed{})) +
                   (row.request.method == Method::automatic
                        ? " (--exact-time gives it longer; with r, auto estimates instead)"
                        : " (--exact-time gives it longer; method estimate draws instead)");
        case Status::done:
        case Status::out_of_memory:
            break;
        }
        return "no memory for the working storage";
    }

    void not_computed(const BatchRow& row, const Result& computed) {
        // Without --keep-going this message is the last of the run, so the progress line ends
        // first and the status is set. With it, the status stays as it was and the failed row is
        // counted by run().
        if (!options_.keep_going) {
            progress_.finish();
            status =
                computed.status == Status::budget_passed ? status_budget_passed : status_no_memory;
        }
        output_.write(2, "chiasm-batch: " + source_ + ":" + std::to_string(row.line) + ": " +
                             not_computed_status(row, computed) + "\n");
    }

    const BatchOptions& options_;
    int threads_;
    bool around_progress_;
    std::size_t group_;
    const RowFormatter& formatter_;
    Progress& progress_;
    PieceOutput& output_;
    std::string source_;
    std::vector<BatchRow> rows_;
    std::vector<RowOutcome> outcomes_;
    HeldRows held_;
};

// Takes the p-values that exist, adjusts them as one family and deals them out again in the same
// order, which relies on the adjustment keeping the order it was given. For 0.01, none, 0.04 the
// family has two members; Holm's method makes them 0.02 and 0.04, and the middle row gets an empty
// value.
bool RowWriter::write_held() {
    std::vector<double> computed;
    for (const std::optional<double>& p : p_values) {
        if (p) {
            computed.push_back(*p);
        }
    }
    const std::vector<double> adjusted =
        options_.adjustment == Adjustment::holm ? holm_adjusted(computed) : bh_adjusted(computed);
    std::size_t next = 0;
    std::string head;
    std::string tail;
    for (const std::optional<double>& p : p_values) {
        if (const int error = held_.next(head, tail); error != 0) {
            output_.write(2, held_refused(error));
            status = status_output_failed;
            return false;
        }
        // `next` moves on for rows with a p-value alone; moving it for a row set apart would give
        // later rows their neighbour's value.
        const std::optional<double> value =
            p ? std::optional<double>(adjusted[next++]) : std::nullopt;
        head += formatter_.adjusted(value);
        head += tail;
        if (!write(head)) {
            return false;
        }
    }
    return true;
}

}  // namespace

int run_checked(const BatchOptions& options, const std::vector<InputText>& inputs, int cores,
                const ProgressDisplay& display, PieceOutput& output) {
    const std::int64_t asked = options.settings.threads;
    // Zero or less asks for all cores. On 8 cores, a request for 3 gives 3 and one for 16 gives 8.
    // The smaller value is taken in 64 bits, so the cast cannot overflow.
    const int threads = asked > 0 ? static_cast<int>(std::min<std::int64_t>(asked, cores)) : cores;
    TableSummary summary(options.output.format == Format::table, output);
    // The result is not needed: no method of the summary asks to stop, so faults are gathered from
    // all the inputs.
    visit_inputs(options, inputs, summary);
    summary.flush();
    // Decided before anything goes to the output. With --keep-going, three faults all from rows
    // leave 3 - 3 = 0 table-level ones and the run goes on; an unreadable file besides makes it 4
    // - 3 = 1 and refuses it.
    if (summary.faults > 0 && (!options.keep_going || summary.table_level_faults() > 0)) {
        return status_bad_input;
    }

    Progress progress(display.shown, summary.rows, summary.work);
    OutputSettings output_settings = options.output;
    // Known from the first pass, and needed before the formatter is made, since the header goes
    // out ahead of any row.
    output_settings.passage_columns = summary.passage_columns;
    place_extra_columns(output_settings, summary.extra_names, summary.extra_after);
    const RowFormatter formatter(output_settings, summary.widths);
    // A copy, so that the writer sees the completed output settings and the caller's options stay
    // as they were.
    BatchOptions run_options = options;
    run_options.output = output_settings;
    RowWriter writer(run_options, threads, formatter, progress,
                     display.shown && display.shares_output, output);
    // The order matters: header, rows, then the rows held for adjustment. The first step to fail
    // skips the others and leaves its reason in writer.status.
    const bool written = writer.write(formatter.header()) &&
                         visit_inputs(run_options, inputs, writer) &&
                         (!output_settings.adjusted || writer.write_held());
    progress.finish();
    if (written && options.summary) {
        // A big corpus's tails take a while: the line shows them as one
        // more row.
        Progress summing(display.shown, 1, static_cast<double>(writer.L.size()));
        double told = 0.0;
        const CorpusFigures figures =
            corpus_figures(writer.L, writer.L_low, writer.L_high, writer.failed_rows,
                           [&](std::uint64_t done, std::uint64_t total) {
                               if (done == 0) {
                                   summing.row_begins(static_cast<double>(total));
                               }
                               // The callback brings running totals while the progress line takes
                               // steps: totals of 100 and then 250 advance it by 100 and 150.
                               summing.row_advanced(static_cast<double>(done) - told);
                               told = static_cast<double>(done);
                               return true;
                           });
        summing.finish();
        if (figures.status != Status::done) {
            output.write(2, "chiasm-batch: no memory for the summary\n");
            return status_no_memory;
        }
        if (options.summary_file.empty()) {
            // Empty text, which CSV gives here, counts as written.
            if (!writer.write(corpus_after_rows(figures, output_settings))) {
                return writer.status;
            }
        } else if (const std::string refused =
                       write_summary(options.summary_file, corpus_csv(figures, output_settings));
                   !refused.empty()) {
            output.write(2, refused);
            return status_output_failed;
        }
    }
    // A status set during writing comes before the one for failed rows.
    if (writer.status == 0 && writer.failed_rows > 0) {
        return status_rows_failed;
    }
    return writer.status;
}

int run_batch(int argc, char** argv) {
    const ParsedCommand command = parse_command(argc, argv);
    if (!command.options) {
        return command.status;
    }
    BatchOptions options = *command.options;
    const bool into_file = !options.output_file.empty();
    // Into files and pipes every byte stays as it is.
    options.output.escape_labels = !into_file && ::isatty(1) == 1;
    std::vector<InputText> inputs;
    if (!options.single) {
        std::vector<std::string> files = options.files;
        if (files.empty()) {
            files.push_back("-");
        }
        for (const std::string& path : files) {
            // Each input is read whole because the run goes over its text twice, and a pipe could
            // not be read a second time. A read error travels with the input and is reported in
            // the first pass.
            inputs.push_back(read_input(path));
        }
    }
    ProgressDisplay display;
    display.shown = options.progress == ProgressMode::always ||
                    (options.progress == ProgressMode::automatic && ::isatty(2) == 1);
    // With the rows going to a file the progress line has the terminal to itself and need not be
    // cleared around each piece.
    display.shares_output = !into_file && same_terminal(1, 2);
    DescriptorPieces output;
    if (into_file) {
        return run_into_file(options.output_file, output, [&](PieceOutput& file) {
            return run_checked(options, inputs, usable_cpu_count(), display, file);
        });
    }
    return run_checked(options, inputs, usable_cpu_count(), display, output);
}

}  // namespace chiasm::batch
