// Counts as a field gives them: blanks (the fixed spaces a paste brings
// among them) and commas between counts, as the dialogue reads them, and a
// refusal whose text shows what is there.
#include "fields/count_list.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fields/integer_text.h"

namespace chiasm::fields {
namespace {

struct CountsCase {
    const char* name;
    std::string text;
    std::vector<std::int64_t> counts;  // what is read, where `fault` is empty
    std::string fault;
};

const std::string not_integer = " is not an integer (an optional sign and digits)";
const std::string no_count = " has a comma with no count before it";

const CountsCase counts_cases[] = {
    {"blanks", "2 2 3", {2, 2, 3}, ""},
    {"tabs and runs of blanks", "\t2  2\t 3 ", {2, 2, 3}, ""},
    {"no-break spaces", "2\u00A02\u00A03", {2, 2, 3}, ""},
    {"narrow no-break and figure spaces", "\u202F2\u20072\u202F3\u2007", {2, 2, 3}, ""},
    {"commas", "2,2,3", {2, 2, 3}, ""},
    {"commas and blanks", "2, 2 ,3", {2, 2, 3}, ""},
    {"comma and no-break space", "2,\u00A02", {2, 2}, ""},
    {"a comma after the last", "2 2 3,", {2, 2, 3}, ""},
    {"blanks only", " \u00A0 ", {}, ""},
    {"signs", "+2 -1", {2, -1}, ""},
    {"a comma first", ",2 3", {}, "',2 3'" + no_count},
    {"two commas", "2,,3", {}, "'2,,3'" + no_count},
    {"two commas apart", "2, ,3", {}, "'2, ,3'" + no_count},
    {"a comma alone", ",", {}, "','" + no_count},
    {"a thin space is no blank", "2\u20092", {}, "'2\\u{2009}2'" + not_integer},
    {"a zero-width space shown", "2 \u200B3", {}, "'\\u{200B}3'" + not_integer},
    {"a word", "2 x 3", {}, "'x'" + not_integer},
    {"a decimal point", "2 2.5", {}, "'2.5'" + not_integer},
    {"a slash", "2 / 3", {}, "'/'" + not_integer},
};

class ReadCountsTest : public testing::TestWithParam<CountsCase> {};

TEST_P(ReadCountsTest, ReadsOrRefuses) {
    const CountsCase& c = GetParam();
    const ReadCounts read = read_counts(c.text);
    EXPECT_EQ(read.readable, c.fault.empty());
    EXPECT_EQ(read.fault, c.fault);
    EXPECT_EQ(read.counts, c.counts);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadCountsTest, testing::ValuesIn(counts_cases),
                         [](const testing::TestParamInfo<CountsCase>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name)) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// Past the fiftieth count nothing is read, so a stray comma there is no
// fault: the number of counts is refused first.
TEST(ReadCounts, PastTheLimitCommasAreOnlySkipped) {
    std::string text;
    for (int i = 0; i < 50; ++i) {
        text += "2,";
    }
    const ReadCounts fifty = read_counts(text);
    EXPECT_TRUE(fifty.readable);
    EXPECT_EQ(fifty.counts.size(), 50U);
    const ReadCounts more = read_counts(text + ",x,,3");
    EXPECT_TRUE(more.readable) << more.fault;
    EXPECT_EQ(more.counts.size(), 52U);
    // The fiftieth itself is read: two commas before it are refused.
    const ReadCounts at_fifty = read_counts(text.substr(0, text.size() - 2) + ",,2");
    EXPECT_FALSE(at_fifty.readable);
}

struct IntegerCase {
    const char* text;
    IntegerText status;
    std::int64_t value;
};

const IntegerCase integer_cases[] = {
    {"\u00A020\u00A0", IntegerText::read, 20},
    {"\u202F-3\u2007", IntegerText::read, -3},
    {"\u00A0 \u00A0", IntegerText::empty, 0},
    {"10\u00A0000", IntegerText::not_integer, 0},
    {"\u20095", IntegerText::not_integer, 0},
    {"\xC2", IntegerText::not_integer, 0},  // half a no-break space
};

TEST(ReadInteger, FixedSpacesAroundAreBlanks) {
    for (const IntegerCase& c : integer_cases) {
        const ReadInteger read = read_integer(c.text);
        EXPECT_EQ(read.status, c.status) << c.text;
        EXPECT_EQ(read.value, c.value) << c.text;
    }
}

TEST(IntegerFault, UnusualSpacesAreNamed) {
    EXPECT_EQ(integer_fault("10\u00A0000", IntegerText::not_integer),
              "'10\\u{00A0}000'" + not_integer);
    EXPECT_EQ(shown_text("a\u00ADb\uFEFF\u3000"), "'a\\u{00AD}b\\u{FEFF}\\u{3000}'");
    // A typed backslash stays told apart from a named space.
    EXPECT_EQ(shown_text("\\u{00A0}\u00A0"), "'\\\\u{00A0}\\u{00A0}'");
    // Other letters are kept as they are.
    EXPECT_EQ(shown_text("\xD7\x90\xE2\x80\xB2"), "'\xD7\x90\xE2\x80\xB2'");
}

}  // namespace
}  // namespace chiasm::fields
