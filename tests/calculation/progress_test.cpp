// Progress through the callback: done = 0 first and the total last, not
// much more often than every 50 ms between, on the calling thread; false
// or an exception stops the work with Status::cancelled.
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "chiasm/calculation.h"

namespace chiasm {
namespace {

using Clock = std::chrono::steady_clock;

// One report as the callback saw it. The time and the thread are taken inside the callback, so
// spacing and thread can still be checked once calculate has returned.
struct Call {
    std::uint64_t done;
    std::uint64_t total;
    Clock::time_point at;
    std::thread::id thread;
};

struct Recorder {
    std::vector<Call> calls;
    // The answer of each call, by its place; true past the end.
    std::vector<bool> answers;

    // The callback holds a pointer to this Recorder, which therefore has to stay in place until
    // the calculation returns. The answers are read at the time of the call, so a test may fill
    // them before or after it asks for the callback.
    ProgressCallback callback() {
        return [this](std::uint64_t done, std::uint64_t total) {
            calls.push_back({done, total, Clock::now(), std::this_thread::get_id()});
            // The call is stored first, so calls.size() is its number counted from 1. With answers
            // {true, false}, call 1 gives answers[0], call 2 gives answers[1], and a call 3 would
            // find 3 > 2 and give true.
            return calls.size() > answers.size() || answers[calls.size() - 1];
        };
    }
};

Request road(Method method, std::int64_t r = 0) {
    Request request;
    request.chiastic = {2, 2, 3};
    request.nonchiastic = {2};
    request.method = method;
    request.threads = 1;
    // For 0, r is left empty rather than set to 0: exact refuses a request that gives r, and an
    // estimate without r is the fault one test below wants.
    if (r > 0) {
        request.r = r;
    }
    return request;
}

// Long enough to take minutes: 20 elements of 4 at the most rearrangements.
Request long_estimate(std::int64_t threads) {
    Request request;
    request.chiastic = std::vector<std::int64_t>(20, 4);
    request.r = max_rearrangements;
    request.method = Method::estimate;
    request.threads = threads;
    return request;
}

void expect_first_zero_last_total(const std::vector<Call>& calls, std::uint64_t total) {
    // Guards front() and back() on a short list. A failed ASSERT leaves just this helper; the test
    // that called it goes on.
    ASSERT_GE(calls.size(), 2U);
    EXPECT_EQ(calls.front().done, 0U);
    EXPECT_EQ(calls.back().done, total);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].total, total);
        // The helper runs on the thread that called calculate, so its own id is the one expected.
        EXPECT_EQ(calls[i].thread, std::this_thread::get_id());
        if (i > 0) {
            EXPECT_GE(calls[i].done, calls[i - 1].done);
        }
    }
}

TEST(Progress, EstimateFromZeroToAllWithCallsSpacedOut) {
    Recorder recorder;
    const Answer answer = calculate(road(Method::estimate, 3000000), recorder.callback());
    ASSERT_EQ(answer.result.status, Status::done);
    const std::vector<Call>& calls = recorder.calls;
    expect_first_zero_last_total(calls, 3000000);
    EXPECT_GE(calls.size(), 3U) << "no report while a second's work went on";
    // Between the first and the last, none follows the one before sooner
    // than 50 ms.
    for (std::size_t i = 1; i + 1 < calls.size(); ++i) {
        // The loop leaves out the last report, which comes when the work ends and may follow
        // sooner than 50 ms. The test i + 1 < calls.size() also holds for an empty list, where
        // size() - 1 would wrap.
        EXPECT_GE(calls[i].at - calls[i - 1].at, std::chrono::milliseconds(50)) << i;
        EXPECT_LT(calls[i].done, 3000000U);
    }
}

TEST(Progress, ExactAndClosedFromZeroToAll) {
    Recorder exact;
    ASSERT_EQ(calculate(road(Method::exact), exact.callback()).result.status, Status::done);
    // Counts 2, 2, 3 and 2 give 9!/(2! 2! 3! 2!) = 7560 orders; the three elements that occur
    // twice are interchangeable, so 7560/3! = 1260 arrangements are the total.
    expect_first_zero_last_total(exact.calls, 1260);

    Request simple;
    simple.chiastic = {2, 2, 2};
    Recorder closed;
    ASSERT_EQ(calculate(simple, closed.callback()).result.status, Status::done);
    expect_first_zero_last_total(closed.calls, 1);
    // The closed form is one unit of work: 0 of 1, then 1 of 1, with nothing between.
    EXPECT_EQ(closed.calls.size(), 2U);
}

