// A calculation shared among the page's workers, message by message as
// the workers exchange them: the finished answer is calculate_json's for
// the same fields, byte for byte but its seconds; calculations that are not
// shared say so; messages the engine cannot take are answered with a
// failure.
#include "web/shared_calculation.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "web/calculation.h"

namespace chiasm::web {
namespace {

// The raw text of a member's value: from after "key": to the end of the
// value (brackets matched; no strings among the values read here).
std::string value_text(const std::string& json, const std::string& key) {
    // The quotes and the colon keep the key r from matching inside a longer name. The first match
    // in the text wins, at whatever depth it stands.
    const std::size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos) {
        // A missing key gives an empty text, which equals no expected value and makes std::stoull
        // throw.
        return "";
    }
    // Skips the key with its two quotes and its colon: "r": is 1 + 3 = 4 characters.
    const std::size_t from = at + key.size() + 3;
    int depth = 0;
    std::size_t to = from;
    for (; to < json.size(); ++to) {
        const char c = json[to];
        if (c == '[' || c == '{') {
            ++depth;
            continue;
        }
        // In "start":[1,2],"r":5} the comma between 1 and 2 is passed at depth 1, the bracket
        // brings the depth back to 0, and the next comma ends the value as [1,2]. The test for the
        // end must come before the decrement, or the value's own closing bracket would be taken
        // for the end and left out.
        const bool closes = c == ']' || c == '}';
        if ((closes || c == ',') && depth == 0) {
            break;  // the end of the value: the object's close or the next member
        }
        if (closes) {
            --depth;
        }
    }
    return json.substr(from, to - from);
}

// The entries of an array of arrays: "[[1,2],[3]]" as "[1,2]", "[3]".
std::vector<std::string> inner_arrays(const std::string& text) {
    std::vector<std::string> arrays;
    // Steps over the outer bracket, which would otherwise be taken for the first inner array. An
    // empty text gives no arrays, so a reply without states fails the size check in shared instead
    // of crashing.
    std::size_t from = 1;
    while ((from = text.find('[', from)) != std::string::npos) {
        // The first closing bracket ends the entry, so the inner arrays must hold plain numbers
        // and no arrays of their own.
        const std::size_t to = text.find(']', from);
        arrays.push_back(text.substr(from, to - from + 1));
        from = to;
    }
    return arrays;
}

std::vector<std::uint64_t> numbers(const std::string& array) {
    std::vector<std::uint64_t> values;
    std::size_t at = 1;
    while (at < array.size() && array[at] != ']') {
        std::size_t used = 0;
        values.push_back(std::stoull(array.substr(at), &used));
        // stoull reports in used how many characters it read. In "[3,12]" the index goes from 1
        // over "3" and the comma to 3, then over "12" to 5, the closing bracket. "[]" and an empty
        // text both give no values.
        at += used + (array[at + used] == ',' ? 1 : 0);
    }
    return values;
}

std::string array_text(const std::vector<std::uint64_t>& values) {
    // Written without blanks, in the form that numbers reads back; no values give "[]".
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        text += std::to_string(values[i]);
    }
    return text + "]";
}

// The answer without its seconds, the last member.
std::string without_seconds(const std::string& json) {
    const std::size_t at = json.rfind(",\"seconds\":");
    // The cut takes the object's closing brace with it, so the brace is put back. Text with no
    // seconds, such as a failure, is returned as it is and still shows up in the comparison.
    return at == std::string::npos ? json : json.substr(0, at) + "}";
}

