// Console conventions of the calculator: text pieces and result lines on
// standard output, answers from standard input, failure reports and the
// program end, all through one Console value that the shipped program
// takes from the process and a test or fuzzer makes of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/text_output.h"

namespace chiasm {

// ------------------------------------------------------------ the console

// Where the answers come from.
class ByteSource {
public:
    // Reads up to `capacity` bytes; returns how many, 0 at the end of input,
    // a negative number when the input cannot be read.
    virtual std::ptrdiff_t read(char* buffer, std::size_t capacity) = 0;

protected:
    ~ByteSource() = default;
};

// Where the pieces go.
class ByteSink {
public:
    // Hands all `size` bytes to `fd`, 1 for standard output and 2 for
    // standard error, returning only when they are there. Returns 0, or the
    // errno value of a refused write.
    virtual int write(int fd, const char* data, std::size_t size) = 0;

protected:
    ~ByteSink() = default;
};

// How the program ends.
class ProgramEnd {
public:
    // Ends the program with `status` (0 or -1) after any report has been
    // written. Must not return: it ends the process, or throws or jumps.
    [[noreturn]] virtual void end(int status) = 0;

protected:
    ~ProgramEnd() = default;
};

// One run's input, output and end. Each write operation hands its whole
// piece to standard output in one write; lines end in CR LF. It is the
// progress display's TextOutput, too.
class Console final : public TextOutput {
public:
    Console(ByteSource& input, ByteSink& output, ProgramEnd& end)
        : input_(input), output_(output), end_(end) {}

    ByteSource& input() const { return input_; }

    void write_line(std::string_view text) override;  // text, then the line end
    void write_text(std::string_view text) override;  // text alone; the line stays open
    void write_blank_line();                          // one blank, then the line end
    // A 26-character label, then the value in the result number layout,
    // then the line end, all in one write.
    void write_result(std::string_view label, double value);

    // Writes "? <run-time error header>" and "? <message>" to standard
    // error and ends the program with status -1.
    [[noreturn]] void report_run_failure(std::string_view message);
    // Writes "? System Error:" and the platform's text for the error code
    // to standard error and ends the program with status -1.
    [[noreturn]] void report_system_failure(int error_code);
    // The normal end: status 0, nothing written.
    [[noreturn]] void end_program();

private:
    void emit(std::string_view first, std::string_view second, std::string_view third);
    void report_line(std::string_view text);

    ByteSource& input_;
    ByteSink& output_;
    ProgramEnd& end_;
};

// The shipped program's console: read(2) on standard input, write(2) on
// standard output and error, and _exit.
Console& standard_console();

// The 18 characters that show a double with 16 places after the point.
// Values that do not fit (10 or more, -1 or less, infinities, NaN) show as
// 18 asterisks.
std::array<char, 18> format_result_number(double value);

// The messages of the run-time failures.
inline constexpr std::string_view message_end_of_input = "Attempt to read past end of file";
inline constexpr std::string_view message_illegal_numeric = "Illegal character in numeric input";
inline constexpr std::string_view message_no_memory = "Buffer allocation failed";

// ----------------------------------------------------------- answer input

// Reads one answer per call by the free-format answer grammar. Input
// delivered but not yet used by an answer stays available to the next one.
// Rejected input and end of input never return: they end the program
// through the console's report_run_failure.
class AnswerReader {
public:
    explicit AnswerReader(Console& console);
    AnswerReader(const AnswerReader&) = delete;
    AnswerReader& operator=(const AnswerReader&) = delete;
    ~AnswerReader();

    void read_integer(std::int32_t& target);
    void read_integers(std::int32_t* targets, std::int32_t count);  // count >= 1
    void read_character(char& target);
    void wait_for_line();

private:
    struct State;
    State* state_;
};

}  // namespace chiasm
