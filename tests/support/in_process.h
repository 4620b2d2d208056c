// Runs console code inside a test's or fuzzer's own process: a console of
// the caller's own, whose writes go to the given function and whose program
// end throws ProgramEnded instead of ending the process, so that the caller
// can catch it; and an input from memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/console.h"

namespace chiasm::testing {

struct ProgramEnded {
    int status;
};

class ThrowingEnd final : public ProgramEnd {
public:
    [[noreturn]] void end(int status) override { throw ProgramEnded{status}; }
};

// Every write goes to `writer`, which returns 0 or an errno value.
class FunctionSink final : public ByteSink {
public:
    using Writer = int (*)(int fd, const char* data, std::size_t size);
    explicit FunctionSink(Writer writer) : writer_(writer) {}
    int write(int fd, const char* data, std::size_t size) override {
        return writer_(fd, data, size);
    }

private:
    Writer writer_;
};

// Delivers its bytes, at most `piece` per read, then the end of input (or a
// failed read).
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes, std::size_t piece = SIZE_MAX,
                          bool fails_at_end = false)
        : bytes_(bytes), piece_(piece), fails_at_end_(fails_at_end) {}

    std::ptrdiff_t read(char* buffer, std::size_t capacity) override {
        if (bytes_.empty()) {
            return fails_at_end_ ? -1 : 0;
        }
        const std::size_t size = std::min({capacity, piece_, bytes_.size()});
        std::memcpy(buffer, bytes_.data(), size);
        bytes_.remove_prefix(size);
        return static_cast<std::ptrdiff_t>(size);
    }

private:
    std::string_view bytes_;
    std::size_t piece_;
    bool fails_at_end_;
};

// A console on `input` whose writes go to `writer` and whose end throws.
class InProcessConsole {
public:
    InProcessConsole(ByteSource& input, FunctionSink::Writer writer)
        : sink_(writer), console_(input, sink_, end_) {}
    InProcessConsole(const InProcessConsole&) = delete;
    InProcessConsole& operator=(const InProcessConsole&) = delete;

    Console& console() { return console_; }

private:
    FunctionSink sink_;
    ThrowingEnd end_;
    Console console_;
};

}  // namespace chiasm::testing
