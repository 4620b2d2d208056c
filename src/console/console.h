// Console conventions of the calculator: text pieces and result lines on
// standard output, answers from standard input, failure reports and the
// program end.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/text_output.h"

namespace chiasm {

// ---------------------------------------------------------------- output
// Each operation hands its whole piece to standard output in one write and
// returns only when the bytes are there. Lines end in CR LF.

void write_line(std::string_view text);   // text, then the line end
void write_text(std::string_view text);   // text alone; the line stays open
void write_blank_line();                  // one blank, then the line end
// A 26-character label, then the value in the result number layout, then
// the line end, all in one write.
void write_result(std::string_view label, double value);

// The 18 characters that show a double with 16 places after the point.
// Values that do not fit (10 or more, -1 or less, infinities, NaN) show as
// 18 asterisks.
std::array<char, 18> format_result_number(double value);

// The write-through TextOutput on standard output.
TextOutput& standard_output();

// ------------------------------------------------------------ program end

// Writes "? <run-time error header>" and "? <message>" to standard error and
// ends the process with status -1.
[[noreturn]] void report_run_failure(std::string_view message);
// Writes "? System Error:" and the platform's text for the error code to
// standard error and ends the process with status -1.
[[noreturn]] void report_system_failure(int error_code);
// The normal end: status 0, nothing written.
[[noreturn]] void end_program();

// The messages of the run-time failures.
inline constexpr std::string_view message_end_of_input = "Attempt to read past end of file";
inline constexpr std::string_view message_illegal_numeric = "Illegal character in numeric input";
inline constexpr std::string_view message_no_memory = "Buffer allocation failed";

// ----------------------------------------------------------- answer input

// Where the answer reader takes its bytes from.
class ByteSource {
public:
    // Reads up to `capacity` bytes; returns how many, 0 at the end of input,
    // a negative number when the input cannot be read.
    virtual std::ptrdiff_t read(char* buffer, std::size_t capacity) = 0;

protected:
    ~ByteSource() = default;
};

// Standard input, read with read(2).
ByteSource& standard_input();

// Reads one answer per call by the free-format answer grammar. Input
// delivered but not yet used by an answer stays available to the next one.
// Rejected input and end of input never return: they end the program
// through report_run_failure.
class AnswerReader {
public:
    explicit AnswerReader(ByteSource& source);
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

// ---------------------------------------------- in-process hooks (tests)
// The shipped program never sets these. Tests and fuzzers use them to run
// the program inside their own process.
namespace hooks {

// Replaces the write(2) of every piece: `fd` is 1 for standard output, 2 for
// standard error. Returns 0 when all bytes were taken, else an errno value.
using ByteWriter = int (*)(int fd, const char* data, std::size_t size);
void set_byte_writer(ByteWriter writer);  // nullptr restores write(2)

// Called instead of ending the process, with the exit status (0 or -1),
// after any report has been written. It must not return (throw or jump).
using ProgramEnd = void (*)(int status);
void set_program_end(ProgramEnd handler);  // nullptr restores _exit-style end

}  // namespace hooks

}  // namespace chiasm
