// The CSV of a result row for a spreadsheet: a text value that a
// spreadsheet would run as a formula made inert, numbers and every other
// cell as they are.
#include "fields/csv_output.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace chiasm::fields {
namespace {

struct InertCase {
    std::string text;
    std::string cell;  // as the download writes it
};

const InertCase inert_cases[] = {
    {"=1+1", "\"'=1+1\""},
    {"+1", "\"'+1\""},
    {"-2+3", "\"'-2+3\""},
    {"@SUM(A1)", "\"'@SUM(A1)\""},
    {"\t=1", "\"'\t=1\""},
    {"\r=1", "\"'\r=1\""},
    {"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
    {"Genesis 1", "Genesis 1"},
    {"a=1", "a=1"},
    {" =1", " =1"},
    {"x,y", "\"x,y\""},
    {"'quoted'", "'quoted'"},
    {"", ""},
};

TEST(CsvOutput, InertTextForASpreadsheet) {
    for (const InertCase& c : inert_cases) {
        EXPECT_EQ(csv_text_field(c.text, CsvText::inert), c.cell) << c.text;
        // As given, only what RFC 4180 needs.
        EXPECT_EQ(csv_text_field(c.text, CsvText::as_given), csv_field(c.text)) << c.text;
    }
}

TEST(CsvOutput, InertRowKeepsNumbersAndMarksEveryTextValue) {
    const std::vector<RowValue> values = {
        {"label", ValueKind::text, "=1+1"},   {"chiastic", ValueKind::numbers, "2 2 3"},
        {"d", ValueKind::number, "-1"},       {"structure", ValueKind::structure, "=A 1-4; B 2-3"},
        {"dropped", ValueKind::labels, "+X"}, {"P", ValueKind::empty, ""}};
    EXPECT_EQ(csv_row(values, CsvText::inert),
              "\"'=1+1\",2 2 3,-1,\"'=A 1-4; B 2-3\",\"'+X\",\r\n");
    // Programs read the bytes as given: chiasm-batch's output is unchanged.
    EXPECT_EQ(csv_row(values), "=1+1,2 2 3,-1,=A 1-4; B 2-3,+X,\r\n");
}

}  // namespace
}  // namespace chiasm::fields
