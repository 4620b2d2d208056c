// Bytes per second of the answer reader on one long line of each form: plain
// one-digit tokens, a chain of repeat counts, a run of asterisks, and many
// tokens before one repeat count. Each line is read in process from memory,
// every value it gives is checked, and its rate is set against that of the
// plain tokens: a form that reads much slower than plain tokens of the same
// length has a scan that grows faster than the line.
// Usage: answer_reader_bench [BYTES...]; the line length, 4 MiB unless given.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "support/in_process.h"
#include "support/repeated.h"

namespace {

using namespace chiasm;

// A reader's failure report goes to standard error and ends the bench: a
// line the reader rejects is a broken case.
class ReportSink final : public ByteSink {
public:
    int write(int, const char* data, std::size_t size) override {
        std::fwrite(data, 1, size, stderr);
        return 0;
    }
};

class BenchEnd final : public ProgramEnd {
public:
    [[noreturn]] void end(int status) override { std::exit(status == 0 ? 0 : 1); }
};

using testing::MemorySource;
using testing::repeated;

struct BenchCase {
    const char* name;
    const char* description;
    std::string line;
    // Reads the one answer the line holds; true when it gave what the line
    // says.
    bool (*read)(AnswerReader& reader, const std::string& line);
};

// "1 1 1 ... 1": every token a value.
bool read_all_ones(AnswerReader& reader, const std::string& line) {
    const std::size_t count = line.size() / 2;
    std::vector<std::int32_t> values(count, 0);
    reader.read_integers(values.data(), static_cast<std::int32_t>(count));
    return std::all_of(values.begin(), values.end(), [](std::int32_t v) { return v == 1; });
}

// "2*2*...*2*3": each count replaces the one before, so two values of 3.
bool read_chain(AnswerReader& reader, const std::string&) {
    std::int32_t values[2] = {0, 0};
    reader.read_integers(values, 2);
    return values[0] == 3 && values[1] == 3;
}

// An odd run of asterisks: pairs are counts, the last one is the value.
bool read_asterisks(AnswerReader& reader, const std::string&) {
    char answer = ' ';
    reader.read_character(answer);
    return answer == '*';
}

// "1 1 ... 1 3*2": the ones, then three values of 2.
bool read_ones_then_repeat(AnswerReader& reader, const std::string& line) {
    const std::size_t ones = (line.size() - 4) / 2;
    std::vector<std::int32_t> values(ones + 3, 0);
    reader.read_integers(values.data(), static_cast<std::int32_t>(values.size()));
    return std::all_of(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(ones),
                       [](std::int32_t v) { return v == 1; }) &&
           std::all_of(values.end() - 3, values.end(), [](std::int32_t v) { return v == 2; });
}

std::vector<BenchCase> cases_of_length(std::size_t bytes) {
    const std::size_t pairs = bytes / 2;
    return {
        {"digits", "1 1 1 ... 1", repeated("1 ", pairs - 1) + "1\n", read_all_ones},
        {"chain", "2*2*...*2*3", repeated("2*", pairs - 1) + "3\n", read_chain},
        {"asterisks", "*** ... *", repeated("*", 2 * pairs - 1) + "\n", read_asterisks},
        {"tokens+k*v", "1 1 ... 1 3*2", repeated("1 ", pairs - 2) + "3*2\n", read_ones_then_repeat},
    };
}

struct Measured {
    double rate;  // line bytes per second
    bool right;
};

// The best of up to five reads, as many as fit in about a second after the
// first: a slow form is not read five times.
Measured measure(const BenchCase& c) {
    Measured best{0, true};
    double spent = 0;
    for (int i = 0; i < 5 && (i == 0 || spent < 1.0); ++i) {
        MemorySource source(c.line);
        ReportSink sink;
        BenchEnd end;
        Console console(source, sink, end);
        const auto start = std::chrono::steady_clock::now();
        AnswerReader reader(console);
        const bool right = c.read(reader, c.line);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        spent += seconds;
        best.rate = std::max(best.rate, static_cast<double>(c.line.size()) / seconds);
        best.right = best.right && right;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> lengths;
    for (int i = 1; i < argc; ++i) {
        lengths.push_back(static_cast<std::size_t>(std::strtoull(argv[i], nullptr, 10)));
    }
    if (lengths.empty()) {
        lengths.push_back(std::size_t{4} << 20);
    }
    bool failed = false;
    for (const std::size_t length : lengths) {
        if (length < 8) {
            std::fprintf(stderr, "a line of at least 8 bytes\n");
            return 2;
        }
        std::printf("answer reader, one line of %zu bytes\n", length);
        std::printf("%-11s %-15s %10s %10s %12s\n", "case", "line", "MB/s", "ms", "digits/case");
        double digits_rate = 0;
        for (const BenchCase& c : cases_of_length(length)) {
            const Measured m = measure(c);
            if (digits_rate == 0) {
                digits_rate = m.rate;
            }
            std::printf("%-11s %-15s %10.1f %10.2f %12.2f%s\n", c.name, c.description, m.rate / 1e6,
                        1e3 * static_cast<double>(c.line.size()) / m.rate, digits_rate / m.rate,
                        m.right ? "" : "  WRONG VALUES");
            std::fflush(stdout);
            failed = failed || !m.right;
        }
    }
    std::printf(
        "digits/case: how many times longer the line takes than plain tokens of the same "
        "length.\n");
    return failed ? 1 : 0;
}