// The fields computed as the workers would: the plan, the states of
// `runs` from the producer, each run counted from its state, the counts
// summed and finished.
std::string shared(const PageFields& fields, const std::vector<std::uint64_t>& runs) {
    const Request settings = page_settings();
    const std::string plan = plan_json(fields, settings);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function must return
    // a string. The code below therefore has to cope with a plan that failed.
    EXPECT_EQ(value_text(plan, "split"), "true") << plan;
    // Kept as raw text and pasted into the later messages, so the generator's words are never
    // converted on the way.
    const std::string start = value_text(plan, "start");
    std::string lengths = array_text(runs);
    const std::string states =
        run_states_json(fields, settings, R"({"from":)" + start + R"(,"runs":)" + lengths + "}");
    // Entry i is the generator's state at the end of run i, which is also where run i + 1 begins.
    const std::vector<std::string> after = inner_arrays(value_text(states, "states"));
    EXPECT_EQ(after.size(), runs.size()) << states;
    std::uint64_t reached = 0;
    std::uint64_t rearrangements = 0;
    std::vector<std::uint64_t> depths;
    // The second bound guards against too few states, since the size check above does not stop the
    // function.
    for (std::size_t i = 0; i < runs.size() && i < after.size(); ++i) {
        // A run gets its start from the list of states and not from the run before it, which is
        // what lets workers count their runs at the same time.
        const std::string run =
            count_run_json(fields, settings,
                           R"({"start":)" + (i == 0 ? start : after[i - 1]) +
                               R"(,"rearrangements":)" + std::to_string(runs[i]) + "}",
                           {});
        // Counting a run must leave the generator exactly where the list said it would. Otherwise
        // the next run would start at the wrong place, and draws would be repeated or skipped.
        EXPECT_EQ(value_text(run, "after"), after[i]) << run;
        reached += std::stoull(value_text(run, "reached"));
        rearrangements += std::stoull(value_text(run, "rearrangements"));
        const std::vector<std::uint64_t> h = numbers(value_text(run, "depth_distribution"));
        // The first run sets the size and fills it with zeros; later runs must give as many
        // entries, or sums would be cut off. Without a distribution the list stays empty and is
        // sent as "[]".
        depths.resize(h.size());
        for (std::size_t k = 0; k < h.size(); ++k) {
            depths[k] += h[k];
        }
    }
    // The seconds are handed in by the caller, not measured; 1.25 is exact in binary and must come
    // back as "1.25".
    return finish_json(fields, settings,
                       R"({"reached":)" + std::to_string(reached) + R"(,"rearrangements":)" +
                           std::to_string(rearrangements) + R"(,"depth_distribution":)" +
                           array_text(depths) + R"(,"threads":4})",
                       1.25);
}

PageFields fields_of(const std::vector<std::pair<std::string_view, std::string>>& named,
                     bool distribution) {
    PageFields fields = page_fields(named);
    // The flag is a member of its own, set after page_fields has read the named texts.
    fields.depth_distribution = distribution;
    return fields;
}

TEST(SharedCalculation, TheFinishedAnswerIsTheWholeCalculations) {
    const std::vector<PageFields> cases = {
        fields_of({{"label", "Genesis 1"},
                   {"chiastic", "2 2 3"},
                   {"nonchiastic", "2"},
                   {"method", "estimate"},
                   {"r", "10000"},
                   {"N", "20"},
                   {"M", "3"}},
                  true),
        fields_of({{"label", "road"},
                   {"chiastic", "2 2 3"},
                   {"nonchiastic", "2"},
                   {"method", "estimate"},
                   {"r", "10000"}},
                  false),
        fields_of({{"label", "duplicates"},
                   {"chiastic", "4 4 2"},
                   {"nonchiastic", "3"},
                   {"method", "estimate"},
                   {"r", "3000"},
                   {"d", "1"},
                   {"N", "30"},
                   {"M", "2"}},
                  true),
    };
    for (const PageFields& fields : cases) {
        const std::string whole = calculate_json(fields, page_settings(), {});
        // A string of digits, past its opening quote.
        const std::uint64_t r = std::stoull(value_text(whole, "r").substr(1));
        // The lengths add up to r in each split. With r = 10000 the thirds are 3333, 3333 and
        // 3334, and the last list ends in 8979, since 7 + 1000 + 13 + 1 = 1021. An r below 1021
        // would wrap around in r - 1021, as these are unsigned numbers.
        for (const std::vector<std::uint64_t>& runs : {std::vector<std::uint64_t>{r},
                                                       {1, r - 1},
                                                       {r / 3, r / 3, r - 2 * (r / 3)},
                                                       {7, 1000, 13, 1, r - 1021}}) {
            const std::string split = shared(fields, runs);
            EXPECT_EQ(without_seconds(split), without_seconds(whole));
            EXPECT_EQ(value_text(split, "seconds"), "1.25");
        }
    }
}

