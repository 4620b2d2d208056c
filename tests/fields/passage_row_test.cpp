// A row described by a passage: which rows are, the faults of a passage
// beside counts or of labels without one, the passage's own faults under
// its columns and in their place among the others, nothing said of counts
// or d that a faulty passage never gave, and a passage read into the counts
// and d it stands for.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fields/passage_columns.h"
#include "fields/row_request.h"

namespace chiasm::fields {
namespace {

using Column = std::optional<std::string>;

struct Case {
    const char* name;
    // For the four optional columns, no value means that the table lacks the column, while "" is a
    // column with an empty cell. The two can give different faults: an empty passage yields
    // "passage: no labels" without a chiastic column, but "chiastic: no counts" with one.
    Column chiastic;
    Column nonchiastic;
    Column passage;
    Column labels;
    std::string r;
    std::string d;
    // In the order `check_row` must report them; an empty list means that the row is accepted.
    std::vector<std::string> faults;  // "field: sentence"
};

// Ends the sentence on a passage given beside counts. The passage's own counts stand before it
// when the given ones could be read ("not its own, 2" for "A A"); for "2 x" the sentence leaves
// them out and the unreadable count has a fault of its own.
const std::string beside = " (a row is described by its counts or by a passage, not both)";
const std::string no_passage =
    "chiastic_labels: named, but the row has no passage (they name elements of its passage)";
const std::string no_repeat =
    "passage: no label appears twice, so the passage has no element to mirror";

// Counts beside a passage are accepted when they equal what the passage gives: "A B B A X X" has A
// and B twice each in the structure and X twice outside it, hence "2 2" and "2". In "A A A A" the
// one element A fills two levels, 1-4 and 2-3, so its d is 2 - 1 = 1 and a given 2 is refused.
const Case fault_cases[] = {
    {"a passage alone",
     "",
     "",
     "A B C X C\xE2\x80\xB2 B\xE2\x80\xB2 A\xE2\x80\xB2",
     "",
     "10",
     "",
     {}},
    {"beside chiastic counts",
     "2 2",
     "",
     "A A",
     "",
     "10",
     "",
     {"passage: given beside counts in chiastic that are not its own, 2" + beside}},
    // A result table read back has them: the passage's own are no fault.
    {"beside its own counts", "2", "", "A A", "", "10", "", {}},
    {"beside its own counts of both kinds", "2 2", "2", "A B B A X X", "", "10", "", {}},
    {"beside nonchiastic counts",
     "",
     "2",
     "A A",
     "",
     "10",
     "",
     {"passage: given beside counts in nonchiastic that are not its own, 2" + beside}},
    {"beside both counts",
     "2 2",
     "3",
     "A A",
     "",
     "10",
     "",
     {"passage: given beside counts in chiastic and nonchiastic that are not its own, 2" + beside}},
    {"beside unreadable counts",
     "2 x",
     "",
     "A A",
     "",
     "10",
     "",
     {"chiastic: 'x' is not an integer (an optional sign and digits)",
      "passage: given beside counts in chiastic" + beside}},
    {"blank counts are none", " \t", "\t", "A A", "", "10", "", {}},
    {"an empty passage beside counts: a counts row", "2 2", "", "", "", "10", "", {}},
    {"a blank passage beside counts: a counts row", "2 2", "", " \t ", "", "10", "", {}},
    {"both empty: a counts row without counts",
     "",
     "",
     "",
     "",
     "10",
     "",
     {"chiastic: no counts (n, the number of chiastic elements, is at least 1)"}},
    {"an empty passage where no chiastic column is",
     std::nullopt,
     std::nullopt,
     "",
     std::nullopt,
     "10",
     "",
     {"passage: no labels"}},
    {"labels without a passage", "2 2", "", "", "A", "10", "", {no_passage}},
    {"labels where no passage column is", "2 2", "", std::nullopt, "A", "10", "", {no_passage}},
    {"blank labels without a passage", "2 2", "", "", " \t", "10", "", {}},
    // A faulty passage gave no counts and checked its own d: the API's
    // sentences on absent counts and on d are not said.
    {"a faulty passage and a negative d",
     std::nullopt,
     std::nullopt,
     "A B C",
     std::nullopt,
     "10",
     "-1",
     {no_repeat, "d: -1 is negative"}},
    {"a faulty passage, r still checked",
     "",
     "",
     "A B",
     "",
     "0",
     "",
     {no_repeat, "r: 0 is below 1 (r, the rearrangements, is at least 1)"}},
    // Told where the counts stand, before r.
    {"an unreadable r after the passage's fault",
     "",
     "",
     "A B",
     "",
     "x",
     "",
     {no_repeat, "r: 'x' is not an integer (an optional sign and digits)"}},
    {"d against the passage's own",
     "",
     "",
     "A A A A",
     "",
     "10",
     "2",
     {"d: the passage's deepest structure with repeated elements has 2 levels of 1 elements, so "
      "d is 1, not 2"}},
    {"d with named labels",
     "",
     "",
     "A B B A",
     "A B",
     "10",
     "1",
     {"d: 1 is not 0: named chiastic labels give each level an element of its own"}},
    {"a named label absent",
     "",
     "",
     "A B B A",
     "A Z",
     "10",
     "",
     {"chiastic_labels: 'Z' is not in the passage"}},
    {"a passage read, the API checks the rest",
     "",
     "",
     "A B B A",
     "",
     "0",
     "",
     {"r: 0 is below 1 (r, the rearrangements, is at least 1)"}},
};

TEST(PassageRow, Faults) {
    for (const Case& c : fault_cases) {
        RowTexts texts;
        PassageTexts passage;
        // An absent column leaves its entry untouched. Assigning "" instead would turn it into an
        // empty cell and change which faults are expected.
        if (c.chiastic) {
            texts[index_of(RowField::chiastic)] = *c.chiastic;
        }
        if (c.nonchiastic) {
            texts[index_of(RowField::nonchiastic)] = *c.nonchiastic;
        }
        if (c.passage) {
            passage[index_of(PassageColumn::passage)] = *c.passage;
        }
        if (c.labels) {
            passage[index_of(PassageColumn::chiastic_labels)] = *c.labels;
        }
        texts[index_of(RowField::r)] = c.r;
        texts[index_of(RowField::d)] = c.d;
        const CheckedRow checked = check_row(texts, passage, Request{});
        std::vector<std::string> faults;
        for (const RowFault& fault : checked.faults) {
            faults.push_back(std::string(fault.field) + ": " + fault.sentence);
        }
        // Vector equality checks the order as well as the sentences, so a passage's fault must
        // come before that of r.
        EXPECT_EQ(faults, c.faults) << c.name;
    }
}

struct Read {
    const char* name;
    std::string passage;
    std::string labels;
    // The cell as typed, while `read_d` is the number expected from it: a blank cell gives 0 in
    // these rows.
    std::string d;
    std::vector<std::int64_t> chiastic;
    std::vector<std::int64_t> nonchiastic;
    std::int64_t read_d;
    std::string structure;
    // Labels that went into neither list of counts, such as a centre X that appears once.
    std::vector<std::string> dropped;
    bool named;
};

// Positions in a structure count labels from 1. In "A B B A N N N", A stands at 1 and 4 and B at 2
// and 3, which gives chiastic 2, 2, and the three N outside give nonchiastic 3. In "A B C B A C"
// only A and B are named, so C, found at 3 and 6, is counted as nonchiastic 2. In the first row a
// label with a prime mark pairs with the plain one, so A, B and C count two each.
const Read reads[] = {
    {"a centre dropped",
     "A B C X C\xE2\x80\xB2 B\xE2\x80\xB2 A\xE2\x80\xB2",
     "",
     "",
     {2, 2, 2},
     {},
     0,
     "A 1-7; B 2-6; C 3-5",
     {"X"},
     false},
    {"a repeated label outside",
     "A B B A N N N",
     "",
     "",
     {2, 2},
     {3},
     0,
     "A 1-4; B 2-3",
     {},
     false},
    {"named, by commas and line ends",
     "A B C B A C",
     "A,\nB",
     "",
     {2, 2},
     {2},
     0,
     "A 1-5; B 2-4",
     {},
     true},
    {"a level repeated", "A A A A Y", "", "1", {4}, {}, 1, "A 1-4; A 2-3", {"Y"}, false},
};

TEST(PassageRow, ReadIntoTheCountsItStandsFor) {
    for (const Read& c : reads) {
        RowTexts texts;
        // Present but blank, so the row also shows that an empty chiastic cell does not keep the
        // passage from being used.
        texts[index_of(RowField::chiastic)] = "";
        texts[index_of(RowField::r)] = "10";
        texts[index_of(RowField::d)] = c.d;
        PassageTexts passage;
        passage[index_of(PassageColumn::passage)] = c.passage;
        passage[index_of(PassageColumn::chiastic_labels)] = c.labels;
        const CheckedRow checked = check_row(texts, passage, Request{});
        EXPECT_TRUE(checked.faults.empty()) << c.name;
        // Refers into `checked`, which lives until the end of this pass of the loop.
        const RowRequest& row = checked.row;
        EXPECT_TRUE(row.from_passage) << c.name;
        EXPECT_EQ(row.request.chiastic, c.chiastic) << c.name;
        EXPECT_EQ(row.request.nonchiastic, c.nonchiastic) << c.name;
        EXPECT_EQ(row.request.d, c.read_d) << c.name;
        // Asserted because the lines below dereference the optional. A failure here leaves the
        // whole test, so later rows are not tried.
        ASSERT_TRUE(row.passage.has_value()) << c.name;
        EXPECT_EQ(structure_text(row.passage->structure), c.structure) << c.name;
        EXPECT_EQ(row.passage->dropped, c.dropped) << c.name;
        EXPECT_EQ(row.passage->named, c.named) << c.name;
        // Tells where the structure came from: "labels" when the row named its chiastic labels,
        // "passage" when they were found from the passage alone.
        EXPECT_EQ(structure_from(*row.passage), c.named ? "labels" : "passage") << c.name;
    }
}

// A counts row keeps no passage, also in a table with a passage column.
TEST(PassageRow, CountsRowHasNone) {
    RowTexts texts;
    // r and d are left unset, and the row must still pass without a fault: unlike a value below 1,
    // an absent r is not refused.
    texts[index_of(RowField::chiastic)] = "2 2";
    PassageTexts passage;
    passage[index_of(PassageColumn::passage)] = "";
    const CheckedRow checked = check_row(texts, passage, Request{});
    EXPECT_TRUE(checked.faults.empty());
    EXPECT_FALSE(checked.row.from_passage);
    // `from_passage` and the optional have to agree: a counts row has the flag off and nothing
    // stored.
    EXPECT_FALSE(checked.row.passage.has_value());
    EXPECT_EQ(checked.row.request.chiastic, (std::vector<std::int64_t>{2, 2}));
}

TEST(PassageColumns, NamesAndLabels) {
    EXPECT_EQ(passage_column_name(PassageColumn::passage), "passage");
    EXPECT_EQ(passage_column_name(PassageColumn::chiastic_labels), "chiastic_labels");
    EXPECT_EQ(passage_column_named("passage"), PassageColumn::passage);
    EXPECT_EQ(passage_column_named("chiastic_labels"), PassageColumn::chiastic_labels);
    // A counts column is not a passage column, and although "chiastic" begins "chiastic_labels",
    // the lookup must match whole names.
    EXPECT_FALSE(passage_column_named("chiastic").has_value());
}

}  // namespace
}  // namespace chiasm::fields
