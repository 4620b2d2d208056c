// A table checked record by record: each fault with its line, the rows
// handed on as they pass, and a stop from the visitor heeded at once.
#include "batch/table_check.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace chiasm::batch {
namespace {

class Recorded final : public TableVisitor {
public:
    bool passed(std::int64_t line, fields::CheckedRow&) override {
        lines.push_back(line);
        return static_cast<int>(lines.size()) != stop_after;
    }
    void fault(const std::string& message) override { faults.push_back(message); }

    int stop_after = -1;
    std::vector<std::int64_t> lines;  // of the rows that passed
    std::vector<std::string> faults;
};

struct Case {
    const char* name;
    std::string text;
    std::vector<std::int64_t> lines;
    std::vector<std::string> faults;
};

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
     "chiastic,colour\n2 2,x\nx\"y\n",
     {},
     {"t:1: header: unknown column 'colour' (known: label, chiastic, nonchiastic, r, d, N, M, "
      "method, passage, chiastic_labels)",
      "t:3: row: a quote inside an unquoted field (quote the whole field and double the quote)"}},
};

TEST(TableCheck, RowsAndFaultsInLineOrder) {
    for (const Case& c : cases) {
        Recorded recorded;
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

}  // namespace
}  // namespace chiasm::batch
