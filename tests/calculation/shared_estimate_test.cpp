// The estimate shared in runs: random splits of r, each run counted from
// the state the generator reaches, finish with the Result calculate()
// gives, field for field; requests that do not split say so; a run's stop
// is heard; states, lengths and counts that cannot be the request's are
// refused at their limits.
#include "chiasm/shared_estimate.h"

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chiasm/calculation.h"

namespace chiasm {
namespace {

// One request for the split tests, in the parts that vary. N and M are not listed: P stands for
// giving both.
struct Shape {
    const char* name;
    std::vector<std::int64_t> chiastic;
    std::vector<std::int64_t> nonchiastic;
    std::int64_t r;
    std::int64_t d;
    bool depth_distribution;
    bool P;
};

// Later tests take shapes[0] and shapes[1] by index, the second for its depth distribution, so new
// shapes belong at the end.
const Shape shapes[] = {
    {"road", {2, 2, 3}, {2}, 10000, 0, false, false},
    {"road with H and P", {2, 2, 3}, {2}, 10000, 0, true, true},
    {"duplicate levels", {4, 4, 2}, {3}, 4000, 1, false, true},
    {"duplicate levels with H", {4, 4, 2}, {3}, 4000, 2, true, false},
    {"deeper", {5, 5, 4, 4, 3, 3}, {2, 2}, 3000, 0, true, true},
    {"one run of one", {2, 3}, {}, 1, 0, true, true},
};

Request request_of(const Shape& shape) {
    Request request;
    request.chiastic = shape.chiastic;
    request.nonchiastic = shape.nonchiastic;
    request.r = shape.r;
    request.d = shape.d;
    request.method = Method::estimate;
    request.depth_distribution = shape.depth_distribution;
    // N and M go in together, since one without the other is a fault.
    if (shape.P) {
        request.N = 40;
        request.M = 3;
    }
    return request;
}

// r split into `parts` runs of random lengths, each at least 1.
std::vector<std::uint64_t> random_split(std::uint64_t r, std::size_t parts,
                                        std::mt19937_64& random) {
    std::vector<std::uint64_t> runs;
    std::uint64_t left = r;
    // A run takes at most half of what is left, so at least 1 remains for the last run. With r =
    // 10000 and 3 parts, the first is 1 to 5000; if it is 4000, the second is 1 to 3000. The loop
    // ends early once 1 is left, so r = 1 gives the one run {1} whatever parts says.
    for (std::size_t i = 1; i < parts && left > 1; ++i) {
        std::uniform_int_distribution<std::uint64_t> length(1,
                                                            std::max<std::uint64_t>(1, left / 2));
        runs.push_back(length(random));
        left -= runs.back();
    }
    runs.push_back(left);
    // Without this the long runs would tend to stand first, as the bound halves with what is left.
    std::shuffle(runs.begin(), runs.end(), random);
    return runs;
}

// The runs counted from their states, in reverse order (the sums may come
// in any order), and finished.
Answer shared(const Request& request, const std::vector<std::uint64_t>& runs, int threads) {
    // The checks in this helper are EXPECT, not ASSERT, because ASSERT returns without a value and
    // this function returns an Answer.
    const SharedPlan plan = plan_shared_estimate(request);
    EXPECT_TRUE(plan.faults.empty());
    EXPECT_TRUE(plan.split);
    const RunStates states = run_states(request, plan.start, runs);
    EXPECT_TRUE(states.ok());
    EXPECT_EQ(states.states.size(), runs.size());
    SharedCounts counts;
    counts.threads = threads;
    for (std::size_t i = runs.size(); i-- > 0;) {
        // states[i] is the generator's state after run i, so run i starts from states[i - 1] and
        // the first run from the plan's start.
        const GeneratorState& start = i == 0 ? plan.start : states.states[i - 1];
        const RunCount run = count_run(request, start, runs[i]);
        EXPECT_TRUE(run.ok());
        EXPECT_EQ(run.status, Status::done);
        EXPECT_EQ(run.rearrangements, runs[i]);
        // run_states finds the states ahead of the counting, and count_run moves the generator as
        // it counts. The two have to agree, or the next run would start at the wrong place in the
        // stream.
        EXPECT_EQ(run.after, states.states[i])
            << "run " << i;  // deciding moves it as the producer does
        counts.reached += run.reached;
        counts.rearrangements += run.rearrangements;
        // The first run counted sets the length and later ones are added place by place. If no
        // distribution was asked for, the vector stays empty.
        if (counts.depth_distribution.empty()) {
            counts.depth_distribution.resize(run.depth_distribution.size());
        }
        for (std::size_t k = 0; k < run.depth_distribution.size(); ++k) {
            counts.depth_distribution[k] += run.depth_distribution[k];
        }
    }
    return finish_shared_estimate(request, counts);
}

// Every field of a Result but the threads, doubles bit for bit.
void expect_same(const Result& a, const Result& b) {
    // Comparing bits is stricter than ==: it tells 0.0 from -0.0 and finds a NaN equal to the same
    // NaN.
    const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.method, b.method);
    EXPECT_EQ(a.s, b.s);
    EXPECT_EQ(a.target_levels, b.target_levels);
    EXPECT_EQ(a.search_depth, b.search_depth);
    EXPECT_EQ(a.K, b.K);
    EXPECT_EQ(a.r, b.r);
    EXPECT_EQ(bits(a.L), bits(b.L));
    EXPECT_EQ(bits(a.p_value), bits(b.p_value));
    EXPECT_EQ(bits(a.L_margin), bits(b.L_margin));
    EXPECT_EQ(a.L_fraction.has_value(), b.L_fraction.has_value());
    EXPECT_EQ(bits(a.L_interval.low), bits(b.L_interval.low));
    EXPECT_EQ(bits(a.L_interval.high), bits(b.L_interval.high));
    EXPECT_EQ(a.has_P, b.has_P);
    EXPECT_EQ(bits(a.P), bits(b.P));
    EXPECT_EQ(bits(a.P_margin), bits(b.P_margin));
    EXPECT_EQ(bits(a.P_interval.low), bits(b.P_interval.low));
    EXPECT_EQ(bits(a.P_interval.high), bits(b.P_interval.high));
    EXPECT_EQ(a.depth_distribution, b.depth_distribution);
}

TEST(SharedEstimate, RandomSplitsGiveCalculatesResult) {
    // A fixed seed, so a failing split comes back when the test is run again.
    std::mt19937_64 random(22);
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const Request request = request_of(shape);
        const Answer whole = calculate(request);
        ASSERT_TRUE(whole.ok());
        ASSERT_EQ(whole.result.status, Status::done);
        EXPECT_EQ(whole.result.depth_distribution.empty(), !shape.depth_distribution);
        // From the whole of r as one run to 64 short ones; the shape with r = 1 gives a single run
        // each time.
        for (const std::size_t parts : {1, 2, 3, 17, 64}) {
            SCOPED_TRACE(parts);
            const std::vector<std::uint64_t> runs =
                random_split(static_cast<std::uint64_t>(shape.r), parts, random);
            const Answer split = shared(request, runs, 5);
            // The message is built just when the check fails, so front() is not called on an empty
            // list of faults.
            ASSERT_TRUE(split.ok()) << split.faults.front().sentence;
            expect_same(split.result, whole.result);
            // The one field expect_same leaves out: it is the number put into the counts, not one
            // measured.
            EXPECT_EQ(split.result.threads, 5);
        }
    }
}

