// chiasm-batch: every row of the tables checked first, then computed and
// written in input order.
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "batch/batch.h"

int main(int argc, char** argv) {
    // A closed pipe is reported as a failed write, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    return chiasm::batch::run_batch(argc, argv);
}
