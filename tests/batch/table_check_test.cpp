// A table checked record by record: each fault with its line, the rows
// handed on as they pass, and a stop from the visitor heeded at once.
#include "batch/table_check.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace chiasm::batch {
namespace {

// Keeps what check_table hands over, in the order of the calls, for the tests to compare
// afterwards. The vectors filled by one callback run in parallel: entry i of each belongs to the
// same row.
class Recorded final : public TableVisitor {
public:
    // Flattens each unknown column and its known predecessors into one string, so that a test can
    // compare names and order at once: "note after L r chiastic".
    bool header(std::int64_t /*line*/, const std::vector<ExtraColumn>& columns) override {
        for (const ExtraColumn& column : columns) {
            std::string text = column.name + " after";
            for (const std::string& name : column.after) {
                text += " " + name;
            }
            extra.push_back(text);
        }
        return true;
    }
    bool passed(std::int64_t line, fields::CheckedRow& row,
                std::vector<std::string>& cells) override {
        lines.push_back(line);
        methods.emplace_back(method_name(row.row.request.method));
        passed_cells.push_back(cells);
        // The row is recorded before the comparison, so the row that asks for the stop is itself
        // in lines: with stop_after 2, two rows are kept and the second call returns false.
        return static_cast<int>(lines.size()) != stop_after;
    }
    bool failed(std::int64_t line, FailedRow& row) override {
        failed_lines.push_back(line);
        statuses.push_back(row.status);
        failed_cells.push_back(row.extra);
        // A failed row must have brought at least one message.
        EXPECT_GE(row.messages, 1U);
        return true;
    }
    void fault(const std::string& message) override { faults.push_back(message); }

