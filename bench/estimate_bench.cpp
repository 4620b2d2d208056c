// Rearrangements per second of the estimate on named cases: the reference
// search on one thread, the fast decision on one thread and on every core,
// and the floor of drawing rearrangements and their tables with no search,
// by rank and by the gap-closing reference draw.
// Every count is checked against the reference on the same rearrangements,
// and the program itself is run on each case for its peak memory and its
// result line. Any difference fails the run.
#include <sched.h>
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
#include "described_chiasm.h"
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
    std::int32_t reference_r;  // the reference runs over this many; 0: too slow to run
};

std::vector<int> repeat(int count, int value) { return std::vector<int>(count, value); }

const BenchCase cases[] = {
    {"road", {2, 2, 3}, {2}, 0, 1000000, 100000},
    {"wide10", repeat(10, 2), repeat(10, 3), 0, 100000, 5000},
    {"deep20", repeat(20, 4), {}, 0, 100000, 300},
    {"full50", repeat(50, 4), {}, 0, 10000, 2},
    {"reuse20", repeat(20, 4), {}, 10, 10000, 300},
    {"simple10", repeat(10, 2), {}, 0, 1000000, 100000},
    // The hardest descriptions found; the reference is too slow to run.
    {"hard24", bench::hard24_chiastic, bench::hard24_nonchiastic, 0, 1000, 0},
    {"hard24b", bench::hard24b_chiastic, bench::hard24b_nonchiastic, 0, 1000, 0},
    // Every rearrangement reaches the target: only the generator moves.
    {"one200", {200}, {}, 0, 1000000, 100000},
};

// Takes every count as a display would, and shows nothing: the estimate
// pays for telling its progress as it does in the dialogue.
class CountingProgress final : public WorkProgress {
public:
    bool advanced(std::uint64_t done, std::uint64_t) override {
        last = done;
        return true;
    }
    std::uint64_t last = 0;
};