TEST(Progress, NotCalledForARequestAtFault) {
    Recorder recorder;
    Request request = road(Method::estimate);  // no r
    EXPECT_FALSE(calculate(request, recorder.callback()).ok());
    EXPECT_TRUE(recorder.calls.empty());
}

TEST(Progress, FalseAtTheStartComputesNothing) {
    for (const Method method : {Method::estimate, Method::exact, Method::closed}) {
        Recorder recorder;
        recorder.answers = {false};
        Request request = road(method, method == Method::estimate ? 10000 : 0);
        if (method == Method::closed) {
            // closed accepts nothing but a simple chiasm. With road's count of 3 or its
            // nonchiastic element the request would be at fault and the callback would not be
            // called.
            request.chiastic = {2, 2};
            request.nonchiastic.clear();
        }
        const Answer answer = calculate(request, recorder.callback());
        // A stop is not a fault: ok() stays true, so a caller has to read status too before using
        // K or L, which are left at 0.
        EXPECT_TRUE(answer.ok());
        EXPECT_EQ(answer.result.status, Status::cancelled);
        EXPECT_EQ(answer.result.K, 0U);
        EXPECT_EQ(answer.result.L, 0.0);
        EXPECT_EQ(recorder.calls.size(), 1U);
    }
}

// The bound on the time only catches a hang: the stop takes a fraction of
// a second.
TEST(Progress, FalseAfterTheFirstCallStopsALongEstimate) {
    for (const std::int64_t threads : {1, 0}) {
        Recorder recorder;
        recorder.answers = {true, false};
        const auto start = Clock::now();
        const Answer answer = calculate(long_estimate(threads), recorder.callback());
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(60));
        EXPECT_EQ(answer.result.status, Status::cancelled);
        // The first answer lets the work start, the second stops it, and no closing report follows
        // the stop.
        EXPECT_EQ(recorder.calls.size(), 2U);
        EXPECT_EQ(recorder.calls.front().done, 0U);
    }
}

// 24 occurrences, eight elements of 3: about 9.2 x 10^12 arrangements,
// hours of counting.
TEST(Progress, FalseAfterTheFirstCallStopsALongExactCount) {
    for (const std::int64_t threads : {1, 0}) {
        Request request;
        request.chiastic = std::vector<std::int64_t>(8, 3);
        request.method = Method::exact;
        request.exact_limit = UINT64_MAX;
        request.threads = threads;
        // Makes sure the count is too long to end by itself; a short one could be done before the
        // stop is asked for.
        ASSERT_GT(check(request).facts.arrangements, 9000000000000U);
        Recorder recorder;
        recorder.answers = {true, false};
        const auto start = Clock::now();
        const Answer answer = calculate(request, recorder.callback());
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(60));
        EXPECT_EQ(answer.result.status, Status::cancelled);
        EXPECT_EQ(recorder.calls.size(), 2U);
    }
}

TEST(Progress, AnExceptionFromTheCallbackCancels) {
    int calls = 0;
    const ProgressCallback throwing = [&calls](std::uint64_t, std::uint64_t) -> bool {
        // The first report must pass, so that the exception meets work already under way.
        if (++calls == 2) {
            throw std::runtime_error("the caller's own fault");
        }
        return true;
    };
    const Answer answer = calculate(long_estimate(1), throwing);
    EXPECT_EQ(answer.result.status, Status::cancelled);
    EXPECT_EQ(calls, 2);

    // Even an allocation failure of the callback's is the callback's, not
    // the calculation's.
    const ProgressCallback short_of_memory = [](std::uint64_t, std::uint64_t) -> bool {
        throw std::bad_alloc();
    };
    EXPECT_EQ(calculate(road(Method::exact), short_of_memory).result.status, Status::cancelled);
}

TEST(Progress, FalseAtTheEndIsNotHeeded) {
    const ProgressCallback stop_at_end = [](std::uint64_t done, std::uint64_t total) {
        // True for the reports before the end and false for the last, for example at 10000 of
        // 10000, when nothing is left to stop.
        return done < total;
    };
    for (const Method method : {Method::estimate, Method::exact}) {
        const Answer answer =
            calculate(road(method, method == Method::estimate ? 10000 : 0), stop_at_end);
        EXPECT_EQ(answer.result.status, Status::done);
        // A cancelled result would have K at 0, so this shows that the finished one was kept.
        EXPECT_GT(answer.result.K, 0U);
    }
}

}  // namespace
}  // namespace chiasm