    // The number of passed rows at which to stop; a size never equals -1, so by default the
    // visitor takes the whole table.
    int stop_after = -1;
    std::vector<std::int64_t> lines;  // of the rows that passed
    std::vector<std::string> methods;
    std::vector<std::vector<std::string>> passed_cells;
    std::vector<std::int64_t> failed_lines;
    std::vector<std::string> statuses;
    std::vector<std::vector<std::string>> failed_cells;
    std::vector<std::string> extra;  // "name after nearest... "
    std::vector<std::string> faults;
};

// lines holds the line numbers of the rows expected to pass, and faults the messages with their
// table name and line in front.
struct Case {
    const char* name;
    std::string text;
    std::vector<std::int64_t> lines;
    std::vector<std::string> faults;
};

// Defined above cases because their initializers copy it, and objects of one source file are
// initialized in the order of their definitions.
const std::string no_header =
    "header: no header line (it names the columns, such as label,chiastic,r)";

const Case cases[] = {
    {"empty", "", {}, {"t:1: " + no_header}},
    {"empty lines", "\n\r\n\n", {}, {"t:3: " + no_header}},
    {"no line end", "\xEF\xBB\xBF", {}, {"t:1: " + no_header}},
    {"only a faulty line",
     "a\"b\n\n",
     {},
     {"t:1: row: a quote inside an unquoted field (quote the whole field and double the quote)",
      "t:2: " + no_header}},
    {"rows in order",
     "chiastic,r\n2 2,10\n\n\"2 2\",1\n2 2,0\n2 2 3,5\n",
     {2, 4, 6},
     {"t:5: r: 0 is below 1 (r, the rearrangements, is at least 1)"}},
    {"header faults keep the rows out",
     "chiastic,r,r\n2 2,x\nx\"y\n",
     {},
     {"t:1: header: column 'r' named twice",
      "t:3: row: a quote inside an unquoted field (quote the whole field and double the quote)"}},
};

TEST(TableCheck, RowsAndFaultsInLineOrder) {
    for (const Case& c : cases) {
        Recorded recorded;
        // True even for tables full of faults: the result tells whether the visitor let the check
        // run to its end, not whether the rows passed.
        EXPECT_TRUE(check_table(c.text, "t", Request{}, recorded)) << c.name;
        EXPECT_EQ(recorded.lines, c.lines) << c.name;
        EXPECT_EQ(recorded.faults, c.faults) << c.name;
    }
}

TEST(TableCheck, StopsWhenTheVisitorSaysSo) {
    Recorded recorded;
    recorded.stop_after = 2;
    EXPECT_FALSE(check_table("chiastic\n2 2\n2 2\n2 2\nx\n", "t", Request{}, recorded));
    EXPECT_EQ(recorded.lines, (std::vector<std::int64_t>{2, 3}));
    EXPECT_TRUE(recorded.faults.empty());
}

// Unknown columns are passed on with the known columns before them, the
// nearest first; a result table's own columns are known and ignored.
TEST(TableCheck, UnknownColumnsPassedOnResultColumnsIgnored) {
    Recorded recorded;
    const std::string text =
        "book,chiastic,r,L,note,status,p_adjusted,verse\n"
        "Gen,2 2,10,0.5,a,ok,1,1:1\n"
        "Exo,2 2,0,,b,,,2:3\n";
    EXPECT_TRUE(check_table(text, "t", Request{}, recorded));
    // book has no known column before it, so its list is empty, and it is left out of the list for
    // note, being unknown itself.
    EXPECT_EQ(recorded.extra,
              (std::vector<std::string>{"book after", "note after L r chiastic",
                                        "verse after p_adjusted status L r chiastic"}));
    EXPECT_EQ(recorded.lines, (std::vector<std::int64_t>{2}));
    EXPECT_EQ(recorded.passed_cells, (std::vector<std::vector<std::string>>{{"Gen", "a", "1:1"}}));
    EXPECT_EQ(recorded.failed_lines, (std::vector<std::int64_t>{3}));
    // A row that fails hands on its unknown cells just as a passing one does, in column order.
    EXPECT_EQ(recorded.failed_cells, (std::vector<std::vector<std::string>>{{"Exo", "b", "2:3"}}));
    // The status is the fault's text without the table name and line that the messages to fault
    // carry.
    EXPECT_EQ(recorded.statuses,
              (std::vector<std::string>{"r: 0 is below 1 (r, the rearrangements, is at least 1)"}));
}

// A row's faults are its status, joined; a record that is not a row is a
// failed row too, with the cells it has.
TEST(TableCheck, FailedRowsCarryTheirFaults) {
    Recorded recorded;
    const std::string text =
        "chiastic,d,r,tag\n"
        "2 2,x,0,one\n"
        "2 2,1\n"
        "2 2,0,5,\"open\n";
    EXPECT_TRUE(check_table(text, "t", Request{}, recorded));
    EXPECT_TRUE(recorded.lines.empty());
    EXPECT_EQ(recorded.failed_lines, (std::vector<std::int64_t>{2, 3, 4}));
    ASSERT_EQ(recorded.statuses.size(), 3U);
    // Found at position 0, so r's fault leads the joined status, although d comes first in the
    // table.
    EXPECT_EQ(recorded.statuses[0].find("r: 0 is below 1"), 0U) << recorded.statuses[0];
    EXPECT_NE(recorded.statuses[0].find("; d: 'x' is not an integer"), std::string::npos)
        << recorded.statuses[0];
    EXPECT_EQ(recorded.statuses[1], "row: 2 fields, but the header names 4");
    EXPECT_EQ(recorded.statuses[2].find("row: "), 0U) << recorded.statuses[2];
    EXPECT_EQ(recorded.failed_cells, (std::vector<std::vector<std::string>>{{"one"}, {""}, {""}}));
    // One call for each fault, not for each row: 2 + 1 + 1 = 4.
    EXPECT_EQ(recorded.faults.size(), 4U);  // two for the first row
}

// The option's method fills empty method cells only.
TEST(TableCheck, MethodFillsTheEmptyCells) {
    Recorded recorded;
    // The first row leaves its method empty and the second names one, which the option must not
    // override.
    const std::string text = "chiastic,nonchiastic,r,method\n2 2 3,2,100,\n2 2 3,2,100,estimate\n";
    EXPECT_TRUE(check_table(text, "t", Request{}, recorded, "auto"));
    EXPECT_EQ(recorded.methods, (std::vector<std::string>{"auto", "estimate"}));
    Recorded plain;
    EXPECT_TRUE(check_table(text, "t", Request{}, plain));
    EXPECT_EQ(plain.methods, (std::vector<std::string>{"estimate", "estimate"}));
}

}  // namespace
}  // namespace chiasm::batch
