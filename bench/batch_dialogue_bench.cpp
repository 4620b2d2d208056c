// chiasm-batch against the dialogue, both run as processes on all cores,
// each the best of three:
// - the hard row (24 chiastic elements near 8 and one of 5, r = 20,000) as
//   a table of one row against the same calculation typed into a dialogue;
//   both must show the same L, and chiasm-batch may take at most 1.5 times
//   the dialogue's time;
// - a table of 300 random descriptions of the kinds people study (n 2 to 12,
//   counts 2 to 6, some nonchiastic elements, some deep rows with duplicate
//   levels, r 1,000 to 20,000, some with N and M) against one dialogue fed
//   all 300 calculations one after another. The dialogue's generator runs
//   on from one calculation to the next, where chiasm-batch starts each
//   row's stream afresh, so only the times compare; chiasm-batch may take
//   at most 1.2 times the dialogue's.
// A run that fails, or a bound passed, fails the bench.
// Usage: batch_dialogue_bench CHIASM_BATCH CHIASM
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"

namespace {

struct Description {
    std::vector<int> chiastic;
    std::vector<int> nonchiastic;
    int r = 0;
    int d = 0;
    bool asks_d = false;  // the pair capacity exceeds n: the dialogue asks for d
    int N = 0;            // 0: no P
    int M = 0;
};

std::string joined(const std::vector<int>& counts) {
    std::string out;
    for (const int c : counts) {
        if (!out.empty()) {
            out += ' ';
        }
        out += std::to_string(c);
    }
    return out;
}

// Raw mt19937 words are the same everywhere; distributions are not.
class Draw {
public:
    explicit Draw(std::uint32_t seed) : engine_(seed) {}
    int between(int low, int high) {
        return low + static_cast<int>(engine_() % static_cast<std::uint32_t>(high - low + 1));
    }
    bool chance(int percent) { return between(1, 100) <= percent; }

private:
    std::mt19937 engine_;
};

Description random_description(Draw& draw) {
    Description d;
    const int n = draw.between(2, 12);
    for (int i = 0; i < n; ++i) {
        d.chiastic.push_back(draw.chance(50) ? 2 : draw.between(3, 6));
    }
    const int m = draw.chance(60) ? draw.between(1, 3) : 0;
    for (int i = 0; i < m; ++i) {
        d.nonchiastic.push_back(draw.between(2, 6));
    }
    int pairs = 0;
    for (const auto* list : {&d.chiastic, &d.nonchiastic}) {
        for (const int c : *list) {
            pairs += c / 2;
        }
    }
    d.asks_d = pairs > n;
    if (d.asks_d && draw.chance(15)) {
        d.d = draw.between(1, std::min(3, pairs - n));  // a deep row
    }
    d.r = draw.between(1000, 20000);
    if (draw.chance(40)) {
        d.N = draw.between(5, 200);
        d.M = draw.between(1, 6);
    }
    return d;
}

bool simple(const Description& d) {
    if (!d.nonchiastic.empty()) {
        return false;
    }
    for (const int c : d.chiastic) {
        if (c != 2) {
            return false;
        }
    }
    return true;
}

// The table row, as an estimate.
std::string table_row(const Description& d, int index) {
    return "row " + std::to_string(index) + "," + joined(d.chiastic) + "," + joined(d.nonchiastic) +
           "," + std::to_string(d.r) + "," + std::to_string(d.d) + "," +
           (d.N > 0 ? std::to_string(d.N) + "," + std::to_string(d.M) : ",") + ",estimate\n";
}

// The dialogue's answers for one calculation, up to its last question.
std::string answers(const Description& d, int index) {
    std::string in = "row " + std::to_string(index) + "\n" + std::to_string(d.chiastic.size()) +
                     "\n" + joined(d.chiastic) + "\n" + std::to_string(d.nonchiastic.size()) + "\n";
    if (!d.nonchiastic.empty()) {
        in += joined(d.nonchiastic) + "\n";
    }
    if (simple(d)) {
        in += "no\n";  // not the closed form: an estimate, as the table asks
    }
    in += std::to_string(d.r) + "\n";
    if (d.asks_d) {
        in += std::to_string(d.d) + "\n";
    }
    if (d.N > 0) {
        in += "yes\n" + std::to_string(d.N) + "\n" + std::to_string(d.M) + "\n";
    } else {
        in += "no\n";
    }
    return in;
}

struct Run {
    double seconds = 0.0;
    std::string out;
};

// Runs `program` with `arguments`, standard input from the file `input`,
// and returns its output and time; a failed run ends the bench.
Run run(const std::vector<std::string>& command, const std::string& input) {
    int out[2];
    if (pipe(out) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int in = open(input.c_str(), O_RDONLY);
        dup2(in, 0);
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        argv.reserve(command.size() + 1);
        for (const std::string& word : command) {
            argv.push_back(const_cast<char*>(word.c_str()));
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    Run result;
    char buffer[1 << 16];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) {
        result.out.append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "batch dialogue bench: %s failed\n", command[0].c_str());
        std::exit(1);
    }
    return result;
}

Run best_of_three(const std::vector<std::string>& command, const std::string& input) {
    Run best;
    best.seconds = 1e300;
    for (int i = 0; i < 3; ++i) {
        Run once = run(command, input);
        if (once.seconds < best.seconds) {
            best = std::move(once);
        }
    }
    return best;
}

void write_file(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
        std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

// The L column of a one-row CSV result in the dialogue's 18 characters.
std::string batch_L(const std::string& csv) {
    const std::size_t row = csv.find('\n') + 1;
    std::size_t at = row;
    for (int column = 0; column < 11; ++column) {  // L is the twelfth
        at = csv.find(',', at) + 1;
    }
    const auto field = chiasm::format_result_number(std::strtod(csv.c_str() + at, nullptr));
    return std::string(field.data(), field.size());
}

std::string dialogue_L(const std::string& out) {
    const std::string label = "Reordering likelihood L  =";
    const std::size_t at = out.find(label);
    return at == std::string::npos ? "" : out.substr(at + label.size(), 18);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: batch_dialogue_bench CHIASM_BATCH CHIASM\n");
        return 2;
    }
    const std::string batch = argv[1];
    const std::string dialogue = argv[2];
    char directory[] = "/tmp/chiasm-dialogue-bench-XXXXXX";
    if (mkdtemp(directory) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = std::string(directory) + "/";
    const std::string header = "label,chiastic,nonchiastic,r,d,N,M,method\n";
    bool failed = false;

    Description hard;
    hard.chiastic = {5, 5, 5, 6, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 9, 9, 10, 10, 11, 11, 12};
    hard.nonchiastic = {5};
    hard.r = 20000;
    hard.asks_d = true;
    write_file(dir + "hard.csv", header + table_row(hard, 0));
    write_file(dir + "hard.in", answers(hard, 0) + "no\n\n");
    const Run hard_batch =
        best_of_three({batch, "--progress", "never", dir + "hard.csv"}, "/dev/null");
    const Run hard_dialogue = best_of_three({dialogue}, dir + "hard.in");
    const std::string L = batch_L(hard_batch.out);
    if (L != dialogue_L(hard_dialogue.out)) {
        std::fprintf(stderr,
                     "batch dialogue bench: the hard row's L is %s in chiasm-batch, %s in "
                     "the dialogue\n",
                     L.c_str(), dialogue_L(hard_dialogue.out).c_str());
        failed = true;
    }

    Draw draw(20250101);
    std::string table = header;
    std::string typed;
    for (int i = 0; i < 300; ++i) {
        const Description d = random_description(draw);
        table += table_row(d, i);
        typed += answers(d, i) + (i + 1 < 300 ? "yes\n" : "no\n\n");
    }
    write_file(dir + "table.csv", table);
    write_file(dir + "table.in", typed);
    const Run table_batch =
        best_of_three({batch, "--progress", "never", dir + "table.csv"}, "/dev/null");
    const Run table_dialogue = best_of_three({dialogue}, dir + "table.in");
    std::size_t lines = 0;
    for (const char c : table_batch.out) {
        lines += c == '\n' ? 1 : 0;
    }
    std::size_t calculations = 0;
    for (std::size_t at = 0;
         (at = table_dialogue.out.find("Reordering likelihood L  =", at)) != std::string::npos;
         ++at) {
        ++calculations;
    }
    if (lines != 301 || calculations != 300) {
        std::fprintf(stderr, "batch dialogue bench: %zu lines and %zu calculations for 300 rows\n",
                     lines, calculations);
        failed = true;
    }

    const double hard_ratio = hard_batch.seconds / hard_dialogue.seconds;
    const double table_ratio = table_batch.seconds / table_dialogue.seconds;
    std::printf("\n| case | chiasm-batch s | dialogue s | ÷ dialogue | bound |\n");
    std::printf("|---|---:|---:|---:|---:|\n");
    std::printf("| hard row, r = 20,000 (L = %s) | %.3f | %.3f | %.2f | 1.5 |\n", L.c_str(),
                hard_batch.seconds, hard_dialogue.seconds, hard_ratio);
    std::printf("| 300 random rows | %.3f | %.3f | %.2f | 1.2 |\n", table_batch.seconds,
                table_dialogue.seconds, table_ratio);
    if (hard_ratio > 1.5 || table_ratio > 1.2) {
        std::fprintf(stderr, "batch dialogue bench: chiasm-batch is over its bound\n");
        failed = true;
    }
    for (const char* name : {"hard.csv", "hard.in", "table.csv", "table.in"}) {
        std::remove((dir + name).c_str());
    }
    rmdir(directory);
    return failed ? 1 : 0;
}
