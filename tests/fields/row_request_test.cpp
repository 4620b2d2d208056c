// One row's faults, exactly: the counts read no further than the limit on
// n needs, each field that could not be read named once and not again by
// what the API would say of it as absent, the limits' sentences the API's.
#include "fields/row_request.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace chiasm::fields {
namespace {

// Joins the texts with single spaces. Places count from 1, so the default place 0 matches no copy
// and the null at is never appended; a place above times puts nothing in either. For example
// copies("2", 3, "x", 2) gives "2 x 2".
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

// One row as its raw texts, in the form a table would hold them. There is no member for the label,
// so it stays empty in these rows and can add no fault.
struct Case {
    const char* name;
    std::string chiastic;
    std::string nonchiastic;
    std::string r;
    std::string d;
    std::string N;
    std::string M;
    std::string method;
    std::vector<std::string> faults;  // "field: sentence"; none: the row passes
};

// The tail shared by the faults of unreadable numbers; a case puts the quoted text in front of it.
// It has to be defined above the table, since both are built at run time in the order they are
// written.
const std::string not_integer = " is not an integer (an optional sign and digits)";

// Most rows differ from a passing one in a single field, so that a fault points to its cause. The
// limits are tried from both sides: 50 counts pass and 51 fail, a sum of 200 passes and 100 + 101
// = 201 fails. In the pair capacity case the counts 2 2 3 and 2 give 1 + 1 + 1 + 1 = 4 pairs,
// while n + d = 3 + 2 = 5.
const Case cases[] = {
    {"fifty counts", copies("2", 50), "", "10", "", "", "", "", {}},
    {"fifty-one counts",
     copies("2", 51),
     "",
     "10",
     "",
     "",
     "",
     "",
     {"chiastic: n = 51 counts, above 50"}},
    {"past fifty only counted",
     copies("2", 60, "x", 55),
     "",
     "10",
     "",
     "",
     "",
     "",
     {"chiastic: n = 60 counts, above 50"}},
    {"the fifty-first only counted",
     copies("2", 51, "x", 51),
     "",
     "10",
     "",
     "",
     "",
     "",
     {"chiastic: n = 51 counts, above 50"}},
    {"the fiftieth read",
     copies("2", 50, "x", 50),
     "",
     "10",
     "",
     "",
     "",
     "",
     {"chiastic: 'x'" + not_integer}},
    {"n + m past fifty",
     "2 2",
     copies("2", 49, "x", 60),
     "10",
     "",
     "",
     "",
     "",
     {"nonchiastic: n + m = 2 + 49 counts, above 50"}},
    {"m counted past fifty",
     "2",
     copies("3", 70, "x", 65),
     "10",
     "",
     "",
     "",
     "",
     {"nonchiastic: n + m = 1 + 70 counts, above 50"}},
    {"200 occurrences", "100 100", "", "10", "", "", "", "", {}},
    {"201 occurrences",
     "100 101",
     "",
     "10",
     "",
     "",
     "",
     "",
     {"chiastic: all counts together are 201, above 200"}},
    // An unreadable count field: neither list is checked, so the bad count
    // beside it is not said until the field reads.
    {"nonchiastic unreadable",
     "2 1",
     "2 y",
     "0",
     "",
     "",
     "",
     "",
     {"nonchiastic: 'y'" + not_integer, "r: 0 is below 1 (r, the rearrangements, is at least 1)"}},
    {"N unreadable", "2 2 3", "2", "10", "", "1e400", "3", "", {"N: '1e400'" + not_integer}},
    {"M unreadable", "2 2 3", "2", "10", "", "20", "x", "", {"M: 'x'" + not_integer}},
    {"N above the API's limit",
     "2 2 3",
     "2",
     "10",
     "",
     "3000000000",
     "3",
     "",
     {"N: 3000000000 is above 2147483647 (N and M are signed 32-bit counts)"}},
    {"N past 64 bits",
     "2 2 3",
     "2",
     "10",
     "",
     "99999999999999999999",
     "3",
     "",
     {"N: '99999999999999999999' is out of range (a 64-bit integer, -9223372036854775808 to "
      "9223372036854775807)"}},
    {"digits past the range, then more",
     "2 2 3",
     "2",
     "10",
     "",
     "99999999999999999999x",
     "3",
     "",
     {"N: '99999999999999999999x'" + not_integer}},
    {"signs", "+2 2 3", "2", " +10 ", "-0", "+20", "3", "", {}},
    {"sign after sign", "2 2 3", "2", "+-10", "", "", "", "", {"r: '+-10'" + not_integer}},
    {"M empty",
     "2 2 3",
     "2",
     "10",
     "",
     "20",
     "",
     "",
     {"M: N is given but M is empty: give both or neither"}},
    {"d unreadable, the rest still checked",
     "2 2 3",
     "2",
     "0",
     "two",
     "",
     "",
     "",
     {"r: 0 is below 1 (r, the rearrangements, is at least 1)", "d: 'two'" + not_integer}},
    {"d above the pair capacity",
     "2 2 3",
     "2",
     "10",
     "2",
     "",
     "",
     "",
     {"d: n + d = 5 exceeds the pair capacity 4 (each count div 2, summed)"}},
    {"method unknown, r not asked for",
     "2 2 3",
     "2",
     "",
     "",
     "",
     "",
     "guess",
     {"method: 'guess' is not auto, estimate, exact or closed"}},
    {"method unknown, r still checked",
     "2 2 3",
     "2",
     "0",
     "",
     "",
     "",
     "guess",
     {"r: 0 is below 1 (r, the rearrangements, is at least 1)",
      "method: 'guess' is not auto, estimate, exact or closed"}},
    {"auto takes no r where it counts", "2 2 3", "2", "", "", "", "", "auto", {}},
    {"estimate needs r",
     "2 2 3",
     "2",
     "",
     "",
     "",
     "",
     "estimate",
     {"r: empty, but method estimate needs r >= 1"}},
    {"closed draws nothing",
     "2 2",
     "",
     "10",
     "",
     "",
     "",
     "closed",
     {"r: given, but method closed draws no rearrangements"}},
};

TEST(RowRequest, FaultsOfOneRow) {
    for (const Case& c : cases) {
        // Made anew for each case, so no text of the case before can leak into this one.
        RowTexts texts;
        texts[index_of(RowField::chiastic)] = c.chiastic;
        texts[index_of(RowField::nonchiastic)] = c.nonchiastic;
        texts[index_of(RowField::r)] = c.r;
        texts[index_of(RowField::d)] = c.d;
        texts[index_of(RowField::N)] = c.N;
        texts[index_of(RowField::M)] = c.M;
        texts[index_of(RowField::method)] = c.method;
        // Default settings: what is found wrong comes from the row's texts alone.
        const CheckedRow checked = check_row(texts, Request{});
        std::vector<std::string> faults;
        for (const RowFault& fault : checked.faults) {
            // Field and sentence are joined into one string so that a whole row's faults compare
            // as plain vectors, and a failure prints them readably.
            faults.push_back(std::string(fault.field) + ": " + fault.sentence);
        }
        // The vectors must agree in length and order too, so an extra fault, a repeated one or a
        // changed order fails. In the table the order is that of the fields: chiastic,
        // nonchiastic, r, d, N, M, method. A mismatch does not stop the loop; the name tells which
        // case it was.
        EXPECT_EQ(faults, c.faults) << c.name;
    }
}

// Every field read into the request, the settings kept, a missing column
// absent; the label kept byte for byte.
TEST(RowRequest, FieldsIntoTheRequest) {
    // Settings that no column of the row can set. They must come through read_row unchanged,
    // beside the values read from the texts.
    Request settings;
    settings.seed = 7;
    settings.threads = 3;
    settings.confidence = 0.9;
    settings.exact_limit = 1000;
    settings.depth_distribution = true;
    RowTexts texts;
    // The spaces at both ends and the two-byte letter are there to show that a label is neither
    // trimmed nor rewritten, unlike the number fields.
    texts[index_of(RowField::label)] = " Genesis 1, \xC3\xA9 ";
    // A leading tab, a double space and a trailing space: runs of blanks separate counts and must
    // not yield empty ones.
    texts[index_of(RowField::chiastic)] = "\t2 2  3 ";
    texts[index_of(RowField::nonchiastic)] = "2";
    texts[index_of(RowField::r)] = "10000";
    texts[index_of(RowField::d)] = "1";
    texts[index_of(RowField::N)] = "20";
    texts[index_of(RowField::M)] = "3";
    const RowRequest row = read_row(texts, settings);
    EXPECT_TRUE(row.faults.empty());
    EXPECT_EQ(row.label, " Genesis 1, \xC3\xA9 ");
    const Request& request = row.request;
    // The outer parentheses keep the macro from taking the commas inside the braces as separators
    // of its own arguments.
    EXPECT_EQ(request.chiastic, (std::vector<std::int64_t>{2, 2, 3}));
    EXPECT_EQ(request.nonchiastic, (std::vector<std::int64_t>{2}));
    EXPECT_EQ(request.r, 10000);
    EXPECT_EQ(request.d, 1);
    EXPECT_EQ(request.N, 20);
    EXPECT_EQ(request.M, 3);
    EXPECT_EQ(request.method, Method::estimate);  // r given
    EXPECT_EQ(request.seed, 7);
    EXPECT_EQ(request.threads, 3);
    EXPECT_EQ(request.confidence, 0.9);
    EXPECT_EQ(request.exact_limit, 1000U);
    EXPECT_TRUE(request.depth_distribution);

    // Only the chiastic counts are set; the other fields keep the empty text they start with,
    // which is how a missing column looks.
    RowTexts bare;
    bare[index_of(RowField::chiastic)] = "2 2";
    const RowRequest simple = read_row(bare, Request{});
    // Absent r, N and M stay without a value instead of becoming 0, whereas an absent d is simply
    // 0.
    EXPECT_FALSE(simple.request.r.has_value());
    EXPECT_FALSE(simple.request.N.has_value());
    EXPECT_EQ(simple.request.d, 0);
    EXPECT_EQ(simple.request.method, Method::automatic);  // no r: the closed form here
    // Reading leaves the method automatic; it is check that settles on one, and reports it in its
    // facts without the request being changed.
    EXPECT_EQ(check(simple.request).facts.method, Method::closed);
}

TEST(RowRequest, MethodsByTheirNames) {
    for (const Method method :
         {Method::automatic, Method::estimate, Method::exact, Method::closed}) {
        RowTexts texts;
        // A blank before the name and a tab after it must be ignored. Since an empty method
        // without r also reads as automatic, it is the other three names that prove the text is
        // used. The faults are not looked at here, as the row has no counts.
        std::string name = " ";
        name += method_name(method);
        name += '\t';
        texts[index_of(RowField::method)] = name;
        EXPECT_EQ(read_row(texts, Request{}).request.method, method) << name;
    }
}

TEST(RowRequest, LabelMustBeUtf8) {
    RowTexts texts;
    texts[index_of(RowField::label)] = "ok \xC3\xA9 then \xFF";
    // Readable counts, so that the label is the one thing left to fault.
    texts[index_of(RowField::chiastic)] = "2 2";
    const CheckedRow checked = check_row(texts, Request{});
    // An assertion that ends the test, because the lines below index the first fault.
    ASSERT_EQ(checked.faults.size(), 1U);
    EXPECT_EQ(checked.faults[0].field, "label");
    // The place is counted in bytes from 1. The accented letter takes bytes 4 and 5, so the bad
    // byte is the 12th although it stands where the 11th character would.
    EXPECT_EQ(checked.faults[0].sentence, "not valid UTF-8 (byte 12)");
}

}  // namespace
}  // namespace chiasm::fields
