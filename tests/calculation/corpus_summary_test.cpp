// The corpus summary: a table worked out by hand, the interval holding the
// tail, an empty corpus, the rows it refuses at each bound, and progress
// with a way to stop.
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chiasm/corpus.h"

namespace chiasm {
namespace {

// Rows L 0.5 in [0.25, 0.75], 0.2 in [0.1, 0.3], 1 in [1, 1]:
//   expected 0.5 + 0.2 + 1 = 1.7, low 1.35, high 2.05;
//   at least 1: 1, the third row is certain;
//   at least 2: 1 - 0.5 x 0.8 = 0.6 (low 1 - 0.75 x 0.9 = 0.325, high
//   1 - 0.25 x 0.7 = 0.825); at least 3: 0.5 x 0.2 = 0.1 (0.025, 0.225).
TEST(CorpusSummary, HandWorkedTable) {
    const std::vector<CorpusRow> rows = {{0.5, {0.25, 0.75}}, {0.2, {0.1, 0.3}}, {1.0, {1.0, 1.0}}};
    const CorpusSummary summary = summarize_corpus(rows);
    ASSERT_EQ(summary.status, Status::done);
    EXPECT_DOUBLE_EQ(summary.expected, 1.7);
    EXPECT_DOUBLE_EQ(summary.expected_interval.low, 1.35);
    EXPECT_DOUBLE_EQ(summary.expected_interval.high, 2.05);
    // Entry k is the chance that at least k rows succeed, so three rows give four entries, and
    // entry 0 is 1 whatever the rows hold.
    const double at_least[] = {1.0, 1.0, 0.6, 0.1};
    const double low[] = {1.0, 1.0, 0.325, 0.025};
    const double high[] = {1.0, 1.0, 0.825, 0.225};
    // Fatal checks, as the loop indexes both vectors up to 3 and would read past the end of a
    // shorter one.
    ASSERT_EQ(summary.at_least.size(), 4U);
    ASSERT_EQ(summary.at_least_interval.size(), 4U);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(summary.at_least[k], at_least[k]) << k;
        EXPECT_DOUBLE_EQ(summary.at_least_interval[k].low, low[k]) << k;
        EXPECT_DOUBLE_EQ(summary.at_least_interval[k].high, high[k]) << k;
    }
}

// The tail rises with every L, so the ends' tails hold the rows'; exact
// rows (intervals [L, L]) give the tail itself at both ends.
TEST(CorpusSummary, IntervalHoldsTheTail) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<CorpusRow> estimated(600);
    std::vector<CorpusRow> exact(600);
    for (std::size_t i = 0; i < estimated.size(); ++i) {
        // Every third row is nearly impossible and the other 400 average about a half, so about
        // 200 successes are expected and the tails for high k become very small.
        const double L = i % 3 == 0 ? 1e-6 * unit(random) : unit(random);
        // Low is a share of L, and high adds at most 1% of the gap up to 1, which keeps 0 <= low
        // <= L <= high <= 1. For L 0.4, low falls in 0 to 0.4 and high in 0.4 to 0.406.
        estimated[i] = {L, {L * unit(random), L + (1.0 - L) * 0.01 * unit(random)}};
        exact[i] = {L, {L, L}};
    }
    const CorpusSummary summary = summarize_corpus(estimated);
    ASSERT_EQ(summary.at_least.size(), 601U);
    EXPECT_LE(summary.expected_interval.low, summary.expected);
    EXPECT_GE(summary.expected_interval.high, summary.expected);
    std::size_t narrower = 0;
    for (std::size_t k = 0; k <= 600; ++k) {
        EXPECT_LE(summary.at_least_interval[k].low, summary.at_least[k]) << k;
        EXPECT_GE(summary.at_least_interval[k].high, summary.at_least[k]) << k;
        // Counts the entries whose ends differ. The two checks above would also pass if both ends
        // were mere copies of the tail, so a good number must have real width.
        narrower += summary.at_least_interval[k].low < summary.at_least_interval[k].high ? 1 : 0;
    }
    EXPECT_GT(narrower, 100U);
    const CorpusSummary exact_summary = summarize_corpus(exact);
    // Equal bit for bit, with no tolerance: ends computed in another order or by other arithmetic
    // than the value could differ in the last bit.
    EXPECT_EQ(exact_summary.expected_interval.low, exact_summary.expected);
    EXPECT_EQ(exact_summary.expected_interval.high, exact_summary.expected);
    for (std::size_t k = 0; k <= 600; ++k) {
        EXPECT_EQ(exact_summary.at_least_interval[k].low, exact_summary.at_least[k]);
        EXPECT_EQ(exact_summary.at_least_interval[k].high, exact_summary.at_least[k]);
    }
}

TEST(CorpusSummary, NoRows) {
    const CorpusSummary summary = summarize_corpus({});
    EXPECT_EQ(summary.status, Status::done);
    EXPECT_EQ(summary.expected, 0.0);
    // With no rows the count is 0 for certain, so the one entry is the chance of at least 0, which
    // is 1.
    EXPECT_EQ(summary.at_least, std::vector<double>{1.0});
    ASSERT_EQ(summary.at_least_interval.size(), 1U);
    EXPECT_EQ(summary.at_least_interval[0].low, 1.0);
    EXPECT_EQ(summary.at_least_interval[0].high, 1.0);
}

