// A result's values as text, and as a CSV record: each method's empty and
// filled columns, the numbers in their shortest form, quoting by RFC 4180.
#include "fields/row_values.h"

#include <gtest/gtest.h>

#include "fields/csv_output.h"

namespace chiasm::fields {
namespace {

Request road() {
    Request request;
    request.chiastic = {2, 2, 3};
    request.nonchiastic = {2};
    request.N = 20;
    request.M = 3;
    return request;
}

std::string record(std::string_view label, const Request& request) {
    const Answer answer = calculate(request);
    EXPECT_TRUE(answer.ok());
    const std::vector<RowValue> values = row_values(label, request, answer.result);
    EXPECT_EQ(values.size(), value_names().size());
    for (std::size_t i = 0; i < values.size() && i < value_names().size(); ++i) {
        EXPECT_EQ(values[i].name, value_names()[i]);
    }
    return csv_row(values);
}

TEST(RowValues, EachMethodsColumns) {
    Request estimate = road();
    estimate.r = 10000;
    estimate.method = Method::estimate;
    estimate.depth_distribution = true;
    EXPECT_EQ(record("Genesis 1", estimate),
              "Genesis 1,2 2 3,2,0,20,3,estimate,9,3,3410,10000,0.341,0.005839520528262573,,"
              "0.3317062934052263,0.35038638767804337,0.9851524166484554,"
              "0.0018272593326834619,0.981769804321373,0.9879887071268408,362 6228 3196 214\r\n");

    Request exact = road();
    exact.method = Method::exact;
    exact.N.reset();
    exact.M.reset();
    EXPECT_EQ(record("exact", exact),
              "exact,2 2 3,2,0,,,exact,9,3,435,1260,0.34523809523809523,0,29/84,"
              "0.34523809523809523,0.34523809523809523,,,,,\r\n");

    Request closed;
    closed.chiastic = {2, 2, 2, 2};
    EXPECT_EQ(record("simple four", closed),
              "simple four,2 2 2 2,,0,,,closed,8,4,,,0.009523809523809523,0,,"
              "0.009523809523809523,0.009523809523809523,,,,,\r\n");
}

TEST(CsvOutput, QuotesWhatMustBeQuoted) {
    EXPECT_EQ(csv_field("plain text"), "plain text");
    EXPECT_EQ(csv_field("a,b"), "\"a,b\"");
    EXPECT_EQ(csv_field("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(csv_field("two\nlines"), "\"two\nlines\"");
    EXPECT_EQ(csv_field("cr\r"), "\"cr\r\"");
    EXPECT_EQ(csv_header({"a", "b"}), "a,b\r\n");
    const std::vector<RowValue> values = {{"label", ValueKind::text, "x\x1B,y"},
                                          {"L", ValueKind::number, "0.5"},
                                          {"P", ValueKind::empty, ""}};
    EXPECT_EQ(csv_row(values), "\"x\x1B,y\",0.5,\r\n");
    EXPECT_EQ(csv_row(values, true), "\"x\\x1B,y\",0.5,\r\n");
}

}  // namespace
}  // namespace chiasm::fields
