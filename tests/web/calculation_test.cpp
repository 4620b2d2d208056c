// A calculation of the page: the dialogue's lines for L and its margin,
// the tail itself for P, chiasm-batch's CSV row, the progress from the
// first call to the last, and nothing computed for refused fields.
#include "web/calculation.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "likelihood/chiastic_likelihood.h"

namespace chiasm::web {
namespace {

// Keeps the whole sequence of first arguments but just the latest total, so a test can check where
// progress began and ended, or that it was never reported.
struct Recorded {
    std::vector<std::uint64_t> done;
    std::uint64_t total = 0;

    // The returned function holds a pointer to this object, so the Recorded has to stay in place
    // and alive until the calculation that calls it has returned.
    ProgressCallback callback() {
        return [this](std::uint64_t at, std::uint64_t of) {
            done.push_back(at);
            total = of;
            return false;  // not heeded: the page stops a run by ending its worker
        };
    }
};

// The shared estimate row: counts 2 2 3 and 2 make 9 places, with 10000 samples, 20 opportunities
// and 3 chiastic ones. The expected digits below hang on these values, so changing one means
// working them all out again.
PageFields road(bool distribution) {
    PageFields fields = page_fields({{"label", "Genesis 1"},
                                     {"chiastic", "2 2 3"},
                                     {"nonchiastic", "2"},
                                     {"method", "estimate"},
                                     {"r", "10000"},
                                     {"d", "0"},
                                     {"N", "20"},
                                     {"M", "3"}});
    fields.depth_distribution = distribution;
    return fields;
}

// The text of one member, from its key to the next member's.
std::string member(const std::string& json, const std::string& key, const std::string& next) {
    // The first match counts, quotes and colon included, so "L" does not stop at "lines" or
    // "L_margin". When the key is absent, the second search starts at npos and finds nothing
    // either.
    const std::size_t from = json.find("\"" + key + "\":");
    const std::size_t to = json.find("\"" + next + "\":", from);
    // The text keeps the comma before the next key, which is why the expected strings end in one.
    // Naming a later key as `next` takes in all the members between; a missing or earlier one
    // gives an empty string, which fails against any expected text.
    return from == std::string::npos || to == std::string::npos ? "" : json.substr(from, to - from);
}

TEST(Calculation, TheDialoguesLinesAndTheBatchRow) {
    Recorded progress;
    const std::string json = calculate_json(road(true), page_settings(), progress.callback());
    // The dialogue's example, 3410 of 10000, and its row in chiasm-batch
    // --depth-distribution.
    EXPECT_EQ(
        member(json, "method", "lines"),
        R"("method":"estimate","target":3,"K":"3410","r":"10000","fallback":"","fraction":"",)");
    EXPECT_EQ(member(json, "lines", "L"),
              R"("lines":["Reordering likelihood L  =0.3410000000000000",)"
              R"("Margin of error (+ or -) =0.0058395205282626",)"
              R"("Chiastic likelihood P    =0.9851524166484554",)"
              R"("Margin of error (+ or -) =0.0018272593326835"],)");
    // The four bins add up to the 10000 samples, and the last two, 3196 + 214, are the 3410 that K
    // counts.
    EXPECT_EQ(member(json, "histogram", "csv_header"), R"("histogram":[362,6228,3196,214],)");
    EXPECT_EQ(member(json, "csv_header", "csv_row"),
              R"("csv_header":"label,chiastic,nonchiastic,d,N,M,method,s,target,K,r,L,L_margin,)"
              R"(L_exact,L_low,L_high,P,P_margin,P_low,P_high,H,p_value,status,seed,confidence,)"
              R"(version\u000D\u000A",)");
    // L_exact stays empty for an estimate, and the histogram is joined by blanks because commas
    // part the columns. The p_value is (3410 + 1) / (10000 + 1), not K / r. The row's own CR LF
    // appears as JSON escapes, which the raw string leaves unread.
    EXPECT_EQ(member(json, "csv_row", "seconds"),
              R"("csv_row":"Genesis 1,2 2 3,2,0,20,3,estimate,9,3,3410,10000,0.341,)"
              R"(0.005839520528262573,,0.3317062934052263,0.35038638767804337,)"
              R"(0.9851524166484554,0.0018272593326834619,0.981769804321373,)"
              R"(0.9879887071268408,362 6228 3196 214,0.34106589341065896,ok,1,0.95,1.0.0)"
              R"(\u000D\u000A",)");
    // Each number comes in three forms: the shortest digits, the 16 decimals of the dialogue's
    // field, and a rounded one for display. A change to one format should leave the other two as
    // they are.
    EXPECT_EQ(member(json, "L", "P"),
              R"("L":{"value":{"shortest":0.341,"field":"0.3410000000000000","shown":"0.341000"},)"
              R"("margin":{"shortest":0.005839520528262573,"field":"0.0058395205282626",)"
              R"("shown":"0.00583952"},)"
              R"("low":{"shortest":0.3317062934052263,"field":"0.3317062934052263",)"
              R"("shown":"0.331706"},)"
              R"("high":{"shortest":0.35038638767804337,"field":"0.3503863876780434",)"
              R"("shown":"0.350386"}},)");
    // From the first call to the last, whatever the callback answered.
    ASSERT_GE(progress.done.size(), 2u);
    EXPECT_EQ(progress.done.front(), 0u);
    EXPECT_EQ(progress.done.back(), 10000u);
    EXPECT_EQ(progress.total, 10000u);
}

