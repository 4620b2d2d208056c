// The estimate inside a test or fuzzing process: the options hook, whose cap
// on r keeps every input short and whose removal restores the shipped
// estimate, and a progress output that ends the program by throwing while
// worker threads are busy.
#include <string_view>

#include <gtest/gtest.h>

#include "likelihood/estimate_internal.h"
#include "likelihood/likelihood.h"
#include "likelihood_fixtures.h"
#include "recording_output.h"

namespace chiasm {
namespace {

using testing::GivenChiasm;
using testing::RecordingOutput;

struct Estimated {
    LikelihoodResult result;
    RecordingOutput progress;
    UniformGenerator generator;
};

Estimated through_hook(const EstimateRequest& request) {
    Estimated e;
    e.result = estimate_reordering_likelihood(request, e.generator, e.progress);
    return e;
}

Estimated with_options(const EstimateRequest& request, const EstimateOptions& options) {
    Estimated e;
    e.result = estimate_with_options(request, e.generator, e.progress, options);
    return e;
}

void expect_same(const Estimated& a, const Estimated& b) {
    EXPECT_EQ(a.result.likelihood, b.result.likelihood);
    EXPECT_EQ(a.result.margin, b.result.margin);
    EXPECT_EQ(a.progress.pieces, b.progress.pieces);
    EXPECT_EQ(a.generator.seed_word, b.generator.seed_word);
    EXPECT_EQ(a.generator.shuffle_table, b.generator.shuffle_table);
}

TEST(EstimateInProcess, CapRunsAsManyRearrangementsAsItAllows) {
    const GivenChiasm road({2, 2, 3, 2});
    const EstimateRequest asked = road.request(1000, 4, 3, false);
    const EstimateRequest capped = road.request(40, 4, 3, false);

    hooks::set_estimate_options(EstimateOptions{SearchMethod::fast, 1, 40});
    const Estimated under_cap = through_hook(asked);
    const Estimated below_cap = through_hook(road.request(7, 4, 3, false));
    hooks::set_estimate_options(EstimateOptions{});

    expect_same(under_cap, with_options(capped, EstimateOptions{SearchMethod::fast, 1}));
    expect_same(below_cap, with_options(road.request(7, 4, 3, false), EstimateOptions{}));
    // Taken out again, r is what was asked for.
    expect_same(through_hook(asked), with_options(asked, EstimateOptions{}));
}

// Throws from the given progress mark on, as the program end does in an
// in-process run when a mark cannot be written.
class FailingProgress final : public TextOutput {
public:
    explicit FailingProgress(int failing_mark) : marks_left_(failing_mark) {}
    void write_line(std::string_view) override {}
    void write_text(std::string_view) override {
        if (--marks_left_ <= 0) {
            throw ProgramEnded{};
        }
    }
    struct ProgramEnded {};

private:
    int marks_left_;
};

TEST(EstimateInProcess, EndedFromTheProgressWhileWorkersRun) {
    const GivenChiasm road({2, 2, 3, 2});
    const EstimateRequest request = road.request(400000, 4, 3, false);
    const EstimateOptions four_threads{SearchMethod::fast, 4};
    for (const int failing_mark : {1, 5, 39}) {
        UniformGenerator generator;
        FailingProgress progress(failing_mark);
        EXPECT_THROW(estimate_with_options(request, generator, progress, four_threads),
                     FailingProgress::ProgramEnded)
            << "mark " << failing_mark;
    }
    // A worker left running would touch the freed state of its estimate,
    // and one left unjoined ends the process; a fresh estimate runs as ever.
    expect_same(with_options(request, four_threads),
                with_options(request, EstimateOptions{SearchMethod::fast, 1}));
}

}  // namespace
}  // namespace chiasm