TEST(SharedEstimate, TheSeedStartsTheStream) {
    Request request = request_of(shapes[0]);
    request.seed = 12345;
    const Answer split = shared(request, {3000, 7000}, 2);
    ASSERT_TRUE(split.ok());
    expect_same(split.result, calculate(request).result);
    // Shows that the seed changes the stream. Two seeds may well reach the same K by chance, so
    // this holds for these two and this r, not as a rule.
    EXPECT_NE(split.result.K, calculate(request_of(shapes[0])).result.K);
}

TEST(SharedEstimate, RequestsThatDoNotSplitSaySo) {
    Request closed;
    closed.chiastic = {2, 2, 2};
    closed.method = Method::closed;
    Request exact = request_of(shapes[0]);
    exact.method = Method::exact;
    exact.r.reset();
    Request automatic_closed = closed;  // automatic chooses the closed form
    automatic_closed.method = Method::automatic;
    // One element of two: every rearrangement holds it, so nothing is decided.
    Request settled;
    settled.chiastic = {2};
    settled.r = 1000;
    settled.method = Method::estimate;
    for (const Request& request : {closed, exact, automatic_closed, settled}) {
        const SharedPlan plan = plan_shared_estimate(request);
        EXPECT_TRUE(plan.faults.empty());
        EXPECT_FALSE(plan.split);
        // The request is judged before the state: {} did not come from a plan, yet the method is
        // the one fault told.
        const RunCount run = count_run(request, {}, 1);
        ASSERT_EQ(run.faults.size(), 1U);
        EXPECT_EQ(run.faults[0].field, Field::method);
        EXPECT_FALSE(run_states(request, {}, {1}).ok());
        EXPECT_EQ(finish_shared_estimate(request, {}).faults.at(0).field, Field::method);
    }
    // The depth distribution decides every rearrangement of the settled one.
    settled.depth_distribution = true;
    const SharedPlan plan = plan_shared_estimate(settled);
    EXPECT_TRUE(plan.split);
    EXPECT_EQ(plan.depths, 1);
    // The run lengths have to add up to r, 400 + 600 = 1000, or the finish would refuse the
    // counts.
    const Answer split = shared(settled, {400, 600}, 1);
    ASSERT_TRUE(split.ok());
    expect_same(split.result, calculate(settled).result);
}