TEST(Calculation, WithoutTheDepthDistributionTheSameValues) {
    const std::string full = calculate_json(road(true), page_settings(), {});
    const std::string fast = calculate_json(road(false), page_settings(), {});
    // From "lines" up to "histogram" takes in the L and P members too, so this one comparison
    // covers the values, margins and intervals in every form.
    EXPECT_EQ(member(fast, "lines", "histogram"), member(full, "lines", "histogram"));
    EXPECT_EQ(member(fast, "histogram", "csv_header"), R"("histogram":[],)");
    // The two commas in a row are the empty H column; its neighbours, the upper bound of P and the
    // p_value, are the same as with the distribution.
    EXPECT_NE(fast.find(R"(0.9879887071268408,,0.34106589341065896,ok,)"), std::string::npos)
        << fast;
}

// The shortest form of the value of a member ("P": {"value": {"shortest": x}}).
double shortest_value(const std::string& json, const std::string& key) {
    // The prefix reaches down to the nested number, so strtod starts right at its first digit and
    // stops at the comma after it. A missing member gives -1, which no likelihood can be.
    const std::string prefix = "\"" + key + "\":{\"value\":{\"shortest\":";
    const std::size_t at = json.find(prefix);
    return at == std::string::npos ? -1.0 : std::strtod(json.c_str() + at + prefix.size(), nullptr);
}

TEST(Calculation, PIsTheTailItself) {
    // L = 1/3 in closed form, and all of 100 opportunities chiastic:
    // P = 3^-100, about 1.9e-48, where the dialogue's one minus the terms
    // below M keeps nothing of it.
    const PageFields fields =
        page_fields({{"chiastic", "2 2"}, {"method", "closed"}, {"N", "100"}, {"M", "100"}});
    const std::string json = calculate_json(fields, page_settings(), {});
    const double tail = std::pow(3.0, -100.0);
    // The tolerance is relative to the tail: an absolute one such as 1e-12 would accept 0 for a
    // value near 1.9e-48.
    EXPECT_NEAR(shortest_value(json, "P"), tail, tail * 1e-12) << json;
    const double dialogue = chiastic_likelihood(100, 100, 1.0 / 3.0);
    // Rounding near 1 leaves an error far larger than the tail. The comparison is strict, so a
    // dialogue value of exactly 0 would fail here: it would be off by the tail itself, not by
    // more.
    EXPECT_GT(std::abs(dialogue - tail), tail) << dialogue;
    // Sixteen decimals cannot show so small a number, so the line reads zero although the value in
    // the "P" member does not.
    EXPECT_NE(json.find(R"("Chiastic likelihood P    =0.0000000000000000")"), std::string::npos);
}

