// chiasm-batch: every row of the tables checked first, then computed and
// written in input order.
#include <csignal>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include "batch/batch.h"
#include "console/descriptor_output.h"

int main(int argc, char** argv) {
    // A closed pipe is seen as a refused write, where the temporaries of
    // --output can be removed before the program dies of SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return chiasm::batch::run_batch(argc, argv);
    } catch (const std::bad_alloc&) {
        // Reported without allocating: there may be no memory left at all.
        chiasm::write_piece(2, "chiasm-batch: out of memory\n");
        return chiasm::batch::status_no_memory;
    }
}