// The case's chiasm, built as the dialogue builds it.
Chiasm build(const BenchCase& c) {
    return bench::described_chiasm(c.name, c.chiastic, c.nonchiastic, c.duplicates);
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
    CountingProgress progress;
    const auto start = std::chrono::steady_clock::now();
    const ReorderingEstimate estimate =
        estimate_reordering_likelihood(chiasm, r, generator, &progress, options);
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

// Rearrangements per second of drawing them and building their tables, by
// rank or (`by_gap`) by the gap-closing reference draw.
double draw_floor_rate(const BenchCase& c, bool by_gap = false) {
    const Chiasm chiasm = build(c);
    const DrawPlan plan = make_draw_plan(chiasm);
    UniformGenerator generator;
    const auto workspace = std::make_unique<DecisionWorkspace>();
    prepare_workspace(*workspace, plan);
    unsigned checksum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (std::int32_t t = 0; t < c.r; ++t) {
        if (by_gap) {
            gap_closing_draw(*workspace, plan, generator);
        } else {
            draw_rearrangement(*workspace, plan, generator);
        }
        build_count_table(*workspace);
        checksum += workspace->count[chiasm.s / 2][1];
    }
    const double rate = c.r / seconds_since(start);
    if (checksum == 0xFFFFFFFFU) {
        std::puts("");  // keeps the loop from being optimised away
    }
    return rate;
}

// Rearrangements per second of only advancing the generator, s draws each.
double advance_floor_rate(const BenchCase& c) {
    const Chiasm chiasm = build(c);
    UniformGenerator generator;
    const auto start = std::chrono::steady_clock::now();
    advance_uniform(generator,
                    static_cast<std::uint64_t>(c.r) * static_cast<std::uint64_t>(chiasm.s));
    const double rate = c.r / seconds_since(start);
    if (generator.seed_word == 0) {
        std::puts("");  // keeps the advance from being optimised away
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
    double seconds = 0;
    std::string output;
    int status = -1;
};

// Runs the calculator on the case's answers and measures its peak memory
// and its time; `one_cpu` pins it to the first CPU this process may use.
ProgramRun run_program(const char* program, const std::string& answers, bool one_cpu = false) {
    ProgramRun run;
    cpu_set_t first{};
    if (one_cpu) {
        cpu_set_t all;
        CPU_ZERO(&all);
        CPU_ZERO(&first);
        if (sched_getaffinity(0, sizeof all, &all) == 0) {
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
                if (CPU_ISSET(cpu, &all)) {
                    CPU_SET(cpu, &first);
                    break;
                }
            }
        }
    }
    const auto start = std::chrono::steady_clock::now();
    int to_child[2];
    int from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) {
        return run;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        if (one_cpu) {
            sched_setaffinity(0, sizeof first, &first);
        }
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
    run.seconds = seconds_since(start);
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

// The road dialogue with r = 10^4 as a whole process, on one CPU and on
// all: the median of many runs, each also checked for its bytes.
bool whole_process_case(const char* program) {
    const BenchCase road{"road1e4", {2, 2, 3}, {2}, 0, 10000, 0};
    const std::string answers = answers_for(road);
    const ProgramRun expected = run_program(program, answers, true);
    constexpr int runs = 41;
    std::vector<double> seconds[2];
    bool same = expected.status == 0;
    for (int i = 0; i < runs; ++i) {
        for (const bool one_cpu : {true, false}) {
            const ProgramRun run = run_program(program, answers, one_cpu);
            same = same && run.status == 0 && run.output == expected.output;
            seconds[one_cpu ? 0 : 1].push_back(run.seconds);
        }
    }
    double median[2];
    for (int k = 0; k < 2; ++k) {
        std::sort(seconds[k].begin(), seconds[k].end());
        median[k] = seconds[k][runs / 2];
    }
    std::printf("%-9s %12s %12.2f %12.2f  %10.3f%s\n", road.name, "process ms", median[0] * 1e3,
                median[1] * 1e3, median[1] / median[0], same ? "" : "  DIFFERS");
    std::printf(
        "road1e4: the road dialogue, r = 10^4, as a whole process: median ms of %d runs "
        "on one CPU and on all, and all/1.\n",
        runs);
    return same;
}

}  // namespace

int main(int argc, char** argv) {
    const char* program = argc > 1 ? argv[1] : nullptr;
    const unsigned cores = std::thread::hardware_concurrency();
    std::printf("cores: %u\n", cores);
    std::printf("%-9s %12s %12s %12s %12s %12s %12s  %10s %10s %8s %8s %8s %9s\n", "case",
                "reference/s", "fast 1/s", "fast all/s", "floor/s", "gap floor/s", "advance/s",
                "fast/ref", "time/floor", "time/adv", "all/1", "floor/gap", "peak MiB");
    bool failed = false;
    for (const BenchCase& c : cases) {
        const bool referenced = c.reference_r > 0;
        const Run reference =
            referenced ? run_estimate(c, c.reference_r, {SearchMethod::reference, 1}) : Run{};
        const Run same_draws =
            referenced ? run_estimate(c, c.reference_r, {SearchMethod::fast, 1}) : Run{};
        const Run one = best_of_three(c, {SearchMethod::fast, 1});
        const Run all = best_of_three(c, {SearchMethod::fast, 0});
        const double floor = std::max({draw_floor_rate(c), draw_floor_rate(c), draw_floor_rate(c)});
        const double gap_floor = std::max(
            {draw_floor_rate(c, true), draw_floor_rate(c, true), draw_floor_rate(c, true)});
        const double advance =
            std::max({advance_floor_rate(c), advance_floor_rate(c), advance_floor_rate(c)});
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
        std::printf(
            "%-9s %12.4g %12.0f %12.0f %12.0f %12.0f %12.0f  %10.4g %10.2f %8.2f %8.2f %8.2f "
            "%9.1f%s\n",
            c.name, referenced ? reference.rate : 0.0, one.rate, all.rate, floor, gap_floor,
            advance, referenced ? one.rate / reference.rate : 0.0, floor / one.rate,
            advance / one.rate, all.rate / one.rate, floor / gap_floor, peak,
            same && program_same ? "" : "  DIFFERS");
        std::fflush(stdout);
        failed = failed || !same || !program_same;
    }
    std::printf(
        "fast/ref: fast path on one thread against the reference (0: not run); "
        "time/floor: time of the fast path on one thread over the draw-only floor's; "
        "time/adv: over only advancing the generator; all/1: every core against one; "
        "floor/gap: the draw by rank's floor over the gap-closing reference draw's.\n");
    if (program != nullptr) {
        failed = !whole_process_case(program) || failed;
    }
    return failed ? 1 : 0;
}