// Both totals can be worked out by hand. For 2 2 3 and 2, 9! / (2! 2! 2! 3!) = 7560 arrangements,
// divided by 3! for the three elements of equal count, gives 1260; 435 / 1260 reduces to 29/84.
// For five pairs, 10! / (2^5 * 5!) = 945, of which one is chiastic.
TEST(Calculation, ExactCountAndClosedForm) {
    Recorded progress;
    const std::string exact = calculate_json(
        page_fields({{"chiastic", "2 2 3"}, {"nonchiastic", "2"}, {"method", "exact"}}),
        page_settings(), progress.callback());
    EXPECT_EQ(
        member(exact, "method", "lines"),
        R"("method":"exact","target":3,"K":"435","r":"1260","fallback":"","fraction":"29/84",)");
    // The closing bracket right after the margin shows that the list ends there: without N and M
    // there are no lines for P.
    EXPECT_NE(exact.find(R"("Margin of error (+ or -) =0.0000000000000000"])"), std::string::npos);
    ASSERT_FALSE(progress.done.empty());
    EXPECT_EQ(progress.done.back(), 1260u);
    EXPECT_EQ(progress.total, 1260u);

    const std::string closed = calculate_json(
        page_fields({{"chiastic", "2 2 2 2 2"}, {"method", "closed"}}), page_settings(), {});
    EXPECT_EQ(member(closed, "lines", "L"),
              R"("lines":["Reordering likelihood L  =0.0010582010582011",)"
              R"("Margin of error (+ or -) =0.0000000000000000"],)");  // 1 / 945
    EXPECT_EQ(member(closed, "histogram", "csv_header"), R"("histogram":[],)");
}

// More chiastic than opportunities: P is the tail, 0, with no margin and
// an interval of 0 to 0, where the dialogue's one minus the terms below M
// falls below zero.
TEST(Calculation, MAboveNIsNoChanceAtAll) {
    for (const char* method : {"estimate", "exact", "closed"}) {
        // The closed form gets pairs alone and no nonchiastic count, as in the other closed rows
        // here; r is filled in for the estimate only.
        const bool simple = std::string(method) == "closed";
        const bool estimate = std::string(method) == "estimate";
        const PageFields fields = page_fields({{"chiastic", simple ? "2 2 2" : "2 2 3"},
                                               {"nonchiastic", simple ? "" : "2"},
                                               {"method", method},
                                               {"r", estimate ? "10000" : ""},
                                               {"N", "20"},
                                               {"M", "21"}});
        const std::string json = calculate_json(fields, page_settings(), {});
        EXPECT_EQ(member(json, "P", "histogram"),
                  R"("P":{"value":{"shortest":0,"field":"0.0000000000000000","shown":"0"},)"
                  R"("margin":{"shortest":0,"field":"0.0000000000000000","shown":"0"},)"
                  R"("low":{"shortest":0,"field":"0.0000000000000000","shown":"0"},)"
                  R"("high":{"shortest":0,"field":"0.0000000000000000","shown":"0"}},)")
            << method;
        EXPECT_NE(json.find(R"("Chiastic likelihood P    =0.0000000000000000")"),
                  std::string::npos);
    }
    // With M at 21, the terms below it are all 21 terms of the distribution. Their sum is 1 but
    // for rounding, which here carries it slightly above.
    EXPECT_LT(chiastic_likelihood(20, 21, 0.341), 0.0);
}

