// The whole program, for main and for the fuzz target: options, inputs
// and output as values.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "batch/exit_status.h"
#include "batch/input_files.h"
#include "batch/options.h"

namespace chiasm::batch {

// Where the pieces go: 1 standard output, 2 standard error. Returns 0 or
// the errno value of a refused write.
class PieceOutput {
public:
    virtual int write(int fd, std::string_view piece) = 0;
    // What standard output is called in the report of a refused write.
    virtual std::string_view output_name() const { return "standard output"; }

protected:
    ~PieceOutput() = default;
};

// The progress line: whether it is shown on standard error, and whether
// standard output is the same terminal, so that the line is cleared before
// each piece written there and drawn again after it.
struct ProgressDisplay {
    bool shown = false;
    bool shares_output = false;
};

// Checks every row of `inputs` (or the one chiasm of the options), then
// computes and writes them; returns the exit status. The run takes at most
// `cores` threads (fewer where the options' threads ask for fewer).
int run_checked(const BatchOptions& options, const std::vector<InputText>& inputs, int cores,
                const ProgressDisplay& display, PieceOutput& output);

// The shipped program: the command line, the named files, descriptors 1, 2.
int run_batch(int argc, char** argv);

}  // namespace chiasm::batch
