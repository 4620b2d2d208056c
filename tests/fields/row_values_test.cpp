// A result's values as text, and as a CSV record: each method's empty and
// filled columns, the numbers in their shortest form, quoting by RFC 4180.
#include "fields/row_values.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "fields/csv_output.h"

namespace chiasm::fields {
namespace {

// The counts and the N and M shared by the estimate and the exact case. It is returned by value,
// so each test can set a method or clear a field on its own copy.
Request road() {
    Request request;
    request.chiastic = {2, 2, 3};
    request.nonchiastic = {2};
    request.N = 20;
    request.M = 3;
    return request;
}

// Calculates the request and gives its CSV record, checking on the way that the values carry the
// column names in header order. The loop is bounded by both sizes because a failed size check does
// not stop the function.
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
    // Asks for the histogram, 362 6228 3196 214. It sums to the 10000 draws, and its last two
    // entries to the 3410 that reached the target 3. The value before the status is (3410 + 1) /
    // (10000 + 1).
    estimate.depth_distribution = true;
    EXPECT_EQ(record("Genesis 1", estimate),
              "Genesis 1,2 2 3,2,0,20,3,estimate,9,3,3410,10000,0.341,0.005839520528262573,,"
              "0.3317062934052263,0.35038638767804337,0.9851524166484554,"
              "0.0018272593326834619,0.981769804321373,0.9879887071268408,362 6228 3196 214,"
              "0.34106589341065896,ok,1,0.95,1.0.0\r\n");

    // What made it: the request's seed and confidence.
    Request exact = road();
    exact.method = Method::exact;
    // N and M go together, as one without the other is a fault. Their two columns become empty,
    // and so do the four that are derived from them.
    exact.N.reset();
    exact.M.reset();
    // Nothing is drawn here, yet the seed and the confidence still appear in the record. L is
    // 435/1260 = 29/84, with margin 0 and both interval ends equal to it.
    exact.seed = 7;
    exact.confidence = 0.9;
    EXPECT_EQ(record("exact", exact),
              "exact,2 2 3,2,0,,,exact,9,3,435,1260,0.34523809523809523,0,29/84,"
              "0.34523809523809523,0.34523809523809523,,,,,,0.34523809523809523,ok,7,0.9,"
              "1.0.0\r\n");

