// Time per rearrangement of the fast decision on the hardest descriptions
// found, one thread: the median, the 99th percentile and the maximum, with
// the mean, over the same rearrangements of the run's generator. The count
// reached is printed so that two builds can be compared on it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "described_chiasm.h"
#include "likelihood/bit_counting.h"
#include "likelihood/fast_decision.h"
#include "likelihood/fast_draw.h"
#include "likelihood/likelihood.h"

namespace {

using namespace chiasm;

struct HardShape {
    const char* name;
    std::vector<int> chiastic;
    std::vector<int> nonchiastic;
    int duplicates;
};

Chiasm build(const HardShape& h) {
    return bench::described_chiasm(h.name, h.chiastic, h.nonchiastic, h.duplicates);
}

struct Timing {
    int reached = 0;
    double mean = 0, median = 0, p99 = 0, most = 0;  // ms per rearrangement
};

// Decides r rearrangements of the run's generator one by one, timing each.
Timing time_shape(const HardShape& h, int r) {
    const Chiasm chiasm = build(h);
    const DrawPlan plan = make_draw_plan(chiasm);
    const auto workspace = std::make_unique<DecisionWorkspace>();
    prepare_workspace(*workspace, plan);
    UniformGenerator generator;
    std::vector<double> ms;
    Timing timing;
    for (int t = 0; t < r; ++t) {
        const auto start = std::chrono::steady_clock::now();
        draw_rearrangement(*workspace, plan, generator);
        timing.reached +=
            reaches_target(*workspace, chiasm.target_levels, chiasm.reuse_elements) ? 1 : 0;
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    for (double x : ms) {
        timing.mean += x;
    }
    timing.mean /= r;
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double fraction) {
        return ms[std::min(ms.size() - 1,
                           static_cast<std::size_t>(fraction * static_cast<double>(ms.size())))];
    };
    timing.median = at(0.5);
    timing.p99 = at(0.99);
    timing.most = ms.back();
    return timing;
}

void print(const char* name, const char* counting, int r, const Timing& t, bool same) {
    std::printf("%-9s %-11s %6d %8d %10.3f %10.3f %10.3f %10.3f%s\n", name, counting, r, t.reached,
                t.mean, t.median, t.p99, t.most, same ? "" : "  DIFFERS");
    std::fflush(stdout);
}

}  // namespace

// Arguments: the rearrangements per case (2000), and one case's name to
// time it alone. Each case runs with the bit count the CPU allows, chosen
// at run time, and then with the portable one; the counts reached must
// agree.
int main(int argc, char** argv) {
    const int r = argc > 1 ? std::atoi(argv[1]) : 2000;
    const HardShape shapes[] = {
        {"hard24", bench::hard24_chiastic, bench::hard24_nonchiastic, 0},
        {"hard24b", bench::hard24b_chiastic, bench::hard24b_nonchiastic, 0},
        {"hard24+d", bench::hard24_chiastic, bench::hard24_nonchiastic, 3},
    };
    const bool instruction = best_bit_counting() == BitCounting::instruction;
    std::printf("bit counting chosen at run time: %s\n",
                instruction ? "the popcnt instruction" : "portable (no popcnt on this CPU)");
    std::printf("%-9s %-11s %6s %8s %10s %10s %10s %10s\n", "case", "bit count", "r", "reached",
                "mean ms", "median ms", "p99 ms", "max ms");
    bool failed = false;
    for (const HardShape& h : shapes) {
        if (argc > 2 && std::string(argv[2]) != h.name) {
            continue;
        }
        const Timing chosen = time_shape(h, r);
        print(h.name, instruction ? "instruction" : "portable", r, chosen, true);
        if (instruction) {
            use_bit_counting(BitCounting::portable);
            const Timing portable = time_shape(h, r);
            use_bit_counting(BitCounting::instruction);
            const bool same = portable.reached == chosen.reached;
            print(h.name, "portable", r, portable, same);
            failed = failed || !same;
        }
    }
    return failed ? 1 : 0;
}
