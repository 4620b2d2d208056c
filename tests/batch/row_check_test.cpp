// One row's faults, exactly: the counts read no further than the limit on
// n needs, and each field that could not be read named once, not again as
// empty.
#include "batch/row_check.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace chiasm::batch {
namespace {

// Joins count, times over, with single spaces. place counts from 1, so the default 0 matches no
// copy and at stays unused; a place within times needs a non-null at. copies("2", 3, "x", 2) gives
// "2 x 2".
std::string copies(const char* count, int times, const char* at = nullptr, int place = 0) {
    std::string out;
    for (int i = 1; i <= times; ++i) {
        if (!out.empty()) {
            out += ' ';
        }
        out += i == place ? at : count;
    }
    return out;
}

// The texts are the cells as a table would hold them, and an empty one stands for an empty cell.
struct Case {
    const char* name;
    std::string chiastic;
    std::string nonchiastic;
    const char* N;
    const char* M;
    std::vector<std::string> faults;  // none: the row passes
};

// An x beyond the fiftieth count shows where reading stops: with 60 counts and x at 55 only the
// number of counts is faulted, while x at 50 of 50 is itself named. In the nonchiastic field n
// uses up part of the limit, so 2 + 49 = 51 is one too many.
const Case cases[] = {
    {"fifty counts", copies("2", 50), "", "", "", {}},
    {"fifty-one counts", copies("2", 51), "", "", "", {"t: chiastic: n = 51 counts, above 50"}},
    {"past fifty only counted",
     copies("2", 60, "x", 55),
     "",
     "",
     "",
     {"t: chiastic: n = 60 counts, above 50"}},
    {"the fiftieth read",
     copies("2", 50, "x", 50),
     "",
     "",
     "",
     {"t: chiastic: 'x' is not an integer (an optional sign and digits)"}},
    {"n + m past fifty",
     "2 2",
     copies("2", 49, "x", 60),
     "",
     "",
     {"t: nonchiastic: n + m = 2 + 49 counts, above 50"}},
    {"m counted past fifty",
     "2",
     copies("3", 70, "x", 65),
     "",
     "",
     {"t: nonchiastic: n + m = 1 + 70 counts, above 50"}},
    {"N unreadable",
     "2 2 3",
     "2",
     "1e400",
     "3",
     {"t: N: '1e400' is not an integer (an optional sign and digits)"}},
    {"M unreadable",
     "2 2 3",
     "2",
     "20",
     "x",
     {"t: M: 'x' is not an integer (an optional sign and digits)"}},
    {"N out of range",
     "2 2 3",
     "2",
     "3000000000",
     "",
     {"t: N: '3000000000' is out of range (a 32-bit integer, at most 2147483647)"}},
    {"digits past the range, then more",
     "2 2 3",
     "2",
     "99999999999x",
     "3",
     {"t: N: '99999999999x' is not an integer (an optional sign and digits)"}},
    {"M empty", "2 2 3", "2", "20", "", {"t: M: N is given but M is empty: give both or neither"}},
};

TEST(RowCheck, FaultsOfOneRow) {
    for (const Case& c : cases) {
        RowFields fields;
        fields[static_cast<std::size_t>(Column::chiastic)] = c.chiastic;
        fields[static_cast<std::size_t>(Column::nonchiastic)] = c.nonchiastic;
        // A valid r in every case, so that r adds no fault of its own to the expected ones.
        fields[static_cast<std::size_t>(Column::r)] = "10";
        fields[static_cast<std::size_t>(Column::N)] = c.N;
        fields[static_cast<std::size_t>(Column::M)] = c.M;
        ChiasmRow row;
        std::vector<std::string> faults;
        const bool passed = check_row(fields, "t", 1, CheckSettings{1000, 1.0}, row, faults);
        EXPECT_EQ(passed, c.faults.empty()) << c.name;
        // Whole lists are compared, so a second fault for the same field, such as N called empty
        // after it was unreadable, fails the case too.
        EXPECT_EQ(faults, c.faults) << c.name;
    }
}

}  // namespace
}  // namespace chiasm::batch
