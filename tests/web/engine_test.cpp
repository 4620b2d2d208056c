// The page's engine natively: the fields refused in the page's words and
// by the field they belong to, and a calculation's answer with the
// dialogue's lines and chiasm-batch's CSV row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/calculation.h"
#include "web/field_check.h"
#include "web/json_writer.h"

namespace chiasm::web {
namespace {

// Feeds the page's texts through check_fields and calculate_json and holds the answers to exact
// sentences, numbers and JSON. Each WebFields is filled by position: label, chiastic, nonchiastic,
// method, r, d, N, M, so a text in the wrong place tests another field. The table of refused
// fields drives the first test; the calculation tests pass a Recorded, which shows how far the
// work went, or that none began. The JSON is compared by pieces found in it, so the order of its
// members matters where a piece spans several.
struct FieldCase {
    WebFields fields;
    const char* field;    // where the first fault is said
    const char* message;  // exactly
};

// In the d case each count div 2 gives 1 + 1 + 1 + 1 = 4 pairs, and n + d = 3 + 2 = 5 is one too
// many. The seconds in the 23!! case follow from the page's rate: 316234143225 / 1.5e6 is about
// 2.11e5.
const FieldCase field_cases[] = {
    {{"", "2 1 3", "2", "estimate", "10", "", "", ""},
     "chiastic",
     "the 2nd count is 1, below 2 (every element appears at least twice)"},
    {{"", "2 2 3", "2", "estimate", "", "", "", ""},
     "r",
     "empty, but method estimate needs r >= 1"},
    {{"", "2 2 3", "2", "estimate", "10", "2", "", ""},
     "d",
     "n + d = 5 exceeds the pair capacity 4 (each count div 2, summed)"},
    {{"", "2 2 3", "", "closed", "", "", "", ""},
     "method",
     "closed needs a simple chiasm (no nonchiastic elements, every count 2)"},
    {{"", "2 2 2 2 2 2 2 2 2 2 2 2", "", "exact", "", "", "", ""},
     "method",
     "exact needs 316234143225 arrangements, more than the 100000000 this page counts "
     "(about 2.11e+05 s here); choose estimate"},  // 23!! = 1 x 3 x ... x 23
    {{"", "4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4", "", "exact", "", "", "", ""},
     "method",
     "exact needs about 7.31776e+72 arrangements, more than the 100000000 this page counts; "
     "choose estimate"},
    {{"", "2 2 3", "", "estimate", "10", "", "5", ""},
     "M",
     "N is given but M is empty: give both or neither"},
};

TEST(FieldCheck, EachFaultBesideItsField) {
    for (const FieldCase& c : field_cases) {
        const FieldReport report = check_fields(c.fields);
        // front() of an empty vector is undefined, so a case without errors has to end the test
        // here.
        ASSERT_FALSE(report.errors.empty()) << c.message;
        EXPECT_EQ(report.errors.front().field, c.field);
        EXPECT_EQ(report.errors.front().message, c.message);
        EXPECT_EQ(report.row.chiasm.s, 0);  // nothing left to compute
    }
}

TEST(FieldCheck, WhatTheCountsOffer) {
    const FieldReport road = check_fields({"", "2 2 3", "2", "exact", "", "", "", ""});
    EXPECT_TRUE(road.errors.empty());
    EXPECT_TRUE(road.duplicates_offered);  // 4 pairs for 3 elements
    EXPECT_FALSE(road.simple);
    // The 9 places give 9! / (2! 2! 3! 2!) = 7560 orders of named elements. The three elements of
    // count 2 are interchangeable, so 7560 / 3! = 1260.
    EXPECT_EQ(road.arrangements, 1260u);
    EXPECT_EQ(report_json(road),
              R"({"errors":[],"described":true,"duplicates_offered":true,"simple":false,)"
              R"("exact_allowed":true,"arrangements":1260})");
    const FieldReport simple = check_fields({"", "2 2 2 2", "", "closed", "", "", "", ""});
    EXPECT_TRUE(simple.simple);
    // Four counts of 2 hold 4 pairs for 4 elements, which leaves no pair over for a duplicate.
    EXPECT_FALSE(simple.duplicates_offered);
}

class Recorded final : public WorkProgress {
public:
    // Keeps every done in the order told but only the last total, so a test can see both the
    // number of calls and where they ended.
    void advanced(double done, double total) override {
        done_.push_back(done);
        total_ = total;
    }
    std::vector<double> done_;
    double total_ = 0;
};

// The numbers hang together: the histogram adds up to 10000, its last two entries 3196 + 214 are K
// = 3410, and L = 3410 / 10000. P is the chance of at least 3 successes in 20 at L: 1 - 0.00024 -
// 0.00247 - 0.01214 = 0.98515. The draws must therefore come from the same random stream on each
// run, or these digits change.
TEST(Calculation, TheDialoguesLinesAndTheBatchRow) {
    Recorded progress;
    const std::string json =
        calculate_json({"Genesis 1", "2 2 3", "2", "estimate", "10000", "0", "20", "3"}, progress);
    // The dialogue's example, 3410 of 10000, and its row in chiasm-batch.
    constexpr const char* csv_row =
        R"("csv_row":"Genesis 1,2 2 3,2,0,20,3,estimate,9,3,3410,10000,0.341,0.005839520528262573,,)"
        R"(0.3317062934052263,0.35038638767804337,0.9851524166484554,0.0018272593326834619,)"
        R"(0.9817698043213728,0.9879887071268408,362 6228 3196 214\u000D\u000A")";
    for (const char* line :
         {R"("Reordering likelihood L  =0.3410000000000000")",
          R"("Margin of error (+ or -) =0.0058395205282626")",
          R"("Chiastic likelihood P    =0.9851524166484554")",
          R"("Margin of error (+ or -) =0.0018272593326835")", csv_row,
          R"("histogram":[362,6228,3196,214])", R"("target":3,"K":3410,"r":10000)"}) {
        EXPECT_NE(json.find(line), std::string::npos) << line;
    }
    ASSERT_EQ(progress.done_.size(), 40u);  // one for each mark of the ruler
    EXPECT_EQ(progress.done_.back(), 10000.0);
    EXPECT_EQ(progress.total_, 10000.0);
}

