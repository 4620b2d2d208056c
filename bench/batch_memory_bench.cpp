// chiasm-batch on a table of 10^6 rows, run as a process: its peak
// resident memory and its time, for cheap rows (the closed form of 2 2 2,
// and estimates of r = 10), from a named file and from a pipe. The table
// is generated here; the output is read through a pipe and only counted,
// so that the bench holds neither. The bound it is held to: peak memory at
// most twice the table's size plus 64 MiB. A run that fails, writes
// another number of lines or passes the bound fails the bench.
// Usage: batch_memory_bench CHIASM_BATCH
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr long rows = 1000000;
constexpr double bound_slack_mib = 64.0;

struct Case {
    const char* name;
    const char* row;  // the fields after the label
    bool from_pipe;
};

struct Outcome {
    double seconds = 0.0;
    long peak_kib = 0;
    long lines = 0;
    int status = -1;
};

std::string table(const char* row) {
    std::string text = "label,chiastic,nonchiastic,r\n";
    text.reserve(static_cast<std::size_t>(rows) * 32);
    for (long i = 0; i < rows; ++i) {
        text += "row ";
        text += std::to_string(i);
        text += ',';
        text += row;
        text += '\n';
    }
    return text;
}

// Writes all of `text` to `fd`; false when a write fails.
bool write_all(int fd, const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const ssize_t put = write(fd, text.data() + at, text.size() - at);
        if (put <= 0) {
            return false;
        }
        at += static_cast<std::size_t>(put);
    }
    return true;
}

// Runs the program on `path` (or on `text` through a pipe on standard
// input) with --progress never, counting the lines of its output.
Outcome run(const char* program, const std::string& path, const std::string& text, bool from_pipe) {
    Outcome outcome;
    int out[2];
    int in[2] = {-1, -1};
    if (pipe(out) != 0 || (from_pipe && pipe(in) != 0)) {
        std::perror("pipe");
        std::exit(1);
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        if (from_pipe) {
            dup2(in[0], 0);
            close(in[0]);
            close(in[1]);
            execl(program, program, "--progress", "never", static_cast<char*>(nullptr));
        } else {
            execl(program, program, "--progress", "never", path.c_str(),
                  static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    close(out[1]);
    pid_t writer = -1;
    if (from_pipe) {
        close(in[0]);
        // A process of its own feeds the pipe, so that this one reads the
        // output meanwhile.
        writer = fork();
        if (writer == 0) {
            close(out[0]);
            _exit(write_all(in[1], text) ? 0 : 1);
        }
        close(in[1]);
    }
    std::vector<char> buffer(std::size_t{1} << 16);
    for (ssize_t got; (got = read(out[0], buffer.data(), buffer.size())) > 0;) {
        for (ssize_t i = 0; i < got; ++i) {
            outcome.lines += buffer[static_cast<std::size_t>(i)] == '\n' ? 1 : 0;
        }
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    outcome.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.peak_kib = usage.ru_maxrss;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (writer > 0) {
        waitpid(writer, nullptr, 0);
    }
    return outcome;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: batch_memory_bench CHIASM_BATCH\n");
        return 2;
    }
    const Case cases[] = {
        {"closed 2 2 2, file", "2 2 2,,", false},
        {"closed 2 2 2, pipe", "2 2 2,,", true},
        {"estimate 2 2 3 / 2, r = 10, file", "2 2 3,2,10", false},
    };
    char directory[] = "/tmp/chiasm-batch-bench-XXXXXX";
    if (mkdtemp(directory) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string path = std::string(directory) + "/table.csv";
    bool failed = false;
    std::printf(
        "\n| table of 10^6 rows | input MiB | seconds | rows/s | peak MiB | peak ÷ input "
        "| bound MiB |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
    for (const Case& c : cases) {
        const std::string text = table(c.row);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
            std::fclose(file) != 0) {
            std::perror(path.c_str());
            return 1;
        }
        const Outcome outcome = run(argv[1], path, text, c.from_pipe);
        const double input_mib = static_cast<double>(text.size()) / 1048576.0;
        const double peak_mib = static_cast<double>(outcome.peak_kib) / 1024.0;
        const double bound_mib = 2.0 * input_mib + bound_slack_mib;
        std::printf("| %s | %.1f | %.2f | %.0f k | %.1f | %.2f | %.0f |\n", c.name, input_mib,
                    outcome.seconds, static_cast<double>(rows) / outcome.seconds / 1e3, peak_mib,
                    peak_mib / input_mib, bound_mib);
        std::fflush(stdout);
        // The header and one line per row.
        if (outcome.status != 0 || outcome.lines != rows + 1) {
            std::fprintf(stderr, "batch memory bench: %s: status %d, %ld lines\n", c.name,
                         outcome.status, outcome.lines);
            failed = true;
        } else if (peak_mib > bound_mib) {
            std::fprintf(stderr, "batch memory bench: %s: peak %.1f MiB above %.0f MiB\n", c.name,
                         peak_mib, bound_mib);
            failed = true;
        }
    }
    std::remove(path.c_str());
    rmdir(directory);
    return failed ? 1 : 0;
}
