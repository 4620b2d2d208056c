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

// The exact count's speed on this machine's kind of core, arrangements per
// second per thread, for the refusal's estimate and the default limit:
// simple10 in make bench counts 65 M/s on 15 threads (4.3 M/s each); 3 M/s
// leaves room for a machine shared with other work.
inline constexpr double exact_rate_per_thread = 3.0e6;

// Where the pieces go: 1 standard output, 2 standard error. Returns 0 or
// the errno value of a refused write.
class PieceOutput {
public:
    virtual int write(int fd, std::string_view piece) = 0;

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
// computes and writes them; returns the exit status. `cores` run rows side
// by side.
int run_checked(const BatchOptions& options, const std::vector<InputText>& inputs, int cores,
                const ProgressDisplay& display, PieceOutput& output);

// The shipped program: the command line, the named files, descriptors 1, 2.
int run_batch(int argc, char** argv);

}  // namespace chiasm::batch