TEST(Calculation, WithoutTheDepthDistributionTheSameLines) {
    Recorded progress;
    WebFields fields{"Genesis 1", "2 2 3", "2", "estimate", "10000", "0", "20", "3"};
    const std::string full = calculate_json(fields, progress);
    // Left alone, the eight texts ask for the distribution, as the histogram in the test before
    // shows.
    fields.depth_distribution = false;
    const std::string fast = calculate_json(fields, progress);
    // Cuts from "lines" to "L":, which must follow it. If "lines" is absent, substr throws and the
    // test fails rather than comparing two empty texts.
    const auto lines = [](const std::string& json) {
        return json.substr(json.find("\"lines\""), json.find("\"L\":") - json.find("\"lines\""));
    };
    EXPECT_EQ(lines(fast), lines(full));
    EXPECT_NE(fast.find(R"("histogram":[])"), std::string::npos) << fast;
    // The row keeps its last column but leaves it empty, so a comma stands right before the line
    // end.
    EXPECT_NE(fast.find(R"(0.9879887071268408,\u000D\u000A")"), std::string::npos) << fast;
}

TEST(Calculation, RefusedFieldsComputeNothing) {
    Recorded progress;
    const std::string json =
        calculate_json({"", "2 1", "", "estimate", "100", "", "", ""}, progress);
    // rfind from position 0 matches at the very start or not at all, so the errors must open the
    // answer.
    EXPECT_EQ(json.rfind(R"({"errors":[{"field":"chiastic",)", 0), 0u) << json;
    EXPECT_EQ(json.find("lines"), std::string::npos);
    EXPECT_TRUE(progress.done_.empty());
}

TEST(Calculation, ExactCountTellsItsProgressToTheEnd) {
    Recorded progress;
    const std::string json = calculate_json({"", "2 2 3", "2", "exact", "", "", "", ""}, progress);
    // The fraction is in lowest terms: 435 and 1260 share 15, giving 29/84.
    EXPECT_NE(json.find(R"("K":435,"r":1260,"fraction":"29/84")"), std::string::npos) << json;
    ASSERT_FALSE(progress.done_.empty());
    EXPECT_EQ(progress.done_.back(), 1260.0);
}

TEST(JsonWriter, EscapesWhatJsonMust) {
    EXPECT_EQ(json_string("a\"b\\c\n\x01 é"), "\"a\\\"b\\\\c\\u000A\\u0001 é\"");
    JsonWriter json;
    json.begin_object();
    json.key("a");
    json.begin_array();
    json.integer(-1);
    json.number(0.5);
    // Infinity has no form in JSON, so number() writes null, the same text as the explicit null()
    // after it.
    json.number(1.0 / 0.0);
    json.null();
    json.end_array();
    json.key("b");
    json.boolean(false);
    json.end_object();
    EXPECT_EQ(json.text(), R"({"a":[-1,0.5,null,null],"b":false})");
}

}  // namespace
}  // namespace chiasm::web