TEST(SharedEstimate, AFaultyRequestGivesCalculatesFaults) {
    Request request = request_of(shapes[0]);
    request.r = 0;
    const SharedPlan plan = plan_shared_estimate(request);
    EXPECT_FALSE(plan.split);
    const Answer whole = calculate(request);
    ASSERT_EQ(plan.faults.size(), whole.faults.size());
    EXPECT_EQ(plan.faults[0].field, Field::r);
    EXPECT_EQ(plan.faults[0].sentence, whole.faults[0].sentence);
    // Counting and finishing repeat the request's own fault, so a caller that skipped the plan
    // still learns what is wrong.
    EXPECT_EQ(count_run(request, {}, 1).faults[0].sentence, whole.faults[0].sentence);
    EXPECT_EQ(finish_shared_estimate(request, {}).faults[0].sentence, whole.faults[0].sentence);
}

TEST(SharedEstimate, ARunsStopIsHeard) {
    // A run of about a second, told every 50 ms: stopped at its start, at
    // the first report after it and at the second.
    Request request = request_of(shapes[0]);
    request.r = 3'000'000;
    const SharedPlan plan = plan_shared_estimate(request);
    for (const int calls : {1, 2, 3}) {
        int told = 0;
        std::uint64_t last_done = 0;
        const RunCount run =
            count_run(request, plan.start, 3'000'000, [&](std::uint64_t done, std::uint64_t total) {
                EXPECT_EQ(total, 3'000'000U);
                last_done = done;
                // For calls = 2 the first report gets 1 < 2, true, and the second 2 < 2, false, so
                // the run is stopped at report number calls.
                return ++told < calls;
            });
        EXPECT_TRUE(run.ok());
        EXPECT_EQ(run.status, Status::cancelled) << calls;
        // A stopped run is ok() but holds no partial count, so its status has to be read before it
        // is added to a sum.
        EXPECT_EQ(run.reached, 0U);
        EXPECT_EQ(told, calls);
        EXPECT_LT(last_done, 3'000'000U);
    }
    // Left alone, it is told from 0 to the whole run.
    std::vector<std::uint64_t> told;
    const RunCount run =
        count_run(request, plan.start, 3000, [&](std::uint64_t done, std::uint64_t) {
            told.push_back(done);
            return true;
        });
    EXPECT_EQ(run.status, Status::done);
    ASSERT_GE(told.size(), 2U);
    EXPECT_EQ(told.front(), 0U);
    // Progress is told against the run's own length, 3000, not the request's r of 3000000.
    EXPECT_EQ(told.back(), 3000U);
    EXPECT_EQ(run.rearrangements, 3000U);
}