    // Four elements of 2 have 8!/2^4 = 2520 arrangements, of which 4! = 24 nest fully: 24/2520 =
    // 1/105, the value expected. No arrangements are counted, so those two columns are empty.
    Request closed;
    closed.chiastic = {2, 2, 2, 2};
    EXPECT_EQ(record("simple four", closed),
              "simple four,2 2 2 2,,0,,,closed,8,4,,,0.009523809523809523,0,,"
              "0.009523809523809523,0.009523809523809523,,,,,,0.009523809523809523,ok,1,0.95,"
              "1.0.0\r\n");
}

// A table with passages: the passage's columns after the method, filled
// for a passage row, empty for a counts row, every other value as without
// them.
TEST(RowValues, PassageColumns) {
    std::vector<std::string_view> names = value_names();
    // An index one past "method", not an iterator: the insertion below may move the vector's
    // storage, and the index is used again on the row's values.
    const auto method = std::find(names.begin(), names.end(), "method") - names.begin() + 1;
    names.insert(names.begin() + method, {"passage", "chiastic_labels", "passage_depth",
                                          "structure", "dropped", "structure_from"});
    EXPECT_EQ(value_names(true), names);
    EXPECT_EQ(value_names(false), value_names());

    Request request;
    request.chiastic = {2, 2};
    request.r = 10;
    request.method = Method::estimate;
    const Answer answer = calculate(request);
    ASSERT_TRUE(answer.ok());
    PassageSummary passage;
    // Labels with the positions of their outer and inner pair in the text, written as 1-5 and 2-4.
    // The control bytes show where raw and escaped output differ; the Hebrew and Greek letters
    // must stay as they are in both.
    passage.structure = {{"A\x1B", 1, 5}, {"\xD7\x91", 2, 4}};
    passage.dropped = {"X", "\xCE\xB3\x07"};
    passage.text = "A\x1B \xD7\x91 X \xD7\x91 A\x1B";
    passage.labels = "";
    // The tail is the same in all the records below, since passage columns must not alter computed
    // ones. Its leading comma ends the column before it. Here 3 of 10 gives 0.3, and (3 + 1) / (10
    // + 1) the value before the status.
    const std::string computed =
        ",4,2,3,10,0.3,0.17320508075688773,,0.0667395111777345,"
        "0.6524528500599972,,,,,,0.36363636363636365,ok,1,0.95,1.0.0\r\n";
    EXPECT_EQ(csv_row(row_values("p", request, answer.result, true, passage)),
              "p,2 2,,0,,,estimate,A\x1B \xD7\x91 X \xD7\x91 A\x1B,,2,A\x1B 1-5; \xD7\x91 2-4,X "
              "\xCE\xB3\x07,passage" +
                  computed);
    // For a terminal, a passage's labels are escaped as the label is.
    EXPECT_EQ(csv_row(row_values("p", request, answer.result, true, passage), CsvText::escaped),
              "p,2 2,,0,,,estimate,A\\x1B \xD7\x91 X \xD7\x91 A\\x1B,,2,A\\x1B 1-5; \xD7\x91 2-4,X "
              "\xCE\xB3\\x07,passage" +
                  computed);
    passage.dropped.clear();
    // Changes the last passage column from "passage" to "labels".
    passage.named = true;
    EXPECT_EQ(
        csv_row(row_values("p", request, answer.result, true, passage)),
        "p,2 2,,0,,,estimate,A\x1B \xD7\x91 X \xD7\x91 A\x1B,,2,A\x1B 1-5; \xD7\x91 2-4,,labels" +
            computed);
    // The columns are asked for but there is no passage: all six must still be there, empty, or
    // the row would shift against the header.
    const std::vector<RowValue> counts_row =
        row_values("c", request, answer.result, true, std::nullopt);
    EXPECT_EQ(csv_row(counts_row), "c,2 2,,0,,,estimate,,,,,," + computed);
    ASSERT_EQ(counts_row.size(), names.size());
    // Three past the first passage column is the structure. It keeps its kind even when it has no
    // levels.
    EXPECT_EQ(counts_row[method + 3].kind, ValueKind::structure);
    EXPECT_TRUE(counts_row[method + 3].levels.empty());
    // With the columns off, a passage handed in is ignored.
    EXPECT_EQ(csv_row(row_values("c", request, answer.result, false, passage)),
              csv_row(row_values("c", request, answer.result)));
}

// A row that was not computed reads back as it was given: its cells in
// their places (r where the result's r stands), its status, what made it,
// nothing computed.
TEST(RowValues, AnUncomputedRowIsItsCells) {
    RowCells cells;
    cells.fields[index_of(RowField::label)] = "broken";
    cells.fields[index_of(RowField::chiastic)] = "2 x";
    cells.fields[index_of(RowField::r)] = "10";
    cells.fields[index_of(RowField::method)] = "auto";
    // Set for both calls, but written only where the passage columns are asked for.
    cells.passage[index_of(PassageColumn::passage)] = "A B A";
    Request settings;
    settings.seed = 3;
    EXPECT_EQ(csv_row(uncomputed_row_values(cells, false, "chiastic: 'x' is not", settings)),
              "broken,2 x,,,,,auto,,,,10,,,,,,,,,,,,chiastic: 'x' is not,3,0.95,1.0.0\r\n");
    // After the passage cell come its five empty companions and three uncomputed columns, then r.
    const std::vector<RowValue> with_passage =
        uncomputed_row_values(cells, true, "fault", settings);
    EXPECT_EQ(csv_row(with_passage),
              "broken,2 x,,,,,auto,A B A,,,,,,,,,10,,,,,,,,,,,,fault,3,0.95,1.0.0\r\n");
    ASSERT_EQ(with_passage.size(), value_names(true).size());
    for (std::size_t i = 0; i < with_passage.size(); ++i) {
        EXPECT_EQ(with_passage[i].name, value_names(true)[i]);
    }
}

TEST(CsvOutput, QuotesWhatMustBeQuoted) {
    EXPECT_EQ(csv_field("plain text"), "plain text");
    EXPECT_EQ(csv_field("a,b"), "\"a,b\"");
    EXPECT_EQ(csv_field("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(csv_field("two\nlines"), "\"two\nlines\"");
    // A lone carriage return needs quotes as a line feed does.
    EXPECT_EQ(csv_field("cr\r"), "\"cr\r\"");
    EXPECT_EQ(csv_header({"a", "b"}), "a,b\r\n");
    const std::vector<RowValue> values = {{"label", ValueKind::text, "x\x1B,y"},
                                          {"L", ValueKind::number, "0.5"},
                                          {"P", ValueKind::empty, ""}};
    EXPECT_EQ(csv_row(values), "\"x\x1B,y\",0.5,\r\n");
    // Escaping replaces the control byte, and the comma still calls for quotes.
    EXPECT_EQ(csv_row(values, CsvText::escaped), "\"x\\x1B,y\",0.5,\r\n");
}

}  // namespace
}  // namespace chiasm::fields