TEST(SharedCalculation, WhatIsNotSharedSaysSo) {
    const Request settings = page_settings();
    // The closed form, the exact count, a settled estimate, faulty fields.
    EXPECT_EQ(plan_json(fields_of({{"chiastic", "2 2 2"}, {"method", "closed"}}, false), settings),
              R"({"faults":[],"split":false})");
    EXPECT_EQ(plan_json(fields_of({{"chiastic", "2 2 3"}, {"method", "exact"}}, false), settings),
              R"({"faults":[],"split":false})");
    // With a single chiastic element there is nothing left to estimate, so even this method is not
    // split.
    EXPECT_EQ(plan_json(fields_of({{"chiastic", "2"}, {"method", "estimate"}, {"r", "10"}}, false),
                        settings),
              R"({"faults":[],"split":false})");
    EXPECT_EQ(
        plan_json(fields_of({{"chiastic", "2 1"}, {"method", "estimate"}, {"r", "10"}}, false),
                  settings),
        R"({"faults":[{"field":"chiastic","sentence":"the 2nd count is 1, below 2 )"
        R"j((every element appears at least twice)"}],"split":false})j");
    // The estimate that is shared; its plan gives r as a bare number, where calculate_json gives
    // it in quotes. The start state it holds is reused below, so that the refusal there comes from
    // the fields and not from a bad state.
    const std::string plan = plan_json(
        fields_of({{"chiastic", "2 2 3"}, {"method", "estimate"}, {"r", "10"}}, true), settings);
    EXPECT_EQ(value_text(plan, "r"), "10");
    EXPECT_EQ(value_text(plan, "depths"), "3");
    // The closed form's run is refused with the API's sentence.
    EXPECT_EQ(
        count_run_json(fields_of({{"chiastic", "2 2 2"}, {"method", "closed"}}, false), settings,
                       R"({"start":)" + value_text(plan, "start") + R"(,"rearrangements":1})", {}),
        R"j({"failure":"this request is not counted in runs (only an estimate that decides )j"
        R"j(each rearrangement is): calculate it whole"})j");
}

