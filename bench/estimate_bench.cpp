// Rearrangements per second of the estimate on named cases: the reference
// search on one thread, the fast decision on one thread and on every core,
// and the floor of drawing rearrangements and their tables with no search.
// Every count is checked against the reference on the same rearrangements,
// and the program itself is run on each case for its peak memory and its
// result line. Any difference fails the run.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <memory>

#include "console/console.h"
#include "likelihood/fast_draw.h"
#include "likelihood/likelihood.h"

namespace {

using namespace chiasm;

struct BenchCase {
    const char* name;
    std::vector<int> chiastic;     // counts of elements 1..n
    std::vector<int> nonchiastic;  // counts of elements n+1..n+m
    int duplicates;
    std::int32_t r;
    std::int32_t reference_r;  // the reference runs over this many
};

std::vector<int> repeat(int count, int value) { return std::vector<int>(count, value); }

const BenchCase cases[] = {
    {"road", {2, 2, 3}, {2}, 0, 1000000, 100000},
    {"wide10", repeat(10, 2), repeat(10, 3), 0, 100000, 5000},
    {"deep20", repeat(20, 4), {}, 0, 100000, 300},
    {"full50", repeat(50, 4), {}, 0, 10000, 2},
    {"reuse20", repeat(20, 4), {}, 10, 10000, 300},
    {"simple10", repeat(10, 2), {}, 0, 1000000, 100000},
};

class NullOutput final : public TextOutput {
public:
    void write_line(std::string_view) override {}
    void write_text(std::string_view) override {}
};

// The case's chiasm, built as the dialogue builds it.
Chiasm build(const BenchCase& c) {
    Appearances appearances{};
    int elements = 0;
    for (const auto* group : {&c.chiastic, &c.nonchiastic}) {
        for (int count : *group) {
            appearances[static_cast<std::size_t>(++elements)] = count;
        }
    }
    const auto n = static_cast<std::int32_t>(c.chiastic.size());
    Chiasm chiasm;
    if (!build_chiasm(n, elements - n, appearances, chiasm) ||
        !duplicate_levels_fit(chiasm, c.duplicates)) {
        std::fprintf(stderr, "%s: not a chiasm within the limits\n", c.name);
        std::exit(2);
    }
    set_duplicate_levels(chiasm, c.duplicates);
    return chiasm;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Run {
    LikelihoodResult result;
    double rate;  // rearrangements per second
};

Run run_estimate(const BenchCase& c, std::int32_t r, EstimateOptions options) {
    const Chiasm chiasm = build(c);
    UniformGenerator generator;
    NullOutput progress;
    const auto start = std::chrono::steady_clock::now();
    const ReorderingEstimate estimate =
        estimate_reordering_likelihood(chiasm, r, generator, progress, options);
    return Run{estimate.result, r / seconds_since(start)};
}

// The fastest of three runs: the others were disturbed by something else.
Run best_of_three(const BenchCase& c, EstimateOptions options) {
    Run best = run_estimate(c, c.r, options);
    for (int i = 0; i < 2; ++i) {
        const Run again = run_estimate(c, c.r, options);
        if (again.result.likelihood != best.result.likelihood) {
            best.rate = -1;  // not reproducible: shows as a difference
            return best;
        }
        best.rate = std::max(best.rate, again.rate);
    }
    return best;
}

double draw_floor_rate(const BenchCase& c) {
    const Chiasm chiasm = build(c);
    const DrawPlan plan = make_draw_plan(chiasm);
    UniformGenerator generator;
    const auto workspace = std::make_unique<DecisionWorkspace>();
    prepare_workspace(*workspace, plan);
    unsigned checksum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (std::int32_t t = 0; t < c.r; ++t) {
        draw_rearrangement(*workspace, plan, generator);
        build_count_table(*workspace);
        checksum += workspace->count[chiasm.s / 2][1];
    }
    const double rate = c.r / seconds_since(start);
    if (checksum == 0xFFFFFFFFU) {
        std::puts("");  // keeps the loop from being optimised away
    }
    return rate;
}

std::string answers_for(const BenchCase& c) {
    std::string in = "B\n";
    in += std::to_string(c.chiastic.size());
    in += "\n";
    for (int count : c.chiastic) {
        in += std::to_string(count) + " ";
    }
    in += "\n";
    in += std::to_string(c.nonchiastic.size());
    in += "\n";
    if (!c.nonchiastic.empty()) {
        for (int count : c.nonchiastic) {
            in += std::to_string(count);
            in += " ";
        }
        in += "\n";
    }
    const Chiasm chiasm = build(c);
    if (is_simple(chiasm)) {
        in += "n\n";  // estimate the simple chiasm
    }
    in += std::to_string(c.r);
    in += "\n";
    if (allows_duplicate_levels(chiasm)) {
        in += std::to_string(c.duplicates);
        in += "\n";
    }
    in += "n\nn\n\n";
    return in;
}

struct ProgramRun {
    long peak_kib = -1;
    std::string output;
    int status = -1;
};

// Runs the calculator on the case's answers and measures its peak memory.
ProgramRun run_program(const char* program, const std::string& answers) {
    ProgramRun run;
    int to_child[2];
    int from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) {
        return run;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        close(to_child[1]);
        close(from_child[0]);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    if (write(to_child[1], answers.data(), answers.size()) < 0) {
        std::perror("write");
    }
    close(to_child[1]);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(from_child[0], buffer, sizeof buffer)) > 0) {
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(from_child[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.peak_kib = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string result_line(double value) {
    const std::array<char, 18> field = format_result_number(value);
    std::string line = "Reordering likelihood L  =";
    line.append(field.data(), field.size());
    line += "\r\n";
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    const char* program = argc > 1 ? argv[1] : nullptr;
    const unsigned cores = std::thread::hardware_concurrency();
    std::printf("cores: %u\n", cores);
    std::printf("%-9s %12s %12s %12s %12s  %10s %10s %8s %9s\n", "case", "reference/s", "fast 1/s",
                "fast all/s", "floor/s", "fast/ref", "time/floor", "all/1", "peak MiB");
    bool failed = false;
    for (const BenchCase& c : cases) {
        const Run reference = run_estimate(c, c.reference_r, {SearchMethod::reference, 1});
        const Run same_draws = run_estimate(c, c.reference_r, {SearchMethod::fast, 1});
        const Run one = best_of_three(c, {SearchMethod::fast, 1});
        const Run all = best_of_three(c, {SearchMethod::fast, 0});
        const double floor = std::max({draw_floor_rate(c), draw_floor_rate(c), draw_floor_rate(c)});
        const bool same = one.rate > 0 && all.rate > 0 &&
                          reference.result.likelihood == same_draws.result.likelihood &&
                          reference.result.margin == same_draws.result.margin &&
                          one.result.likelihood == all.result.likelihood &&
                          one.result.margin == all.result.margin;
        double peak = -1;
        bool program_same = true;
        if (program != nullptr) {
            const ProgramRun run = run_program(program, answers_for(c));
            peak = static_cast<double>(run.peak_kib) / 1024.0;
            program_same = run.status == 0 &&
                           run.output.find(result_line(one.result.likelihood)) != std::string::npos;
        }
        std::printf("%-9s %12.4g %12.0f %12.0f %12.0f  %10.4g %10.2f %8.2f %9.1f%s\n", c.name,
                    reference.rate, one.rate, all.rate, floor, one.rate / reference.rate,
                    floor / one.rate, all.rate / one.rate, peak,
                    same && program_same ? "" : "  DIFFERS");
        std::fflush(stdout);
        failed = failed || !same || !program_same;
    }
    std::printf(
        "fast/ref: fast path on one thread against the reference; time/floor: time of the "
        "fast path on one thread over the draw-only floor's; all/1: every core against one.\n");
    return failed ? 1 : 0;
}
