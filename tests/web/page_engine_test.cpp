// The page's engine as the worker calls it: every limit at its boundary
// through the page, each fault beside its field with the API's sentence,
// what the counts allow, and when the depth distribution is tried.
#include "web/page_engine.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "web/json_writer.h"

namespace chiasm::web {
namespace {

// Drives PageEngine with named field texts and compares its JSON with what each case expects.
// Small builders make the fields, a table lists inputs at and just past each limit, and
// faults_json turns a case's faults into the text with which the engine's answer must begin. Both
// check and calculate are held to that text, so the two cannot refuse differently. The timer
// handed to each engine is a fake with fixed times, which makes the advice on the depth
// distribution the same on every machine.
std::string copies(const char* count, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        // The space goes before each copy but the first, so copies("2", 3) is "2 2 2" with none
        // trailing.
        out += i == 0 ? "" : " ";
        out += count;
    }
    return out;
}

using Named = std::vector<std::pair<std::string_view, std::string>>;

// One input and the engine's whole verdict on it. The faults are compared as one text, so they
// must be listed in the order the engine gives them.
struct LimitCase {
    const char* name;
    Named fields;
    std::vector<std::pair<const char*, const char*>> faults;  // field, sentence; none: accepted
    // Cases that leave this out run at the page's own limit; the last field is there for the two
    // that set 1260 and 1259.
    std::uint64_t exact_limit = page_exact_limit;
};

// Leaves out label, d, N and M, so a case adds just the ones it is about by way of with().
Named estimate(std::string chiastic, std::string nonchiastic = "", std::string r = "10") {
    return {{"chiastic", std::move(chiastic)},
            {"nonchiastic", std::move(nonchiastic)},
            {"method", "estimate"},
            {"r", std::move(r)}};
}

// Appends to its own copy and does not look for the name first, so it suits fields the builder
// left out; calls nest to add several.
Named with(Named fields, std::string_view name, std::string text) {
    fields.emplace_back(name, std::move(text));
    return fields;
}

Named exact(std::string chiastic, std::string nonchiastic = "") {
    return {{"chiastic", std::move(chiastic)},
            {"nonchiastic", std::move(nonchiastic)},
            {"method", "exact"}};
}

// In both fields this makes 50 elements but only 100 occurrences, so the limit of 200 occurrences
// stays out of the element cases. It must be defined before limit_cases, which copies it while the
// file's objects are initialized in order.
const std::string fifty_two = copies("2", 25);
// Fits counts 2 2 3 with 2 beside them and d = 2. Without the nonchiastic 2 the capacity is 3,
// which is why the case with every fault spells out its own sentence.
const char* const capacity = "n + d = 5 exceeds the pair capacity 4 (each count div 2, summed)";
const char* const above_count = "2147483648 is above 2147483647 (N and M are signed 32-bit counts)";

// Most limits come as neighbours, the last value accepted and the first refused, so a bound moved
// by one fails a case. The count past 2^64 has 32 places, ten elements of count 2 and four of
// count 3: 32! / (2!^10 3!^4 10! 4!) is about 2.3e21, above 2^64 (1.8e19) and far below 2^128
// (3.4e38). The time for 1260 arrangements is 1260 / 1.5e6 = 0.00084 s.
const LimitCase limit_cases[] = {
    {"50 elements", estimate(fifty_two, fifty_two), {}},
    {"51 elements",
     estimate(copies("2", 26), fifty_two),
     {{"nonchiastic", "n + m = 26 + 25 counts, above 50"}}},
    {"50 chiastic", estimate(copies("2", 50)), {}},
    {"51 chiastic", estimate(copies("2", 51)), {{"chiastic", "n = 51 counts, above 50"}}},
    {"200 occurrences", estimate("100 100"), {}},
    {"201 occurrences",
     estimate("100 101"),
     {{"chiastic", "all counts together are 201, above 200"}}},
    {"201 with nonchiastic",
     estimate("100", "101"),
     {{"nonchiastic", "all counts together are 201, above 200"}}},
    {"no chiastic counts",
     estimate(""),
     {{"chiastic", "no counts (n, the number of chiastic elements, is at least 1)"}}},
    {"a count of 1",
     estimate("2 1 3"),
     {{"chiastic", "the 2nd count is 1, below 2 (every element appears at least twice)"}}},
    {"a count not read",
     estimate("2 x"),
     {{"chiastic", "'x' is not an integer (an optional sign and digits)"}}},
    {"r = 1", estimate("2 2 3", "2", "1"), {}},
    {"r = 0",
     estimate("2 2 3", "2", "0"),
     {{"r", "0 is below 1 (r, the rearrangements, is at least 1)"}}},
    {"r at its most", estimate("2 2 3", "2", "2147483647"), {}},
    {"r past its most",
     estimate("2 2 3", "2", "2147483648"),
     {{"r", "2147483648 is above 2147483647 (the most rearrangements an estimate draws)"}}},
    {"no r", estimate("2 2 3", "2", ""), {{"r", "empty, but method estimate needs r >= 1"}}},
    {"d at the pair capacity", with(estimate("2 2 3", "2"), "d", "1"), {}},
    {"d past the pair capacity", with(estimate("2 2 3", "2"), "d", "2"), {{"d", capacity}}},
    {"d negative", with(estimate("2 2 3", "2"), "d", "-1"), {{"d", "-1 is negative"}}},
    {"N and M of 1", with(with(estimate("2 2 3"), "N", "1"), "M", "1"), {}},
    {"N of 0", with(with(estimate("2 2 3"), "N", "0"), "M", "1"), {{"N", "0 is below 1"}}},
    {"M of 0", with(with(estimate("2 2 3"), "N", "1"), "M", "0"), {{"M", "0 is below 1"}}},
    {"N at its most", with(with(estimate("2 2 3"), "N", "2147483647"), "M", "1"), {}},
    {"N past its most",
     with(with(estimate("2 2 3"), "N", "2147483648"), "M", "1"),
     {{"N", above_count}}},
    {"M without N",
     with(estimate("2 2 3"), "M", "3"),
     {{"N", "M is given but N is empty: give both or neither"}}},
    {"N without M",
     with(estimate("2 2 3"), "N", "20"),
     {{"M", "N is given but M is empty: give both or neither"}}},
    {"closed, not simple",
     {{"chiastic", "2 2 3"}, {"method", "closed"}},
     {{"method", "closed needs a simple chiasm (no nonchiastic elements, every count 2)"}}},
    {"closed, simple", {{"chiastic", "2 2 2"}, {"method", "closed"}}, {}},
    // No cap of the page's own: its time budget decides, up to 2^128
    // arrangements (about 2.3e21 here), beyond which the count cannot go.
    {"exact past 2^64 arrangements", exact("2 2 3 2 2 3 2 2 2 3 2 2", "2 3"), {}},
    {"exact past 2^128 arrangements",
     exact(copies("4", 20)),
     {{"method",
       "exact needs about 7.31776e+72 arrangements, more than a count holds (2^128); use "
       "estimate"}}},
    // The limit as the page passes it on: at the road's 1260 and one below.
    {"exact at the limit", exact("2 2 3", "2"), {}, 1260},
    {"exact one past the limit",
     exact("2 2 3", "2"),
     {{"method",
       "exact needs 1260 arrangements, above the exact limit 1259 (about 0.00084 s "
       "here); use estimate"}},
     1259},
    {"a label not UTF-8",
     with(estimate("2 2 3"), "label", "\xFF"),
     {{"label", "not valid UTF-8 (byte 1)"}}},
    {"every fault at once",
     {{"chiastic", "2 2 3"}, {"method", "estimate"}, {"r", "0"}, {"d", "2"}, {"M", "0"}},
     {{"r", "0 is below 1 (r, the rearrangements, is at least 1)"},
      {"d", "n + d = 5 exceeds the pair capacity 3 (each count div 2, summed)"},
      {"N", "M is given but N is empty: give both or neither"},
      {"M", "0 is below 1"}}},
};

// The JSON of the faults, as the check and the calculation begin.
std::string faults_json(const LimitCase& c) {
    std::string out = R"({"faults":[)";
    for (std::size_t i = 0; i < c.faults.size(); ++i) {
        out += i == 0 ? "{" : ",{";
        out += R"("field":)" + json_string(c.faults[i].first);
        out += R"(,"sentence":)" + json_string(c.faults[i].second) + "}";
    }
    // Ends in a comma because a check goes on with more members; with no faults the text is
    // {"faults":[],.
    return out + "],";
}

// A trial that takes no time to run.
EstimateTimer instant() {
    // Equal times with and without the distribution make its cost 1, within the limit of 2, so it
    // is advised wherever it is tried.
    return [](const Request&) { return std::optional<double>(0.001); };
}

TEST(PageEngine, EveryLimitAtItsBoundary) {
    for (const LimitCase& c : limit_cases) {
        // A new engine for each case, since the exact limit belongs to its settings and an engine
        // keeps its trial between checks.
        PageEngine engine(page_settings(c.exact_limit), instant());
        const PageFields fields = page_fields(c.fields);
        const std::string expected = faults_json(c);
        const std::string check = engine.check(fields);
        // Compares the beginning alone; what follows the faults depends on the counts and is
        // tested further down.
        EXPECT_EQ(check.substr(0, expected.size()), expected) << c.name;
        // Accepted cases include 2147483647 rearrangements and an exact count of about 2.3e21,
        // which would not end in a test's time.
        if (c.faults.empty()) {
            continue;  // computed below, where it is quick
        }
        // The calculation refuses the same, and computes nothing.
        bool told = false;
        const std::string answer =
            engine.calculate(fields, [&](std::uint64_t, std::uint64_t) { return told = true; });
        // A refused calculation has nothing after its faults, so the closing brace takes the place
        // of the comma.
        EXPECT_EQ(answer, expected.substr(0, expected.size() - 1) + "}") << c.name;
        EXPECT_FALSE(told) << c.name;
    }
}

TEST(PageEngine, AcceptedAtTheLimitsAndComputed) {
    for (const char* name :
         {"50 elements", "200 occurrences", "r = 1", "d at the pair capacity", "N and M of 1"}) {
        // Looked up by name so that cases can be added or moved in the table. The names are char
        // pointers, and one side is made a string to compare text, not addresses.
        const auto c =
            std::find_if(std::begin(limit_cases), std::end(limit_cases),
                         [&](const LimitCase& l) { return std::string(l.name) == name; });
        // A case renamed in the table stops the test here, before the end pointer is followed.
        ASSERT_NE(c, std::end(limit_cases)) << name;
        PageEngine engine(page_settings(), instant());
        // An empty progress function is accepted: the calculation runs without telling anyone.
        const std::string answer = engine.calculate(page_fields(c->fields), {});
        EXPECT_EQ(answer.rfind(R"({"faults":[],"method":"estimate",)", 0), 0u) << answer;
    }
}

TEST(PageEngine, WhatTheCountsAllow) {
    PageEngine engine(page_settings(), instant());
    EXPECT_EQ(engine.check(page_fields(exact("2 2 3", "2"))),
              R"({"faults":[],"described":true,"duplicates_offered":true,"simple":false,)"
              R"("exact_allowed":true,"arrangements":1260,"distribution":null})");
    // Eight places in four interchangeable pairs: 8! / (2!^4 4!) = 105. The exact count is allowed
    // though the method is closed, as this member speaks of the counts and not of the method
    // chosen.
    EXPECT_EQ(engine.check(page_fields({{"chiastic", "2 2 2 2"}, {"method", "closed"}})),
              R"({"faults":[],"described":true,"duplicates_offered":false,"simple":true,)"
              R"("exact_allowed":true,"arrangements":105,"distribution":null})");
    // About 7.3e72 arrangements: described, but not for the exact count.
    EXPECT_EQ(engine.check(page_fields(estimate(copies("4", 20), "", "10"))),
              R"({"faults":[],"described":true,"duplicates_offered":true,"simple":false,)"
              R"("exact_allowed":false,"arrangements":7.31776184551457e+72,)"
              R"("distribution":{"advised":true,"cost":1,"limit":2}})");
    // With a count refused there is no description, so the rest falls to false, 0 and null and no
    // trial is run.
    EXPECT_EQ(engine.check(page_fields(estimate("2 1"))),
              R"({"faults":[{"field":"chiastic","sentence":"the 2nd count is 1, below 2 )"
              R"j((every element appears at least twice)"}],"described":false,)j"
              R"("duplicates_offered":false,"simple":false,"exact_allowed":false,)"
              R"("arrangements":0,"distribution":null})");
}

