// Failure reports on standard error and the two ways the program ends.
#include <cerrno>
#include <cstring>
#include <string_view>

#include <unistd.h>

#include "console/console.h"
#include "console/write_through.h"

namespace chiasm {

namespace {

constexpr std::string_view run_failure_header = "Run-Time Error:";
constexpr std::string_view system_failure_header = "System Error:";
constexpr int failure_status = -1;  // 255 where only 8 bits of the status are kept

hooks::ByteWriter installed_writer = nullptr;
hooks::ProgramEnd installed_end = nullptr;

[[noreturn]] void end_process(int status) {
    if (installed_end != nullptr) {
        installed_end(status);
    }
    // Nothing is buffered, so nothing needs flushing: leave at once.
    _exit(status);
}

// One report line: "? ", the text, a bare line feed, in one write. Errors on
// standard error cannot be reported anywhere, so they are ignored.
void report_line(std::string_view text) {
    char line[512];
    std::size_t size = 0;
    line[size++] = '?';
    line[size++] = ' ';
    const std::size_t room = sizeof line - size - 1;
    const std::size_t length = text.size() < room ? text.size() : room;
    std::memcpy(line + size, text.data(), length);
    size += length;
    line[size++] = '\n';
    static_cast<void>(write_through(2, line, size));
}

}  // namespace

int write_through(int fd, const char* data, std::size_t size) {
    if (installed_writer != nullptr) {
        return installed_writer(fd, data, size);
    }
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (written == 0) {
            return EIO;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

void report_run_failure(std::string_view message) {
    report_line(run_failure_header);
    report_line(message);
    end_process(failure_status);
}

void report_system_failure(int error_code) {
    report_line(system_failure_header);
    report_line(std::strerror(error_code));
    end_process(failure_status);
}

void end_program() { end_process(0); }

namespace hooks {

void set_byte_writer(ByteWriter writer) { installed_writer = writer; }

void set_program_end(ProgramEnd handler) { installed_end = handler; }

}  // namespace hooks

}  // namespace chiasm
