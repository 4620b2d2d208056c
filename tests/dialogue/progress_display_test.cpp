// The dialogue's progress display: how many marks fall under the ruler for
// each r, when each falls against the draws, and the rule of the marks up
// to the largest r without running it.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogue/progress_display.h"
#include "likelihood/likelihood.h"
#include "likelihood_fixtures.h"
#include "support/recording_output.h"

namespace chiasm {
namespace {

using testing::GivenChiasm;
using testing::Piece;
using testing::RecordingOutput;

constexpr std::int64_t largest_r = std::numeric_limits<std::int32_t>::max();

const std::string header = "Calculating... Type control-C to quit.";
const std::string ruler = "|---------|---------|---------|---------|";

// Marks written under the ruler, after checking that the display starts
// with its two lines and that no mark ends the line.
int marks_under_ruler(const RecordingOutput& output) {
    EXPECT_GE(output.pieces.size(), 2U);
    EXPECT_EQ(output.pieces[0], (Piece{header, true}));
    EXPECT_EQ(output.pieces[1], (Piece{ruler, true}));
    for (std::size_t i = 2; i < output.pieces.size(); ++i) {
        EXPECT_EQ(output.pieces[i], (Piece{"x", false}));
    }
    return static_cast<int>(output.pieces.size()) - 2;
}

// The estimate of `chiasm` shown as the dialogue shows it.
RecordingOutput displayed(const Chiasm& chiasm, std::int32_t r, const EstimateOptions& options) {
    RecordingOutput output;
    ProgressDisplay display(output);
    UniformGenerator g;
    const ReorderingEstimate estimate =
        estimate_reordering_likelihood(chiasm, r, g, &display, options);
    EXPECT_EQ(estimate.status, EstimateStatus::done);
    display.finish();
    return output;
}

TEST(ProgressDisplay, MarkCountsUnderTheRuler) {
    struct MarkCase {
        std::int32_t r;
        int marks;  // closing mark included
    };
    // From 40 up a mark falls on every multiple of r div 40; below 40 the
    // marks are spread so that the ruler is filled.
    const MarkCase cases[] = {{1, 41},   {7, 41},    {39, 41},   {40, 41},    {79, 80},
                              {100, 51}, {1600, 41}, {1601, 41}, {100000, 41}};
    const GivenChiasm one(std::vector<int>{2});            // settled: only the generator moves
    const GivenChiasm road(std::vector<int>{2, 2, 3, 2});  // every rearrangement decided
    struct PathCase {
        const char* path;
        Chiasm chiasm;
        EstimateOptions options;
    };
    const PathCase paths[] = {
        {"settled", one.searched_for(1), EstimateOptions{SearchMethod::fast, 1}},
        {"reference", one.searched_for(1), EstimateOptions{SearchMethod::reference, 1}},
        {"fast", road.searched_for(3), EstimateOptions{SearchMethod::fast, 1}},
        {"shared", road.searched_for(3), EstimateOptions{SearchMethod::fast, 4}},
    };
    for (const PathCase& p : paths) {
        for (const MarkCase& c : cases) {
            const RecordingOutput output = displayed(p.chiasm, c.r, p.options);
            ASSERT_FALSE(output.pieces.empty());
            EXPECT_EQ(output.pieces.back(), (Piece{"x", true})) << p.path << " r = " << c.r;
            RecordingOutput marks = output;
            marks.pieces.pop_back();
            EXPECT_EQ(marks_under_ruler(marks) + 1, c.marks) << p.path << " r = " << c.r;
        }
    }
}

// The mark for rearrangement t comes before it is drawn: with r below 40 the
// marks before t must number floor(40 t / r). Observed through the draws.
class DrawCountingOutput final : public TextOutput {
public:
    explicit DrawCountingOutput(const UniformGenerator& g) : generator(g) {}
    void write_line(std::string_view) override {}
    void write_text(std::string_view) override {
        UniformGenerator probe = generator;
        std::int32_t draws = 0;
        UniformGenerator start;  // a fresh generator replays the stream
        while (start.seed_word != probe.seed_word || start.output_word != probe.output_word) {
            next_uniform(start);
            ++draws;
        }
        draws_at_mark.push_back(draws);
    }
    const UniformGenerator& generator;
    std::vector<std::int32_t> draws_at_mark;
};

TEST(ProgressDisplay, MarksBelowFortyRearrangementsComeBeforeTheirDraw) {
    const GivenChiasm chiasm(std::vector<int>{2, 2});  // s = 4 draws per rearrangement
    const std::int32_t r = 7;
    UniformGenerator g;
    DrawCountingOutput output(g);
    ProgressDisplay display(output);
    estimate_reordering_likelihood(chiasm.searched_for(2), r, g, &display);
    ASSERT_EQ(output.draws_at_mark.size(), 40U);
    for (int mark = 1; mark <= 40; ++mark) {
        // Mark number `mark` is due before the first t with 40 t / r >= mark.
        int t = 1;
        while (40 * t / r < mark) {
            ++t;
        }
        EXPECT_EQ(output.draws_at_mark[mark - 1], (t - 1) * chiasm.s) << "mark " << mark;
    }
}

TEST(ProgressDisplay, TheRuleOfTheMarksUpToTheLargestR) {
    // r div 40 = 53687091; 40 of them are 2147483640, 7 short of r.
    const std::int64_t interval = largest_r / marks_per_ruler;
    ASSERT_EQ(interval, 53687091);
    for (std::int64_t k = 1; k <= marks_per_ruler; ++k) {
        EXPECT_EQ(marks_before(k * interval - 1, largest_r), k - 1) << "mark " << k;
        EXPECT_EQ(marks_before(k * interval, largest_r), k) << "mark " << k;
    }
    EXPECT_EQ(marks_before(largest_r, largest_r), marks_per_ruler);

    // Told exactly where each mark falls, and just before: one mark each.
    RecordingOutput output;
    ProgressDisplay display(output);
    const auto r = static_cast<std::uint64_t>(largest_r);
    EXPECT_TRUE(display.advanced(0, r));
    EXPECT_EQ(marks_under_ruler(output), 0);
    for (std::int64_t k = 1; k <= marks_per_ruler; ++k) {
        const auto due = static_cast<std::uint64_t>(k * interval);
        display.advanced(due - 2, r);  // rearrangement due - 1 is next: not yet
        EXPECT_EQ(marks_under_ruler(output), k - 1) << "mark " << k;
        display.advanced(due - 1, r);  // rearrangement due is next
        EXPECT_EQ(marks_under_ruler(output), k) << "mark " << k;
    }
    display.advanced(r, r);
    EXPECT_EQ(marks_under_ruler(output), 40);
    display.finish();
    EXPECT_EQ(output.pieces.back(), (Piece{"x", true}));
}

// Passes the counts to the display and asks to stop once `stop_from`
// rearrangements are counted.
class StoppingDisplay final : public WorkProgress {
public:
    StoppingDisplay(ProgressDisplay& display, std::uint64_t stop_from)
        : display_(display), stop_from_(stop_from) {}
    bool advanced(std::uint64_t done, std::uint64_t total) override {
        display_.advanced(done, total);
        return done < stop_from_;
    }

private:
    ProgressDisplay& display_;
    std::uint64_t stop_from_;
};

// The largest r where every rearrangement reaches the target, stopped once
// the first mark is due: the mark falls where it should, and nothing after.
TEST(ProgressDisplay, TheLargestRWhereOnlyTheGeneratorMoves) {
    const GivenChiasm one(std::vector<int>{2});
    const std::int64_t interval = largest_r / marks_per_ruler;
    RecordingOutput output;
    ProgressDisplay display(output);
    StoppingDisplay stopping(display, static_cast<std::uint64_t>(interval - 1));
    UniformGenerator g;
    const ReorderingEstimate estimate = estimate_reordering_likelihood(
        one.searched_for(1), static_cast<std::int32_t>(largest_r), g, &stopping);
    EXPECT_EQ(estimate.status, EstimateStatus::cancelled);
    EXPECT_EQ(marks_under_ruler(output), 1);
    // The generator moved on by the rearrangements before the mark, 2 draws each.
    UniformGenerator expected;
    advance_uniform(expected, static_cast<std::uint64_t>(interval - 1) * 2);
    EXPECT_EQ(g.seed_word, expected.seed_word);
    EXPECT_EQ(g.shuffle_table, expected.shuffle_table);
}

}  // namespace
}  // namespace chiasm