TEST(SharedCalculation, MessagesTheEngineCannotTakeAreFailures) {
    const Request settings = page_settings();
    const PageFields road = fields_of(
        {{"chiastic", "2 2 3"}, {"nonchiastic", "2"}, {"method", "estimate"}, {"r", "100"}}, false);
    const std::string start = value_text(plan_json(road, settings), "start");
    // A state of 33 words, a word beyond 32 bits, a negative length.
    const std::size_t first_comma = start.find(',');
    // Stops here if no comma was found, because the edits below use its position as a length and
    // would wipe out the state.
    ASSERT_NE(first_comma, std::string::npos);
    std::string short_state = start;
    // Removes the first word and its comma: from "[12,7,9]" the comma is at 3, so the three
    // characters "12," go. The state is left one word short of its 34.
    short_state.replace(1, first_comma, "");
    std::string wide_state = start;
    // One character less than above, so the comma stays and the first word alone is exchanged.
    // 4294967296 is 2^32, the first value that 32 bits cannot hold.
    wide_state.replace(1, first_comma - 1, "4294967296");
    for (const std::string& message : {std::string("{}"), std::string("not json"),
                                       R"({"start":)" + short_state + R"(,"rearrangements":1})",
                                       R"({"start":)" + wide_state + R"(,"rearrangements":1})",
                                       R"({"start":)" + start + R"(,"rearrangements":-1})"}) {
        // The opening of the failure is matched and the rest is left open, as the engine goes on
        // to describe the message it takes.
        EXPECT_EQ(count_run_json(road, settings, message, {})
                      .rfind(R"({"failure":"the engine could not read the message: it takes )", 0),
                  0U)
            << message;
    }
    EXPECT_EQ(run_states_json(road, settings, R"({"from":)" + start + R"(,"runs":[-5]})")
                  .rfind(R"({"failure":"the engine could not read the message)", 0),
              0U);
    // A word at the ends of 32 bits is read, and refused by the API as no
    // state of the generator; one past them is not read.
    for (const char* word : {"2147483647", "-2147483648"}) {
        // A fresh copy for each word, since first_comma describes the first word of start and not
        // of a state already edited.
        std::string state = start;
        state.replace(1, first_comma - 1, word);
        EXPECT_EQ(
            count_run_json(road, settings, R"({"start":)" + state + R"(,"rearrangements":1})", {}),
            R"j({"failure":"the generator state is not one the generator reaches (each of its 34 words is 1 to 2147483646)"})j")
            << word;
    }
    // One step outside the signed 32-bit range on either side. The failure changes from the
    // generator's own check on its words to the reader's, which shows which of the two runs first.
    for (const char* word : {"2147483648", "-2147483649"}) {
        std::string state = start;
        state.replace(1, first_comma - 1, word);
        EXPECT_EQ(
            count_run_json(road, settings, R"({"start":)" + state + R"(,"rearrangements":1})", {})
                .rfind(R"({"failure":"the engine could not read the message)", 0),
            0U)
            << word;
    }
    // Readable, but not within the request: the API's sentence.
    EXPECT_EQ(
        count_run_json(road, settings, R"({"start":)" + start + R"(,"rearrangements":101})", {}),
        R"j({"failure":"a run of 101 rearrangements: a run holds 1 to r (100)"})j");
    // The values just outside the accepted range: the checks below get past the reading with 1 and
    // with 1024 threads.
    for (const char* threads : {"0", "1025"}) {
        EXPECT_EQ(
            finish_json(
                road, settings,
                std::string(
                    R"({"reached":1,"rearrangements":100,"depth_distribution":[],"threads":)") +
                    threads + "}",
                0.0)
                .rfind(R"({"failure":"the engine could not read the message)", 0),
            0U)
            << threads;
    }
    // The empty fault list says that the fields are in order; the failure is about the message,
    // whose runs add up to 99 while r is 100.
    EXPECT_EQ(finish_json(
                  road, settings,
                  R"({"reached":1,"rearrangements":99,"depth_distribution":[],"threads":1})", 0.0),
              R"j({"faults":[],"failure":"the runs counted 99 rearrangements, not r (100)"})j");
    // At 1024 threads the message is read, and the one rearrangement reached comes back as K, a
    // string in quotes.
    EXPECT_EQ(
        value_text(
            finish_json(
                road, settings,
                R"({"reached":1,"rearrangements":100,"depth_distribution":[],"threads":1024})",
                0.0),
            "K"),
        "\"1\"");
}

TEST(SharedCalculation, ARunsProgressIsItsOwn) {
    const Request settings = page_settings();
    const PageFields road = fields_of(
        {{"chiastic", "2 2 3"}, {"nonchiastic", "2"}, {"method", "estimate"}, {"r", "10000"}},
        true);
    const std::string start = value_text(plan_json(road, settings), "start");
    std::vector<std::uint64_t> done;
    std::uint64_t total = 0;
    // The run covers a quarter of r, so that progress measured against the run can be told from
    // progress measured against the whole. The answer is ignored, as what matters here is the
    // calls made on the way.
    count_run_json(road, settings, R"({"start":)" + start + R"(,"rearrangements":2500})",
                   [&](std::uint64_t at, std::uint64_t of) {
                       done.push_back(at);
                       total = of;
                       return false;  // not heeded
                   });
    // ASSERT, because front() and back() on an empty vector are undefined. At least two calls are
    // needed to report both the start and the end.
    ASSERT_GE(done.size(), 2U);
    EXPECT_EQ(done.front(), 0U);
    // The end is reported although every call returned false, so the run was counted through.
    EXPECT_EQ(done.back(), 2500U);
    // The total is the run's own length, not the 10000 of the request.
    EXPECT_EQ(total, 2500U);
}

}  // namespace
}  // namespace chiasm::web