// Each bound accepted where it holds with equality, refused one step past.
TEST(CorpusSummary, RowsAtAndPastTheirBounds) {
    // The negated smallest subnormal is the double next below 0, and the next above 1 is 1 +
    // 2^-52, so a check with any tolerance would let these through.
    const double below_zero = -std::numeric_limits<double>::denorm_min();
    const double above_one = std::nextafter(1.0, 2.0);
    const double nan = std::nan("");
    const CorpusRow accepted[] = {
        {0.0, {0.0, 0.0}}, {1.0, {1.0, 1.0}}, {0.3, {0.3, 0.3}}, {0.3, {0.0, 1.0}}};
    for (const CorpusRow& row : accepted) {
        EXPECT_EQ(summarize_corpus({row}).status, Status::done) << row.L;
    }
    // The first two rows keep low <= L <= high and break only the limits 0 and 1. A NaN makes
    // every ordered comparison false, so the check has to ask whether the whole chain holds;
    // asking whether some part is violated would let a NaN in.
    const CorpusRow refused[] = {{below_zero, {below_zero, 0.0}},
                                 {above_one, {1.0, above_one}},
                                 {0.0, {below_zero, 0.0}},
                                 {1.0, {1.0, above_one}},
                                 {0.3, {std::nextafter(0.3, 1.0), 0.5}},
                                 {0.3, {0.1, std::nextafter(0.3, 0.0)}},
                                 {nan, {0.0, 1.0}},
                                 {0.3, {nan, 0.5}},
                                 {0.3, {0.1, nan}}};
    for (const CorpusRow& row : refused) {
        EXPECT_THROW(summarize_corpus({{0.5, {0.4, 0.6}}, row}), std::invalid_argument)
            << row.L << " in " << row.L_interval.low << " " << row.L_interval.high;
    }
    try {
        summarize_corpus({{0.5, {0.4, 0.6}}, {0.7, {0.1, 0.5}}});
        ADD_FAILURE() << "L above its interval was taken";
    } catch (const std::invalid_argument& fault) {
        // Rows are numbered from 1 and values carry 17 significant digits, enough to tell
        // neighbouring doubles apart: 0.7 and 0.1 show their binary rounding, while 0.5 is exact.
        EXPECT_EQ(std::string(fault.what()),
                  "corpus row 2 of 2 has L 0.69999999999999996 in [0.10000000000000001, 0.5], "
                  "not 0 <= low <= L <= high <= 1");
    }
}

// Enough rows that the work takes seconds: L spread over [0, 1].
std::vector<CorpusRow> long_corpus() {
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<CorpusRow> rows(100000);
    for (CorpusRow& row : rows) {
        row.L = unit(random);
        row.L_interval = {row.L, row.L};
    }
    return rows;
}

TEST(CorpusSummary, ProgressCountsRows) {
    const std::vector<CorpusRow> rows(5000, CorpusRow{0.25, {0.2, 0.3}});
    std::vector<std::uint64_t> done;
    const CorpusSummary summary =
        summarize_corpus(rows, [&done](std::uint64_t d, std::uint64_t total) {
            EXPECT_EQ(total, 5000U);
            done.push_back(d);
            return true;
        });
    EXPECT_EQ(summary.status, Status::done);
    // The number of calls between is left free; what is held is a first call before any row and a
    // last one with all rows done.
    ASSERT_GE(done.size(), 2U);
    EXPECT_EQ(done.front(), 0U);
    EXPECT_EQ(done.back(), 5000U);
}

// False at the first call stops before any row; false or an exception
// later stops within the rows, with no values either way.
TEST(CorpusSummary, CallbackStops) {
    const std::vector<CorpusRow> rows = long_corpus();
    const CorpusSummary at_once =
        summarize_corpus(rows, [](std::uint64_t, std::uint64_t) { return false; });
    EXPECT_EQ(at_once.status, Status::cancelled);
    EXPECT_TRUE(at_once.at_least.empty());

    std::uint64_t last_done = 0;
    int calls = 0;
    const CorpusSummary later = summarize_corpus(rows, [&](std::uint64_t done, std::uint64_t) {
        last_done = done;
        // True at call 1 and false at call 2, so last_done keeps the count told at the call that
        // asked to stop.
        return ++calls < 2;
    });
    EXPECT_EQ(later.status, Status::cancelled);
    EXPECT_GT(last_done, 0U);
    EXPECT_LT(last_done, rows.size());
    EXPECT_TRUE(later.at_least.empty());
    EXPECT_TRUE(later.at_least_interval.empty());

    // Back to 0, as the run above left it at 2; the next callback would then start at 3 and never
    // throw.
    calls = 0;
    const CorpusSummary thrown = summarize_corpus(rows, [&calls](std::uint64_t, std::uint64_t) {
        if (++calls == 2) {
            throw std::runtime_error("stop");
        }
        return true;
    });
    EXPECT_EQ(thrown.status, Status::cancelled);
}

}  // namespace
}  // namespace chiasm