TEST(SharedEstimate, RunLengthsFromOneToR) {
    const Request request = request_of(shapes[0]);
    const SharedPlan plan = plan_shared_estimate(request);
    for (const auto& [length, ok] : std::vector<std::pair<std::uint64_t, bool>>{
             {0, false}, {1, true}, {10000, true}, {10001, false}}) {
        SCOPED_TRACE(length);
        const RunCount run = count_run(request, plan.start, length);
        EXPECT_EQ(run.ok(), ok);
        // The length 10000 is accepted beside a run of 1, although together they pass r:
        // run_states judges each length by itself, and the sum is left to the finish.
        EXPECT_EQ(run_states(request, plan.start, {1, length}).ok(), ok);
        if (!ok) {
            EXPECT_EQ(run.faults[0].field, Field::r);
            EXPECT_EQ(run.faults[0].sentence, "a run of " + std::to_string(length) +
                                                  " rearrangements: a run holds 1 to r (10000)");
        }
    }
}

TEST(SharedEstimate, AStateOutsideTheGeneratorsIsRefused) {
    const Request request = request_of(shapes[0]);
    const SharedPlan plan = plan_shared_estimate(request);
    for (std::size_t at = 0; at < generator_state_words; ++at) {
        // The words just outside the range and the two at its ends. One word is replaced at a
        // time, at each place in turn, so a check that skipped a place would show.
        for (const std::int32_t word : {0, 2147483647, 1, 2147483646}) {
            GeneratorState state = plan.start;
            state[at] = word;
            const bool ok = word == 1 || word == 2147483646;
            const RunCount run = count_run(request, state, 10);
            EXPECT_EQ(run.ok(), ok) << at << " " << word;
            EXPECT_EQ(run_states(request, state, {10}).ok(), ok) << at << " " << word;
            if (!ok) {
                EXPECT_EQ(run.faults.at(0).field, Field::seed);
            }
        }
    }
}

TEST(SharedEstimate, CountsThatAreNotTheRunsAreFaultsOfR) {
    Request request = request_of(shapes[1]);  // with the depth distribution
    const Answer whole = calculate(request);
    ASSERT_TRUE(whole.ok());
    // Counts as an honest set of runs would have summed them, taken from the whole result: K is
    // the number that reached the target.
    SharedCounts right;
    right.reached = whole.result.K;
    right.rearrangements = whole.result.r;
    right.depth_distribution = whole.result.depth_distribution;
    ASSERT_TRUE(finish_shared_estimate(request, right).ok());
    expect_same(finish_shared_estimate(request, right).result, whole.result);

    // Seven copies, each spoilt in one way below, so each must give one fault.
    std::vector<SharedCounts> wrong(7, right);
    wrong[0].rearrangements -= 1;
    wrong[1].rearrangements += 1;
    // More rearrangements reaching the target than were counted.
    wrong[2].reached = wrong[2].rearrangements + 1;
    wrong[3].depth_distribution.pop_back();
    wrong[4].depth_distribution.push_back(0);
    wrong[5].depth_distribution[0] += 1;      // not r in all
    // One rearrangement is moved from the deepest place to the first, so the sum is still r and
    // only the comparison with K can notice.
    wrong[6].depth_distribution.back() -= 1;  // not K from the target on
    wrong[6].depth_distribution.front() += 1;
    for (std::size_t i = 0; i < wrong.size(); ++i) {
        const Answer answer = finish_shared_estimate(request, wrong[i]);
        ASSERT_EQ(answer.faults.size(), 1U) << i;
        EXPECT_EQ(answer.faults[0].field, Field::r) << i;
    }
    EXPECT_EQ(finish_shared_estimate(request, wrong[0]).faults[0].sentence,
              "the runs counted 9999 rearrangements, not r (10000)");
    // The same counts are refused once the request does not ask for a distribution, and accepted
    // again when it is cleared.
    request.depth_distribution = false;
    EXPECT_FALSE(finish_shared_estimate(request, right).ok());  // not asked for
    right.depth_distribution.clear();
    EXPECT_TRUE(finish_shared_estimate(request, right).ok());
}

}  // namespace
}  // namespace chiasm
