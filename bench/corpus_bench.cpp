// The corpus summary's cost: 10^4 and 10^5 rows with L spread over [0, 1]
// and with most L tiny, each row's interval about its L as an estimate's
// would be, so that three tails are built; the band of counts held at the
// end beside the rows.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <random>
#include <vector>

#include "calculation/poisson_binomial.h"
#include "chiasm/corpus.h"

namespace chiasm::bench {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Spread: L uniform over [0, 1]. Tiny: nine rows in ten between 1e-12 and
// 1e-4, the tenth spread.
std::vector<CorpusRow> corpus(std::size_t rows, bool tiny) {
    std::mt19937_64 random(rows + (tiny ? 1 : 0));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<CorpusRow> table(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        const double L =
            tiny && i % 10 != 0 ? std::pow(10.0, -4.0 - 8.0 * unit(random)) : unit(random);
        table[i] = {L, {L * 0.97, std::min(1.0, L * 1.03)}};
    }
    return table;
}

void measure(std::size_t rows, bool tiny) {
    const std::vector<CorpusRow> table = corpus(rows, tiny);
    std::size_t calls = 0;
    const auto start = Clock::now();
    const CorpusSummary summary = summarize_corpus(table, [&calls](std::uint64_t, std::uint64_t) {
        ++calls;
        return true;
    });
    const double seconds = seconds_since(start);
    CountDistribution at_L;
    for (const CorpusRow& row : table) {
        at_L.add_trial(row.L);
    }
    std::printf(
        "corpus %7zu rows, L %-6s %8.3f s  (%zu progress calls; expected %.1f; band of "
        "%zu counts from %zu)\n",
        rows, tiny ? "tiny" : "spread", seconds, calls, summary.expected, at_L.band_size(),
        at_L.first_count());
}

}  // namespace
}  // namespace chiasm::bench

int main() {
    for (const std::size_t rows : {std::size_t{10000}, std::size_t{100000}}) {
        chiasm::bench::measure(rows, false);
        chiasm::bench::measure(rows, true);
    }
    return 0;
}
