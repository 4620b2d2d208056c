// The calculation API's costs beside the likelihood library's own: an
// estimate through calculate (with its progress throttle) against one run of
// the library on the same threads, which must count the same; and the
// binomial tail, whose 113-bit arithmetic is paid at each of P, its margin
// and the two ends of its interval.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "calculation/binomial_upper_tail.h"
#include "calculation/progress_throttle.h"
#include "chiasm/calculation.h"
#include "described_chiasm.h"
#include "likelihood/estimate.h"

namespace chiasm::bench {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct EstimateCase {
    const char* name;
    std::vector<int> chiastic;
    std::vector<int> nonchiastic;
    std::int32_t r;
};

// Each round times both ways one after the other, so a slow spell of the machine tends to touch
// both; the least time of each is kept.
constexpr int rounds = 3;

// Best of three each way, alternating, on all CPUs and on one.
void compare_estimates(const EstimateCase& c, int threads) {
    // The request carries the same counts, r and threads as the direct library run below; a
    // difference between the two would make the counts disagree.
    Request request;
    request.chiastic.assign(c.chiastic.begin(), c.chiastic.end());
    request.nonchiastic.assign(c.nonchiastic.begin(), c.nonchiastic.end());
    request.r = c.r;
    request.method = Method::estimate;
    request.threads = threads;
    const Chiasm chiasm = described_chiasm(c.name, c.chiastic, c.nonchiastic, 0);
    // Starts far above any real time, so the first round replaces it.
    double api = 1e30;
    double library = 1e30;
    std::uint64_t calls = 0;
    for (int round = 0; round < rounds; ++round) {
        // Starts again at 0 each round, so the callbacks printed are those of the last round, not
        // the sum of three.
        std::uint64_t reports = 0;
        const auto start = Clock::now();
        const Answer answer = calculate(request, [&reports](std::uint64_t, std::uint64_t) {
            ++reports;
            return true;
        });
        api = std::min(api, seconds_since(start));
        calls = reports;

        // A new generator each round: one kept across rounds would run on from where the last
        // estimate left it, and its count could no longer be held against K.
        UniformGenerator generator;
        EstimateOptions options;
        options.threads = threads;
        const auto library_start = Clock::now();
        const ReorderingEstimate one =
            estimate_reordering_likelihood(chiasm, c.r, generator, nullptr, options);
        library = std::min(library, seconds_since(library_start));
        // Checked in every round, so a case prints its line only after all three rounds agree; a
        // mismatch ends the bench with status 1.
        if (answer.result.status != Status::done ||
            answer.result.K != static_cast<std::uint64_t>(one.reached)) {
            std::fprintf(stderr, "%s: calculate counted %llu, the library %d\n", c.name,
                         static_cast<unsigned long long>(answer.result.K), one.reached);
            std::exit(1);
        }
    }
    std::printf("%-8s r = %-9d %-8s %10.3f %10.3f %8.3f %8llu\n", c.name, c.r,
                threads == 0 ? "all" : "1", api, library, api / library,
                static_cast<unsigned long long>(calls));
}

struct TailCase {
    const char* name;
    std::int64_t N;
    std::int64_t M;
    double L;
};

void time_tail(const TailCase& c) {
    int runs = 0;
    double total = 0.0;
    double P = 0.0;
    const auto start = Clock::now();
    // Repeats a quick call until 0.2 s have passed and divides by the runs; a call slower than
    // that runs once. At 50 us a call, that is about 4,000 runs.
    while (total < 0.2) {
        P = binomial_upper_tail(c.N, c.M, c.L);
        ++runs;
        total = seconds_since(start);
    }
    std::printf("%-28s %12.1f us   P = %.6g\n", c.name, total / runs * 1e6, P);
}

// The engine may report every rearrangement: what a report costs when the
// callback is due only every 50 ms.
void time_throttle() {
    std::uint64_t calls = 0;
    const ProgressCallback callback = [&calls](std::uint64_t, std::uint64_t) {
        ++calls;
        return true;
    };
    constexpr std::uint64_t reports = 400000000;
    ProgressThrottle throttle(callback, reports);
    throttle.begin();
    const auto start = Clock::now();
    bool go_on = true;
    for (std::uint64_t done = 1; done <= reports; ++done) {
        // The call stands left of &&, so the throttle still gets every report after one has
        // returned false, while go_on stays false once it has been.
        go_on = throttle.advanced(done, reports) && go_on;
    }
    // Taken before end(), so closing the throttle is not in the time per report. 0.8 s over the
    // 400,000,000 reports would print as 2.00 ns.
    const double seconds = seconds_since(start);
    throttle.end();
    std::printf("\nprogress throttle: %.2f ns a report, %llu callbacks in %.2f s%s\n",
                seconds / static_cast<double>(reports) * 1e9,
                static_cast<unsigned long long>(calls), seconds, go_on ? "" : " (stopped)");
}

}  // namespace
}  // namespace chiasm::bench

int main() {
    using namespace chiasm::bench;
    std::printf("estimate  r            threads  calculate s  library s  ratio  callbacks\n");
    // The parentheses in deep20 make twenty elements of 4; braces would make two, 20 and 4.
    const EstimateCase cases[] = {
        {"road", {2, 2, 3}, {2}, 10000000},
        {"deep20", std::vector<int>(20, 4), {}, 100000},
    };
    for (const EstimateCase& c : cases) {
        compare_estimates(c, 0);
        compare_estimates(c, 1);
    }
    std::printf("\nbinomial tail                      time per call\n");
    // The mean is N times L: for the fourth case 2147483647 * 0.3 = 644245094.1, so M is that mean
    // rounded down. The others lie off it, such as M = 3500 against 3410 in the second.
    const TailCase tails[] = {
        {"N = 20, M = 3, L = 0.341", 20, 3, 0.341},
        {"N = 10^4, M = 3500, L = 0.341", 10000, 3500, 0.341},
        {"N = 10^6, M = 1100, L = 0.001", 1000000, 1100, 0.001},
        {"N = 2^31 - 1 near its mean", 2147483647, 644245094, 0.3},
        {"N = 2^31 - 1, M = 10, L = 1e-9", 2147483647, 10, 1e-9},
    };
    for (const TailCase& c : tails) {
        time_tail(c);
    }
    time_throttle();
    return 0;
}
