#include "batch/batch.h"

#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "batch/output_format.h"
#include "batch/row_check.h"
#include "batch/row_runner.h"
#include "batch/table_check.h"
#include "batch/utf8.h"
#include "console/descriptor_output.h"
#include "runtime/usable_cpus.h"

namespace chiasm::batch {

namespace {

constexpr double seconds_for_default_limit = 60.0;
// Faults go out in pieces of about this size, so that a table of many
// faults is never held whole.
constexpr std::size_t fault_piece_bytes = std::size_t{1} << 16;

class DescriptorPieces final : public PieceOutput {
public:
    int write(int fd, std::string_view piece) override { return write_piece(fd, piece); }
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
                  const CheckSettings& settings, InputVisitor& visitor) {
    if (options.single) {
        constexpr std::string_view where = "options";
        visitor.begin(where);
        ChiasmRow row;
        std::vector<std::string> faults;
        if (check_row(options.single_fields, where, 0, settings, row, faults) &&
            !visitor.passed(row)) {
            return false;
        }
        for (const std::string& fault : faults) {
            visitor.fault(fault);
        }
        return visitor.end();
    }
    for (const InputText& input : inputs) {
        // A file's name is shown as any other bytes from outside are.
        const std::string source = escape_controls(input.name);
        visitor.begin(source);
        if (!input.error.empty()) {
            visitor.fault(source + ": cannot be read: " + input.error);
        } else if (!check_table(input.text, source, settings, visitor)) {
            return false;
        }
        if (!visitor.end()) {
            return false;
        }
    }
    return true;
}

// The first pass: what the output needs before any row is computed (the
// rows, their work, the table's widths), and every fault, written as found.
class TableSummary final : public InputVisitor {
public:
    TableSummary(bool table, PieceOutput& output) : table_(table), output_(output) {}

    void begin(std::string_view) override {}
    bool end() override { return true; }
    bool passed(ChiasmRow& row) override {
        ++rows;
        work += row_work(row);
        if (table_) {
            fit_table_row(widths, row);
        }
        return true;
    }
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
          group_(rows_per_core_in_group * static_cast<std::size_t>(threads)),
          formatter_(formatter),
          progress_(progress),
          output_(output) {}

    void begin(std::string_view source) override { source_ = source; }
    bool end() override { return run(); }
    bool passed(ChiasmRow& row) override {
        rows_.push_back(std::move(row));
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
            output_.write(2, output_refused(error));
            status = status_output_failed;
            return false;
        }
        return true;
    }

    int status = 0;

private:
    bool run() {
        const bool all = run_rows(rows_, options_.compute, threads_, progress_,
                                  [&](std::size_t i, const RowResult& result) {
                                      if (result.status == RowStatus::out_of_memory) {
                                          no_memory(rows_[i]);
                                          return false;
                                      }
                                      return write(formatter_.row(rows_[i], result));
                                  });
        rows_.clear();
        return all;
    }

    void no_memory(const ChiasmRow& row) {
        progress_.finish();
        output_.write(2, "chiasm-batch: " + source_ + ":" + std::to_string(row.line) +
                             ": no memory for the working storage\n");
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
    std::vector<ChiasmRow> rows_;
};

}  // namespace

int run_checked(const BatchOptions& options, const std::vector<InputText>& inputs, int cores,
                const ProgressDisplay& display, PieceOutput& output) {
    const int threads = options.compute.threads > 0 ? options.compute.threads : cores;
    const CheckSettings settings{options.exact_limit, exact_rate_per_thread * threads};
    TableSummary summary(options.output.format == Format::table, output);
    visit_inputs(options, inputs, settings, summary);
    summary.flush();
    if (summary.faults > 0) {
        return status_bad_input;
    }

    Progress progress(display.shown, summary.rows, summary.work);
    const RowFormatter formatter(options.output, summary.widths);
    RowWriter writer(options, threads, formatter, progress, display.shown && display.shares_output,
                     output);
    if (writer.write(formatter.header())) {
        visit_inputs(options, inputs, settings, writer);
    }
    progress.finish();
    return writer.status;
}

int run_batch(int argc, char** argv) {
    const int cores = usable_cpu_count();
    const auto default_limit =
        static_cast<std::uint64_t>(exact_rate_per_thread * cores * seconds_for_default_limit);
    const ParsedCommand command = parse_command(argc, argv, default_limit);
    if (!command.options) {
        return command.status;
    }
    BatchOptions options = *command.options;
    // Into files and pipes every byte stays as it is.
    options.output.escape_labels = ::isatty(1) == 1;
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
    display.shares_output = same_terminal(1, 2);
    DescriptorPieces output;
    return run_checked(options, inputs, cores, display, output);
}

}  // namespace chiasm::batch
