// A stop asked by the progress, on every path of the estimate and of the
// exact count, at r = 2^31 - 1 or on counts that would take hours: each
// ends with its status cancelled and nothing told after the no, so that a
// stop not heard shows as a test that never ends.
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "likelihood/likelihood.h"
#include "likelihood_fixtures.h"

namespace chiasm {
namespace {

using testing::GivenChiasm;
using testing::RecordingProgress;

constexpr std::int32_t largest_r = std::numeric_limits<std::int32_t>::max();

struct CancelCase {
    const char* path;
    std::vector<int> counts;
    int n;
    int d;
    EstimateOptions options;
    std::uint64_t stop_at;         // the call answered no
    std::uint64_t stop_from_done;  // or the first count this high
};

// The probe of the automatic mode decides alone for 0.3 ms, a few thousand
// road rearrangements at most: a stop from 10^6 on falls among the shared
// chunks wherever there is more than one CPU.
const CancelCase cancel_cases[] = {
    {"settled", {2}, 1, 0, {SearchMethod::fast, 1}, 5, 0},
    {"settled, one element of 200", {200}, 1, 60, {SearchMethod::fast, 4}, 3, 0},
    {"reference between rearrangements", {2, 2, 3, 2}, 3, 0, {SearchMethod::reference, 1}, 0, 1000},
    {"fast alone", {2, 2, 3, 2}, 3, 0, {SearchMethod::fast, 1}, 0, 1000},
    {"fast alone, histogram", {2, 2, 3, 2}, 3, 0, {SearchMethod::fast, 1, true}, 0, 1000},
    {"fast shared", {2, 2, 3, 2}, 3, 0, {SearchMethod::fast, 4}, 0, 1000000},
    {"fast shared, first count", {2, 2, 3, 2}, 3, 0, {SearchMethod::fast, 4}, 2, 0},
    {"automatic probe", {2, 2, 3, 2}, 3, 0, {SearchMethod::fast, 0}, 0, 10},
    {"automatic shared", {2, 2, 3, 2}, 3, 0, {SearchMethod::fast, 0}, 0, 1000000},
    {"before the first draw", {2, 2, 3, 2}, 3, 0, {SearchMethod::fast, 1}, 1, 0},
};

void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.path; }

class EstimateCancel : public ::testing::TestWithParam<CancelCase> {};

TEST_P(EstimateCancel, StopsWhereAsked) {
    const CancelCase& c = GetParam();
    const GivenChiasm given(c.counts);
    const Chiasm chiasm = given.searched_for(c.n, c.d);
    UniformGenerator g;
    RecordingProgress progress(c.stop_at, c.stop_from_done);
    const ReorderingEstimate estimate =
        estimate_reordering_likelihood(chiasm, largest_r, g, &progress, c.options);
    EXPECT_EQ(estimate.status, EstimateStatus::cancelled);
    EXPECT_EQ(progress.answered_no, 1U);  // nothing told after the no
    EXPECT_TRUE(progress.in_order);
    EXPECT_EQ(progress.first_done, 0U);
    EXPECT_EQ(progress.total, static_cast<std::uint64_t>(largest_r));
    EXPECT_EQ(progress.ends, 0U);
    if (c.stop_at != 0) {
        EXPECT_EQ(progress.calls, c.stop_at);
    } else {
        EXPECT_GE(progress.last_done, c.stop_from_done);
    }
    EXPECT_EQ(estimate.reached, 0);
    EXPECT_EQ(estimate.result.likelihood, 0.0);
}

INSTANTIATE_TEST_SUITE_P(EveryPath, EstimateCancel, ::testing::ValuesIn(cancel_cases),
                         [](const ::testing::TestParamInfo<CancelCase>& info) {
                             std::string name = info.param.path;
                             for (char& ch : name) {
                                 if (ch == ' ' || ch == ',') {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

// Where only the generator moves, the counts climb in pieces far below a
// fortieth of r and far above one rearrangement, each the one before plus
// the same piece: the arithmetic of every step holds at the top of the range.
TEST(EstimateCancel, TheLargestRWhereOnlyTheGeneratorMovesCountsInPieces) {
    const GivenChiasm one({2});
    constexpr std::uint64_t calls = 6;
    RecordingProgress progress(calls);
    UniformGenerator g;
    const ReorderingEstimate estimate =
        estimate_reordering_likelihood(one.searched_for(1), largest_r, g, &progress);
    EXPECT_EQ(estimate.status, EstimateStatus::cancelled);
    // The first two calls tell 0: before the storage, and before the first
    // piece.
    const std::uint64_t piece = progress.last_done / (calls - 2);
    EXPECT_EQ(progress.last_done % (calls - 2), 0U);
    EXPECT_GT(piece, 1000U);
    EXPECT_LT(piece, static_cast<std::uint64_t>(largest_r) / 40);
    EXPECT_TRUE(progress.in_order);
    EXPECT_EQ(progress.calls, calls);
    // The generator moved on by whole rearrangements, 2 draws each.
    UniformGenerator expected;
    advance_uniform(expected, progress.last_done * 2);
    EXPECT_EQ(g.seed_word, expected.seed_word);
    EXPECT_EQ(g.shuffle_table, expected.shuffle_table);
}

// One rearrangement of 50 elements of 4 takes the reference seconds: with
// r = 1 every call after the first two comes from inside its search.
TEST(EstimateCancel, TheReferenceStopsInsideTheSearchOfOneRearrangement) {
    const GivenChiasm full(std::vector<int>(50, 4));
    RecordingProgress progress(3);
    UniformGenerator g;
    const ReorderingEstimate estimate = estimate_reordering_likelihood(
        full.searched_for(50), 1, g, &progress, EstimateOptions{SearchMethod::reference, 1});
    EXPECT_EQ(estimate.status, EstimateStatus::cancelled);
    EXPECT_EQ(progress.calls, 3U);
    EXPECT_EQ(progress.last_done, 0U);
    EXPECT_FALSE(estimate.has_histogram);
}

// 2 3 2 3 2 2 2 2 / 3 3: 4.3 * 10^14 arrangements, half a day of counting
// even with the prefixes given up, and a subtree of them far longer than
// 0.1 s. (A simple chiasm, however long, is settled in milliseconds.)
Chiasm long_count() {
    const Appearances appearances{0, 2, 3, 2, 3, 2, 2, 2, 2, 3, 3};
    Chiasm chiasm;
    EXPECT_TRUE(build_chiasm(8, 2, appearances, chiasm));
    return chiasm;
}

TEST(ExactCancel, StopsEveryCountingThread) {
    const Chiasm chiasm = long_count();
    for (const int threads : {1, 4}) {
        for (const std::uint64_t stop_at : {1, 3}) {
            RecordingProgress progress(stop_at);
            const ExactLikelihood exact = count_reordering_likelihood(chiasm, &progress, {threads});
            EXPECT_EQ(exact.status, ExactStatus::cancelled) << threads << " threads";
            EXPECT_EQ(progress.calls, stop_at);
            EXPECT_EQ(progress.first_done, 0U);
            EXPECT_TRUE(progress.in_order);
            EXPECT_EQ(progress.ends, 0U);
            EXPECT_EQ(exact.reached, 0U);
        }
    }
}

// A progress that throws, as the program end does in an in-process run:
// the helpers stop too, and the count is left at once.
class ThrowingProgress final : public WorkProgress {
public:
    bool advanced(std::uint64_t done, std::uint64_t) override {
        if (done > 0) {
            throw Ended{};
        }
        return true;
    }
    struct Ended {};
};

TEST(ExactCancel, LeftByAThrowFromTheProgress) {
    const Chiasm chiasm = long_count();
    ThrowingProgress progress;
    EXPECT_THROW(count_reordering_likelihood(chiasm, &progress, {4}), ThrowingProgress::Ended);
}

}  // namespace
}  // namespace chiasm
