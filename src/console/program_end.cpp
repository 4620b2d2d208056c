// Failure reports on standard error and the two ways the program ends.
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/console.h"

namespace chiasm {

namespace {

constexpr std::string_view run_failure_header = "Run-Time Error:";
constexpr std::string_view system_failure_header = "System Error:";
constexpr int failure_status = -1;  // 255 where only 8 bits of the status are kept

// A ProgramEnd that returns breaks its contract: stop here rather than run
// on past the end.
[[noreturn]] void end_with(ProgramEnd& end, int status) {
    end.end(status);
    std::abort();
}

}  // namespace

// One report line: "? ", the text, a bare line feed, in one write. Errors on
// standard error cannot be reported anywhere, so they are ignored.
void Console::report_line(std::string_view text) {
    char line[512];
    std::size_t size = 0;
    line[size++] = '?';
    line[size++] = ' ';
    const std::size_t room = sizeof line - size - 1;
    const std::size_t length = text.size() < room ? text.size() : room;
    std::memcpy(line + size, text.data(), length);
    size += length;
    line[size++] = '\n';
    static_cast<void>(output_.write(2, line, size));
}

void Console::report_run_failure(std::string_view message) {
    report_line(run_failure_header);
    report_line(message);
    end_with(end_, failure_status);
}

void Console::report_system_failure(int error_code) {
    report_line(system_failure_header);
    report_line(std::strerror(error_code));
    end_with(end_, failure_status);
}

void Console::end_program() { end_with(end_, 0); }

}  // namespace chiasm
