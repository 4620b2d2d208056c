// Runs the program's pieces inside the fuzzer's process: every write lands
// in memory instead of on a file descriptor, and the program end throws
// instead of ending the process, so that the entry point can catch it and
// go on with the next input.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "support/in_process.h"

namespace chiasm::fuzzing {

using testing::ProgramEnded;

// A broken property: say which, then crash so that the fuzzer keeps the
// input.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

inline void require(bool holds, const char* what) {
    if (!holds) {
        fail(what);
    }
}

// What one run wrote. A writer hook is a plain function, so the run being
// recorded is reached through this one pointer; runs never overlap.
struct Recording {
    std::string output;
    std::string errors;
    long writes_to_output = 0;
    std::vector<std::size_t> output_size_after_write;  // one entry per write taken
    long refuse_output_write = 0;                      // 1-based write that gets EPIPE; 0: none
};

inline Recording* active_recording = nullptr;

inline int record_write(int fd, const char* data, std::size_t size) {
    Recording& r = *active_recording;
    if (fd == 2) {
        r.errors.append(data, size);
        return 0;
    }
    require(fd == 1, "a write to a descriptor other than 1 or 2");
    ++r.writes_to_output;
    if (r.writes_to_output == r.refuse_output_write) {
        return EPIPE;
    }
    r.output.append(data, size);
    r.output_size_after_write.push_back(r.output.size());
    return 0;
}

// One input's run on `input`, recorded into `recording`, through a console
// of its own; nothing of one input reaches the next.
class InProcessRun {
public:
    InProcessRun(Recording& recording, ByteSource& input) : console_(input, record_write) {
        active_recording = &recording;
    }
    ~InProcessRun() { active_recording = nullptr; }
    InProcessRun(const InProcessRun&) = delete;
    InProcessRun& operator=(const InProcessRun&) = delete;

    Console& console() { return console_.console(); }

private:
    testing::InProcessConsole console_;
};

// The run-time failure report, exactly: two lines, one known message.
inline bool is_run_failure_report(std::string_view errors) {
    for (const std::string_view message :
         {message_end_of_input, message_illegal_numeric, message_no_memory}) {
        if (errors == "? Run-Time Error:\n? " + std::string(message) + "\n") {
            return true;
        }
    }
    return false;
}

}  // namespace chiasm::fuzzing
