#include "batch/batch.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "batch/output_file.h"
#include "batch/output_format.h"
#include "batch/row_runner.h"
#include "batch/signal_cleanup.h"
#include "batch/table_check.h"
#include "console/descriptor_output.h"
#include "fields/utf8.h"
#include "runtime/usable_cpus.h"

namespace chiasm::batch {

namespace {
// Faults go out in pieces of about this size, so that a table of many
// faults is never held whole.
constexpr std::size_t fault_piece_bytes = std::size_t{1} << 16;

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
    return ::isatty(a) == 1 && ::isatty(b) == 1 && ::fstat(a, &first) == 0 &&
           ::fstat(b, &second) == 0 && first.st_rdev == second.st_rdev;
}

// The rows of every input in order, each input begun and ended.
class InputVisitor : public TableVisitor {
public:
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
        if (row.faults.empty() && !visitor.passed(0, row)) {
            return false;
        }
        for (const fields::RowFault& fault : row.faults) {
            visitor.fault(fault_message(where, fault));
        }
        return visitor.end();
    }
    for (const InputText& input : inputs) {
        // A file's name is shown as any other bytes from outside are.
        const std::string source = fields::escape_controls(input.name);
        visitor.begin(source);
        if (!input.error.empty()) {
            visitor.fault(source + ": cannot be read: " + input.error);
        } else if (!check_table(input.text, source, options.settings, visitor)) {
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
std::uint64_t work_units(const Request& request, const Facts& facts) {
    switch (facts.method) {
    case Method::exact:
        return facts.arrangements;
    case Method::estimate:
        return static_cast<std::uint64_t>(request.r.value_or(0));
    case Method::closed:
    case Method::automatic:
        break;
    }
    return 1;
}

// The first pass: what the output needs before any row is computed (the
// rows, their work, the table's widths), and every fault, written as found.
class TableSummary final : public InputVisitor {
public:
    TableSummary(bool table, PieceOutput& output) : table_(table), output_(output) {}

    void begin(std::string_view) override {}
    bool end() override { return true; }
    bool passed(std::int64_t /*line*/, fields::CheckedRow& row) override {
        ++rows;
        const std::uint64_t units = work_units(row.row.request, row.facts);
        work += static_cast<double>(units);
        if (table_) {
            // K and r: at most the rearrangements or the arrangements; none
            // for the closed form.
            fit_table_row(widths, row.row.label, row.row.request, row.row.passage,
                          row.facts.method == Method::closed ? 0 : units);
        }
        return true;
    }
    void passage_column() override { passage_columns = true; }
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

    std::size_t rows = 0;
    std::size_t faults = 0;
    double work = 0.0;
    bool passage_columns = false;  // some input has a passage column
    TableWidths widths;

private:
    bool table_;
    PieceOutput& output_;
    std::string report_;
};

// The second pass: the rows read again, computed a group at a time and
// written in input order.
class RowWriter final : public InputVisitor {
public:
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
    bool end() override { return run(); }
    bool passed(std::int64_t line, fields::CheckedRow& row) override {
        BatchRow& kept = rows_.emplace_back();
        kept.line = line;
        kept.label = std::move(row.row.label);
        kept.request = std::move(row.row.request);
        kept.passage = std::move(row.row.passage);
        const std::int64_t cap = options_.rearrangement_cap;
        if (cap > 0 && kept.request.r && *kept.request.r > cap) {
            kept.request.r = cap;
        }
        return rows_.size() < group_ || run();
    }
    // The first pass found none in the same inputs.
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
        if (around_progress_ && error == 0) {
            progress_.resume();
        }
        if (error != 0) {
            progress_.finish();
            output_.write(2, output_refused(output_.output_name(), error));
            status = status_output_failed;
            return false;
        }
        return true;
    }

    int status = 0;

private:
    bool run() {
        run_rows(rows_, threads_, progress_, outcomes_);
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const Status computed = outcomes_[i].answer.result.status;
            if (computed != Status::done) {
                not_computed(rows_[i], computed);
                return false;
            }
            if (!write(formatter_.row(rows_[i], outcomes_[i]))) {
                return false;
            }
        }
        rows_.clear();
        outcomes_.clear();
        return true;
    }

    void not_computed(const BatchRow& row, Status computed) {
        progress_.finish();
        output_.write(
            2, "chiasm-batch: " + source_ + ":" + std::to_string(row.line) +
                   (computed == Status::cancelled ? ": the calculation was cancelled\n"
                                                  : ": no memory for the working storage\n"));
        status = status_no_memory;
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
};

}  // namespace

int run_checked(const BatchOptions& options, const std::vector<InputText>& inputs, int cores,
                const ProgressDisplay& display, PieceOutput& output) {
    const std::int64_t asked = options.settings.threads;
    const int threads = asked > 0 ? static_cast<int>(std::min<std::int64_t>(asked, cores)) : cores;
    TableSummary summary(options.output.format == Format::table, output);
    visit_inputs(options, inputs, summary);
    summary.flush();
    if (summary.faults > 0) {
        return status_bad_input;
    }

    Progress progress(display.shown, summary.rows, summary.work);
    OutputSettings output_settings = options.output;
    output_settings.passage_columns = summary.passage_columns;
    const RowFormatter formatter(output_settings, summary.widths);
    RowWriter writer(options, threads, formatter, progress, display.shown && display.shares_output,
                     output);
    if (writer.write(formatter.header())) {
        visit_inputs(options, inputs, writer);
    }
    progress.finish();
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
            inputs.push_back(read_input(path));
        }
    }
    ProgressDisplay display;
    display.shown = options.progress == ProgressMode::always ||
                    (options.progress == ProgressMode::automatic && ::isatty(2) == 1);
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
