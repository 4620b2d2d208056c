// Runs console code inside a test's or fuzzer's own process: every write
// goes to the given function, and the program end throws ProgramEnded
// instead of ending the process, so that the caller can catch it.
#pragma once

#include "console/console.h"

namespace chiasm::testing {

struct ProgramEnded {
    int status;
};

[[noreturn]] inline void throw_program_end(int status) { throw ProgramEnded{status}; }

// Installs both hooks and takes them out again however the run ends, so
// that nothing of one run reaches the next.
class InProcessRun {
public:
    explicit InProcessRun(hooks::ByteWriter writer) {
        hooks::set_byte_writer(writer);
        hooks::set_program_end(throw_program_end);
    }
    ~InProcessRun() {
        hooks::set_byte_writer(nullptr);
        hooks::set_program_end(nullptr);
    }
    InProcessRun(const InProcessRun&) = delete;
    InProcessRun& operator=(const InProcessRun&) = delete;
};

}  // namespace chiasm::testing
