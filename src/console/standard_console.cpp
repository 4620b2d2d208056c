// The console of the shipped program: the process's own descriptors and
// its end. Nothing is buffered, so nothing needs flushing at the end.
#include <cstddef>

#include <unistd.h>

#include "console/console.h"
#include "console/descriptor_input.h"
#include "console/descriptor_output.h"

namespace chiasm {

namespace {

class StandardInput final : public ByteSource {
public:
    std::ptrdiff_t read(char* buffer, std::size_t capacity) override {
        return read_some(0, buffer, capacity);
    }
};

class DescriptorOutput final : public ByteSink {
public:
    int write(int fd, const char* data, std::size_t size) override {
        return write_piece(fd, std::string_view(data, size));
    }
};

class ProcessEnd final : public ProgramEnd {
public:
    [[noreturn]] void end(int status) override { _exit(status); }
};

}  // namespace

Console& standard_console() {
    static StandardInput input;
    static DescriptorOutput output;
    static ProcessEnd end;
    static Console console(input, output, end);
    return console;
}

}  // namespace chiasm
