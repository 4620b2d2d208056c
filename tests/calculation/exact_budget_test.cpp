// The exact count's time budget, on a clock of the test's own: where the
// clock passes the budget the count stops, method exact with its status and
// how far it came, auto with the estimate and a note; at the budget itself,
// and on a clock that stands still, it counts to the end.
#include "calculation/exact_budget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "chiasm/calculation.h"

namespace chiasm {
namespace {

// Reads 0 first (the count's start), then `later` on every read.
struct SteppingClock {
    double later;
    int reads = 0;
    BudgetClock clock() {
        // The function holds a pointer to this object, so the SteppingClock must outlive the
        // calculation, and its reads can be looked at afterwards. The test of the old value of
        // reads gives 0.0 once and later from then on.
        return [this] { return reads++ == 0 ? 0.0 : later; };
    }
};

Request road(Method method) {
    Request request;
    request.chiastic = {2, 2, 3};
    request.nonchiastic = {2};
    request.method = method;
    // One thread, since SteppingClock counts in a plain int and depends on its first read being
    // the start.
    request.threads = 1;
    request.exact_time = 2.0;
    // The exact method needs no r. For automatic, r is what allows the estimate after the count is
    // given up.
    if (method != Method::exact) {
        request.r = 1000;
    }
    return request;
}

TEST(ExactBudget, ACountWithinItsBudgetIsExact) {
    for (const double later : {0.0, 2.0}) {  // standing still, and exactly at the budget
        SteppingClock clock{later};
        const Answer answer = calculate_on_clock(road(Method::exact), {}, clock.clock());
        ASSERT_TRUE(answer.ok());
        EXPECT_EQ(answer.result.status, Status::done) << later;
        EXPECT_EQ(answer.result.method, Method::exact);
        ASSERT_TRUE(answer.result.L_fraction.has_value());
        // The count reaches 435 of 1260 arrangements, and both divided by 15 give 29 / 84.
        EXPECT_TRUE(answer.result.L_fraction->numerator == 29 &&
                    answer.result.L_fraction->denominator == 84);
        EXPECT_FALSE(answer.result.exact_passed.has_value());
        // One read sets the start and at least one more compares with the budget. Without this
        // check a count that never looked at the clock would pass too.
        EXPECT_GE(clock.reads, 2);  // the clock was looked at during the count
    }
}

TEST(ExactBudget, ExactPastItsBudgetEndsWithoutAResult) {
    // The smallest double above 2. Together with the case of exactly 2.0 above, it fixes the
    // comparison: only a time strictly greater than the budget stops the count.
    SteppingClock clock{std::nextafter(2.0, 3.0)};
    const Answer answer = calculate_on_clock(road(Method::exact), {}, clock.clock());
    ASSERT_TRUE(answer.ok());
    const Result& result = answer.result;
    EXPECT_EQ(result.status, Status::budget_passed);
    ASSERT_TRUE(result.exact_passed.has_value());
    EXPECT_EQ(result.exact_passed->budget, 2.0);
    EXPECT_EQ(result.exact_passed->settled, 0.0);  // stopped at its first report
    EXPECT_FALSE(result.L_fraction.has_value());
    // What was counted before the stop is not handed out as a result; only exact_passed tells how
    // far it came.
    EXPECT_TRUE(result.K == 0 && result.r == 0);
    EXPECT_EQ(exact_passed_sentence(*result.exact_passed),
              "the exact count passed its budget of 2 s after settling 0% of the arrangements");
}

TEST(ExactBudget, AutoPastItsBudgetEstimatesAndSaysSo) {
    SteppingClock clock{10.0};
    const Answer fell_back = calculate_on_clock(road(Method::automatic), {}, clock.clock());
    // The reference has the same r of 1000 and the same defaults. The equalities below therefore
    // also need the estimate to be repeatable: equal requests must give equal K.
    const Answer estimate = calculate(road(Method::estimate));
    ASSERT_TRUE(fell_back.ok() && estimate.ok());
    const Result& result = fell_back.result;
    EXPECT_EQ(result.status, Status::done);
    EXPECT_EQ(result.method, Method::estimate);
    ASSERT_TRUE(result.exact_passed.has_value());
    EXPECT_EQ(result.exact_passed->budget, 2.0);
    // The estimate's values, as method estimate gives them.
    EXPECT_TRUE(result.K == estimate.result.K && result.r == estimate.result.r);
    EXPECT_EQ(result.L, estimate.result.L);
    EXPECT_EQ(result.L_margin, estimate.result.L_margin);
    EXPECT_FALSE(result.L_fraction.has_value());
    // The reference request has an exact_time of 2 as well, but method estimate starts no count
    // that could pass it.
    EXPECT_FALSE(estimate.result.exact_passed.has_value());
}

TEST(ExactBudget, AutoWithoutRHasNothingToFallBackOn) {
    Request request = road(Method::automatic);
    request.r.reset();
    SteppingClock clock{10.0};
    const Answer answer = calculate_on_clock(request, {}, clock.clock());
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(answer.result.status, Status::budget_passed);
    EXPECT_TRUE(answer.result.exact_passed.has_value());
}

TEST(ExactBudget, AStopAskedIsACancelNotABudget) {
    // A clock that stays at 0 can never pass the budget, so the callback's false is the only
    // reason to stop. The request has an r, yet a cancel must not lead on to the estimate.
    SteppingClock clock{0.0};
    const Answer answer = calculate_on_clock(
        road(Method::automatic), [](std::uint64_t, std::uint64_t) { return false; }, clock.clock());
    EXPECT_EQ(answer.result.status, Status::cancelled);
    EXPECT_FALSE(answer.result.exact_passed.has_value());
}

TEST(ExactBudget, ProgressTellsTheEstimateAfterTheCountGivenUp) {
    SteppingClock clock{10.0};
    std::vector<std::pair<std::uint64_t, std::uint64_t>> told;
    const Answer answer = calculate_on_clock(
        road(Method::automatic),
        [&](std::uint64_t done, std::uint64_t total) {
            told.emplace_back(done, total);
            return true;
        },
        clock.clock());
    ASSERT_EQ(answer.result.status, Status::done);
    ASSERT_GE(told.size(), 3U);
    // The total changes on the way: 1260 arrangements during the count, then 1000, the r of the
    // estimate. A callback must take the total from each call and not keep the first.
    EXPECT_EQ(told.front(), (std::pair<std::uint64_t, std::uint64_t>{0, 1260}));
    EXPECT_EQ(told.back(), (std::pair<std::uint64_t, std::uint64_t>{1000, 1000}));
}

TEST(ExactBudget, SharesSettledAreShownInWholePercentsFromOne) {
    // Shares are cut, not rounded: 0.129 shows as 12% and 0.99999 as 99%, so an unfinished count
    // never reads as 100%. Below 1% two significant digits remain, as 0.0001234 is 0.01234% and
    // shows as 0.012%.
    const std::pair<double, const char*> cases[] = {{0.0, "0%"},       {0.0001234, "0.012%"},
                                                    {0.0099, "0.99%"}, {0.01, "1%"},
                                                    {0.129, "12%"},    {0.99999, "99%"}};
    for (const auto& [settled, shown] : cases) {
        EXPECT_EQ(exact_passed_sentence(ExactPassed{60.0, settled}),
                  std::string("the exact count passed its budget of 60 s after settling ") + shown +
                      " of the arrangements");
    }
    EXPECT_EQ(exact_passed_sentence(ExactPassed{0.5, 0.5}),
              "the exact count passed its budget of 0.5 s after settling 50% of the arrangements");
}

// The budget that applies: the request's, else the method's default.
TEST(ExactBudget, DefaultsFollowTheMethod) {
    Request request = road(Method::exact);
    // An exact_time of 0 stands for none given, not for a budget of no time, so the method's
    // default applies.
    request.exact_time = 0.0;
    request.r.reset();
    EXPECT_EQ(check(request).facts.exact_time, default_exact_time);
    EXPECT_EQ(check(request).facts.exact_limit, 0U);  // no cap but 2^128
    // Only the method changes here, so the other default can come from nothing else in the
    // request.
    request.method = Method::automatic;
    EXPECT_EQ(check(request).facts.exact_time, default_auto_exact_time);
    EXPECT_EQ(check(request).facts.exact_limit, 0U);
    request.exact_time = 7.5;
    EXPECT_EQ(check(request).facts.exact_time, 7.5);
}

}  // namespace
}  // namespace chiasm
