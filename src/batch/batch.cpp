#include "batch/batch.h"

#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "batch/output_format.h"
#include "batch/row_check.h"
#include "batch/row_runner.h"
#include "console/descriptor_output.h"
#include "runtime/usable_cpus.h"

namespace chiasm::batch {

namespace {

constexpr double seconds_for_default_limit = 60.0;

class DescriptorPieces final : public PieceOutput {
public:
    int write(int fd, std::string_view piece) override { return write_piece(fd, piece); }
};

// Every row of every input, or every error of all of them.
CheckedTable check_inputs(const BatchOptions& options, const std::vector<InputText>& inputs,
                          const CheckSettings& settings) {
    CheckedTable table;
    if (options.single) {
        ChiasmRow row;
        if (check_row(options.single_fields, "options", 0, settings, row, table.errors)) {
            table.rows.push_back(std::move(row));
        }
        return table;
    }
    for (const InputText& input : inputs) {
        if (!input.error.empty()) {
            table.errors.push_back(input.name + ": cannot be read: " + input.error);
            continue;
        }
        check_csv(read_csv(input.text), input.name, settings, table);
    }
    return table;
}

}  // namespace

int run_checked(const BatchOptions& options, const std::vector<InputText>& inputs, int cores,
                bool show_progress, PieceOutput& output) {
    const int threads = options.compute.threads > 0 ? options.compute.threads : cores;
    const CheckSettings settings{options.exact_limit, exact_rate_per_thread * threads};
    const CheckedTable table = check_inputs(options, inputs, settings);
    if (!table.errors.empty()) {
        std::string report;
        for (const std::string& error : table.errors) {
            report += error;
            report += '\n';
        }
        output.write(2, report);
        return status_bad_input;
    }

    double work = 0.0;
    for (const ChiasmRow& row : table.rows) {
        work += row_work(row);
    }
    Progress progress(show_progress, table.rows.size(), work);
    const RowFormatter formatter(options.output, table.rows);
    int status = 0;
    const auto fail_output = [&](int error) {
        progress.finish();
        output.write(2,
                     std::string("chiasm-batch: standard output: ") + std::strerror(error) + "\n");
        status = status_output_failed;
        return false;
    };
    const std::string header = formatter.header();
    if (const int error = header.empty() ? 0 : output.write(1, header); error != 0) {
        fail_output(error);
        return status;
    }
    run_rows(table.rows, options.compute, threads, progress,
             [&](std::size_t i, const RowResult& result) {
                 const ChiasmRow& row = table.rows[i];
                 if (result.status == RowStatus::out_of_memory) {
                     progress.finish();
                     output.write(2, "chiasm-batch: line " + std::to_string(row.line) +
                                         ": no memory for the working storage\n");
                     status = status_no_memory;
                     return false;
                 }
                 if (const int error = output.write(1, formatter.row(row, result)); error != 0) {
                     return fail_output(error);
                 }
                 return true;
             });
    progress.finish();
    return status;
}

int run_batch(int argc, char** argv) {
    const int cores = usable_cpu_count();
    const auto default_limit =
        static_cast<std::uint64_t>(exact_rate_per_thread * cores * seconds_for_default_limit);
    const ParsedCommand command = parse_command(argc, argv, default_limit);
    if (!command.options) {
        return command.status;
    }
    const BatchOptions& options = *command.options;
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
    bool shown = options.progress == ProgressMode::always;
    if (options.progress == ProgressMode::automatic) {
        shown = ::isatty(2) == 1;
    }
    DescriptorPieces output;
    return run_checked(options, inputs, cores, shown, output);
}

}  // namespace chiasm::batch