// Counts pasted with commas and no-break spaces read as typed with blanks;
// a label that a spreadsheet would run is inert in the CSV row.
TEST(Calculation, PastedCountsAndAFormulaLabel) {
    // A comma followed by a no-break space has to count as one separator, and a trailing no-break
    // space must not add an empty count. The d left out here reads as the 0 that the typed row
    // gives.
    const PageFields pasted = page_fields({{"label", "=1+1"},
                                           {"chiastic", "2,\u00A02\u202F3"},
                                           {"nonchiastic", "2\u00A0"},
                                           {"method", "estimate"},
                                           {"r", "10000"},
                                           {"N", "20"},
                                           {"M", "3"}});
    const std::string json = calculate_json(pasted, page_settings(), {});
    const std::string typed = calculate_json(road(false), page_settings(), {});
    EXPECT_EQ(member(json, "lines", "csv_row"), member(typed, "lines", "csv_row"));
    // The first 36 characters end just after M. The label gains an apostrophe in front and CSV
    // quotes around it, which JSON escapes in turn.
    EXPECT_EQ(member(json, "csv_row", "seconds").substr(0, 36),
              R"("csv_row":"\"'=1+1\",2 2 3,2,0,20,3,)");
}

TEST(Calculation, RefusedFieldsComputeNothing) {
    Recorded progress;
    const std::string json =
        calculate_json(page_fields({{"chiastic", "2 1"}, {"method", "estimate"}, {"r", "100"}}),
                       page_settings(), progress.callback());
    // The second half needs the delimiter j because the sentence ends in a parenthesis followed by
    // a quote, which would close a plain raw string early.
    EXPECT_EQ(json, R"({"faults":[{"field":"chiastic","sentence":"the 2nd count is 1, below 2 )"
                    R"j((every element appears at least twice)"}]})j");
    // Not even the opening call with 0 is made, so the check comes before any progress.
    EXPECT_TRUE(progress.done.empty());
}

// Results injected below the engine: K and r past 2^53 (here 2^64 + 1 and
// 3 * 2^64) keep every digit as strings; a fallback and a count given up
// at its budget say so.
TEST(PageCalculation, WideCountsAndTheBudgetAreShownInFull) {
    PageFields fields =
        page_fields({{"chiastic", "2 2 3"}, {"nonchiastic", "2"}, {"method", "exact"}});
    const fields::CheckedRow checked = check_page(fields, page_settings());
    ASSERT_TRUE(checked.faults.empty());
    Answer answer;
    Result& result = answer.result;
    result.method = Method::exact;
    result.target_levels = 3;
    // The 1 has to be a WideCount before the shift; shifting a plain int by 64 is undefined.
    const WideCount two_to_64 = WideCount{1} << 64;
    result.K = two_to_64 + 1;
    result.r = 3 * two_to_64;
    result.L = 1.0 / 3.0;
    // The two numbers share no factor, so the fraction is expected with the same digits as K and
    // r.
    result.L_fraction = Fraction{two_to_64 + 1, 3 * two_to_64};
    const std::string exact = answer_json(checked, answer, 0.5);
    EXPECT_EQ(member(exact, "K", "fallback"),
              R"("K":"18446744073709551617","r":"55340232221128654848",)");
    EXPECT_EQ(member(exact, "fraction", "lines"),
              R"("fraction":"18446744073709551617/55340232221128654848",)");

    result.method = Method::estimate;
    result.K = 3;
    result.r = 1000;
    // The same answer is reused, so the exact count's fraction is cleared before it stands for an
    // estimate. L keeps its old value, which the text checked here does not depend on.
    result.L_fraction.reset();
    result.exact_passed = ExactPassed{3.0, 0.04};
    EXPECT_EQ(member(answer_json(checked, answer, 0.5), "fallback", "fraction"),
              R"("fallback":"the exact count passed its budget of 3 s after settling 4% of the )"
              R"(arrangements",)");

    // The status decides how the passed budget is told: before, it explained a fallback beside a
    // result; now it is the failure itself, with advice to choose the estimate. The share 0.12 is
    // shown as 12%.
    result.status = Status::budget_passed;
    result.exact_passed = ExactPassed{60.0, 0.12};
    EXPECT_NE(answer_json(checked, answer, 0.5)
                  .find(R"("failure":"the exact count passed its budget of 60 s after settling )"
                        R"(12% of the arrangements; choose the estimate instead"})"),
              std::string::npos);
}

}  // namespace
}  // namespace chiasm::web
