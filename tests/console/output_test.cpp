// Text pieces, failure reports and the program end, with every write taken
// by the test instead of a file descriptor.
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.h"
#include "support/in_process.h"

namespace {

// Checks the bytes, descriptor and number of the writes a console makes, and the status it ends
// the program with. The fixture's console sends its writes to `take`, which records them in
// `writes` or, while `refused_error` is set, refuses those to standard output. A program end
// arrives as a `ProgramEnded` exception, which `end_status` turns into a number to compare. Both
// globals outlive a single test, so `SetUp` resets them, and loops over several cases clear
// `writes` themselves.
struct Write {
    int fd;
    std::string bytes;
    bool operator==(const Write&) const = default;
};

std::vector<Write> writes;
int refused_error = 0;  // errno for every write to standard output; 0 takes them

// Only descriptor 1 can be refused, and a refused write is not recorded. Descriptor 2 keeps
// working, so the report that follows a refusal can still be read from `writes`.
int take(int fd, const char* data, std::size_t size) {
    if (fd == 1 && refused_error != 0) {
        return refused_error;
    }
    writes.push_back({fd, std::string(data, size)});
    return 0;
}

using chiasm::testing::ProgramEnded;

chiasm::testing::MemorySource no_input("");

class OutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        writes.clear();
        refused_error = 0;
    }
    // Must stay declared before `console_`: members are initialised in declaration order, and the
    // reference is taken from this object.
    chiasm::testing::InProcessConsole in_process_{no_input, take};
    chiasm::Console& console_ = in_process_.console();
};

// ------------------------------------------------------------ oracle data

const std::string long_text(1000, 'x');  // more than any piece the program writes

struct PieceCase {
    const char* name;
    std::function<void(chiasm::Console&)> write;
    std::string bytes;
};

// The table joins `long_text` into its expected bytes, so it has to stand after that constant:
// within one source file, globals are initialised from top to bottom.
const PieceCase piece_cases[] = {
    {"line", [](chiasm::Console& c) { c.write_line("Chiasm"); }, "Chiasm\r\n"},
    {"open text", [](chiasm::Console& c) { c.write_text("Chiasm: "); }, "Chiasm: "},
    {"blank line", [](chiasm::Console& c) { c.write_blank_line(); }, " \r\n"},
    {"result", [](chiasm::Console& c) { c.write_result("Reordering likelihood L  =", 0.341); },
     "Reordering likelihood L  =0.3410000000000000\r\n"},
    {"result that does not fit",
     [](chiasm::Console& c) { c.write_result("Margin of error (+ or -) =", 99.5); },
     "Margin of error (+ or -) =******************\r\n"},
    {"long line", [](chiasm::Console& c) { c.write_line(long_text); }, long_text + "\r\n"},
    {"long open text", [](chiasm::Console& c) { c.write_text(long_text); }, long_text},
    {"progress line", [](chiasm::TextOutput& c) { c.write_line("x"); }, "x\r\n"},
    {"progress mark", [](chiasm::TextOutput& c) { c.write_text("x"); }, "x"},
};

constexpr int no_end = 1;  // neither status the program ends with

// The status the program ended with while `action` ran.
int end_status(const std::function<void()>& action) {
    try {
        action();
    } catch (const ProgramEnded& end) {
        return end.status;
    }
    // Reached only when `action` returned normally, so a call that fails to end the program cannot
    // pass for status 0 or -1.
    return no_end;
}

std::string system_report(int error) {
    // The wording comes from `strerror` at run time, so the expectation follows the platform's own
    // text for the error.
    return "? System Error:\n? " + std::string(std::strerror(error)) + "\n";
}

std::string errors_written() {
    std::string errors;
    for (const Write& w : writes) {
        if (w.fd == 2) {
            errors += w.bytes;
        }
    }
    return errors;
}

// ------------------------------------------------------------------ tests

TEST_F(OutputTest, EachPieceIsOneWriteOfItsBytes) {
    for (const PieceCase& c : piece_cases) {
        writes.clear();
        c.write(console_);
        // Comparing the whole vector also fixes the number of writes: "Chiasm" and "\r\n" sent
        // separately would fail, though the bytes joined are the same.
        EXPECT_EQ(writes, (std::vector<Write>{{1, c.bytes}})) << c.name;
    }
}

TEST_F(OutputTest, RefusedWriteEndsTheProgramWithTheSystemReport) {
    for (const int error : {ENOSPC, EPIPE, EIO}) {
        for (const PieceCase& c : piece_cases) {
            writes.clear();
            refused_error = error;
            EXPECT_EQ(end_status([&] { c.write(console_); }), -1) << c.name;
            EXPECT_EQ(errors_written(), system_report(error)) << c.name;
            // `errors_written` joins its pieces and skips other descriptors, so the count is what
            // shows one write per line.
            EXPECT_EQ(writes.size(), 2U) << c.name << ": the report is two lines, nothing else";
        }
    }
}

TEST_F(OutputTest, RunFailureReportIsTwoLinesOnStandardError) {
    for (const std::string_view message :
         {chiasm::message_end_of_input, chiasm::message_illegal_numeric,
          chiasm::message_no_memory}) {
        writes.clear();
        EXPECT_EQ(end_status([&] { console_.report_run_failure(message); }), -1);
        const std::vector<Write> expected = {{2, "? Run-Time Error:\n"},
                                             {2, "? " + std::string(message) + "\n"}};
        EXPECT_EQ(writes, expected);
    }
}

TEST_F(OutputTest, OverlongReportTextIsCutButStaysALine) {
    const std::string message(600, 'm');
    EXPECT_EQ(end_status([&] { console_.report_run_failure(message); }), -1);
    ASSERT_EQ(writes.size(), 2U);
    const std::string& line = writes[1].bytes;
    EXPECT_LT(line.size(), message.size());
    // Three bytes of the line are not message: "? " in front and the newline. A line of 103 bytes
    // must therefore hold 100 times 'm'.
    EXPECT_EQ(line, "? " + std::string(line.size() - 3, 'm') + "\n");
}

TEST_F(OutputTest, NormalEndWritesNothing) {
    EXPECT_EQ(end_status([&] { console_.end_program(); }), 0);
    EXPECT_TRUE(writes.empty());
}

}  // namespace