TEST(PageEngine, TheDistributionTriedForAValidEstimateOnly) {
    int runs = 0;
    // Four times as long with the distribution, in binary fractions exact.
    PageEngine engine(page_settings(), [&](const Request& run) {
        ++runs;
        // 2^-7 over 2^-9 is exactly 4, so the cost prints as 4 with no rounding, and being above 2
        // it is not advised.
        return std::optional<double>(run.depth_distribution ? 0.0078125 : 0.001953125);
    });
    const auto distribution = [&](const Named& fields) {
        const std::string check = engine.check(page_fields(fields));
        const std::size_t at = check.find(R"("distribution":)");
        // If the member is missing the whole answer is returned, so the failed comparison shows
        // it.
        return at == std::string::npos ? check : check.substr(at);
    };
    EXPECT_EQ(distribution(exact("2 2 3", "2")), R"("distribution":null})");
    EXPECT_EQ(distribution(with(estimate("2 2 3", "2"), "d", "2")), R"("distribution":null})");
    EXPECT_EQ(distribution(estimate("2 1 3")), R"("distribution":null})");
    // Another method, a d past the capacity and a count below 2 each give null without calling the
    // timer.
    EXPECT_EQ(runs, 0);
    // Faults elsewhere leave the description to be tried.
    EXPECT_EQ(distribution(with(estimate("2 2 3", "2", "0"), "M", "0")),
              R"("distribution":{"advised":false,"cost":4,"limit":2}})");
    // How many runs a trial takes follows from its own growth rule, so the number is noted here
    // instead of fixed.
    const int trial = runs;
    EXPECT_GT(trial, 0);
    // The same description again: the trial is kept.
    EXPECT_EQ(distribution(with(estimate("2 2 3", "2"), "label", "same counts")),
              R"("distribution":{"advised":false,"cost":4,"limit":2}})");
    EXPECT_EQ(runs, trial);
    distribution(estimate("2 2 3"));
    // Without the nonchiastic element it is a new description and is tried afresh. The fake times
    // do not depend on the counts, so this trial takes just as many runs as the first.
    EXPECT_EQ(runs, 2 * trial);
}

}  // namespace
}  // namespace chiasm::web
