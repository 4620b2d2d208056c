/*
 * Pins how many terminal columns display_width gives a text, and how cut_to_columns shortens one
 * to a limit. Two tables hold the expected widths and cuts; the last test runs the width table
 * through a range of limits, so a text added there is tried for cutting as well. A base with its
 * marks, or a joined sequence, counts as one cluster and is kept or dropped whole, and the
 * ellipsis of a shortened text takes up one of the columns.
 */
#include "batch/display_width.h"

#include <gtest/gtest.h>

#include <string>

namespace chiasm::batch {
namespace {

// Columns as a terminal that draws whole grapheme clusters shows them.
struct Width {
    const char* name;
    std::string text;
    std::size_t columns;
};

// Widths add up by cluster, not by code point or byte: "mixed" is 8 for "Gen 1:1 ", 6 Hebrew
// letters, a space, 4 for two CJK characters, a space and 2 for the family, 22 in all. A byte that
// is not UTF-8 still takes a column.
const Width widths[] = {
    {"empty", "", 0},
    {"ASCII", "Genesis 1", 9},
    // bereshit: six letters under dagesh, sheva, tsere, shin dot and hiriq.
    {"Hebrew with points", "\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u05D9\u05EA", 6},
    {"Hebrew with cantillation",
     "\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u0596\u05D9\u05EA", 6},
    {"Hebrew maqaf takes a column", "\u05DB\u05BC\u05B8\u05DC\u05BE", 3},
    {"Greek precomposed", "\u1F00\u03C1\u03C7\u1FC7", 4},
    {"Greek combining", "\u03B1\u0313\u03C1\u03C7\u03B7\u0342\u0345", 4},
    {"Greek tonos precomposed and combining",
     "\u03BB\u03CC\u03B3\u03BF\u03C2 \u03BB\u03BF\u0301\u03B3\u03BF\u03C2", 11},
    {"CJK", "\u592A\u521D\u6709\u9053", 8},
    {"fullwidth Latin", "\uFF21\uFF22", 4},
    {"CJK with an ideographic variation selector", "\u845B\U000E0100", 2},
    {"Hangul syllables", "\uD0DC\uCD08\uC5D0", 6},
    {"Hangul conjoining jamo", "\u1110\u1162\u110E\u1169", 4},
    {"emoji", "\U0001F4DC", 2},
    {"ZWJ family", "\U0001F468\u200D\U0001F469\u200D\U0001F467", 2},
    {"flag", "\U0001F1EE\U0001F1F1", 2},
    {"two flags", "\U0001F1EE\U0001F1F1\U0001F1EC\U0001F1F7", 4},
    {"skin tone", "\U0001F44D\U0001F3FD", 2},
    {"emoji presentation of a narrow symbol", "\u2764\uFE0F", 2},
    {"the narrow symbol alone", "\u2764", 1},
    {"keycap, an ASCII base with its marks", "#\uFE0F\u20E3", 2},
    {"ASCII with a combining accent", "Gene\u0300se", 6},
    {"ZWJ and ZWNJ", "a\u200Db\u200Cc", 3},
    {"zero width space", "a\u200Bb", 2},
    {"dash and ellipsis", "\u2014\u2026", 2},
    {"mixed",
     "Gen 1:1 \u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u05D9\u05EA \u592A\u521D "
     "\U0001F468\u200D\U0001F469\u200D\U0001F467",
     22},
    {"a byte of no character", "a\xFF", 2},
};

TEST(DisplayWidth, CountsColumnsAsATerminalShowsThem) {
    for (const Width& w : widths) {
        EXPECT_EQ(display_width(w.text), w.columns) << w.name;
    }
}

// Defined before cuts, whose initialisers use it: within one source file such objects are
// initialised in the order of their definitions.
const std::string ellipsis = "\u2026";

struct Cut {
    const char* name;
    std::string text;
    std::size_t columns;
    std::string cut;
};

// Where a text does not fit whole, the ellipsis leaves one column less for it. CJK at 6 columns
// has 5 left: two characters take 4 and a third would need 6, so the cut is 5 wide. "a" with two
// flags at 3 has 2 left, too few for "a" and a flag.
const Cut cuts[] = {
    {"fits exactly", "abcde", 5, "abcde"},
    {"one past", "abcdef", 5, "abcd" + ellipsis},
    {"the ellipsis alone", "abc", 1, ellipsis},
    {"Hebrew, letters with their points",
     "\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u05D9\u05EA", 5,
     "\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4" + ellipsis},
    {"Hebrew that fits", "\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u05D9\u05EA", 6,
     "\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u05D9\u05EA"},
    {"Greek, the accent kept", "\u03BB\u03BF\u0301\u03B3\u03BF\u03C2", 3,
     "\u03BB\u03BF\u0301" + ellipsis},
    {"CJK, room for one more", "\u592A\u521D\u6709\u9053", 7, "\u592A\u521D\u6709" + ellipsis},
    {"CJK, never half a character", "\u592A\u521D\u6709\u9053", 6, "\u592A\u521D" + ellipsis},
    {"Hangul jamo, a syllable whole", "\u1110\u1162\u110E\u1169", 3, "\u1110\u1162" + ellipsis},
    {"ZWJ family whole or not at all", "a\U0001F468\u200D\U0001F469\u200D\U0001F467b", 3,
     "a" + ellipsis},
    {"ZWJ family that fits", "a\U0001F468\u200D\U0001F469\u200D\U0001F467b", 4,
     "a\U0001F468\u200D\U0001F469\u200D\U0001F467b"},
    {"never half a flag", "a\U0001F1EE\U0001F1F1\U0001F1EC\U0001F1F7", 3, "a" + ellipsis},
    {"a flag whole", "a\U0001F1EE\U0001F1F1\U0001F1EC\U0001F1F7", 4,
     "a\U0001F1EE\U0001F1F1" + ellipsis},
    {"keycap whole", "a#\uFE0F\u20E3b", 3, "a" + ellipsis},
    {"skin tone kept", "\U0001F44D\U0001F3FD\U0001F44D\U0001F3FD", 3,
     "\U0001F44D\U0001F3FD" + ellipsis},
};

TEST(DisplayWidth, CutsBetweenClustersWithAnEllipsis) {
    for (const Cut& c : cuts) {
        EXPECT_EQ(cut_to_columns(c.text, c.columns), c.cut) << c.name;
    }
}

// The table's label limit: 24 wide characters fit in 48 columns, 25 are
// cut to 23 and the ellipsis, a column short rather than half a character.
TEST(DisplayWidth, CutsWideTextAtTheLabelLimit) {
    const std::string character = "\u4E2D";
    std::string wide;
    for (int i = 0; i < 25; ++i) {
        wide += character;
    }
    // substr counts bytes, hence the characters times the bytes of one.
    const std::string fits = wide.substr(0, 24 * character.size());
    EXPECT_EQ(cut_to_columns(fits, 48), fits);
    EXPECT_EQ(cut_to_columns(wide, 48), wide.substr(0, 23 * character.size()) + ellipsis);
    EXPECT_EQ(display_width(cut_to_columns(wide, 48)), 47U);
    // Narrow text fills the limit exactly: 47 letters and the ellipsis.
    EXPECT_EQ(display_width(cut_to_columns(std::string(1000, 'x'), 48)), 48U);
}

// Every text of the width table at every limit: kept whole where it fits,
// otherwise within the limit and at most one column short of it.
TEST(DisplayWidth, EveryCutFitsItsColumns) {
    for (const Width& w : widths) {
        // From 1, the least that holds the ellipsis, to one past the width, so that the exact fit
        // and a spare column are both tried: "CJK", 8 wide, is cut at 1 to 7 and whole at 8 and 9.
        for (std::size_t columns = 1; columns <= w.columns + 1; ++columns) {
            const std::string cut = cut_to_columns(w.text, columns);
            if (w.columns <= columns) {
                EXPECT_EQ(cut, w.text) << w.name << " in " << columns;
            } else {
                EXPECT_LE(display_width(cut), columns) << w.name << " in " << columns;
                // No cluster in the table is wider than two columns, so the first that does not
                // fit leaves at most one column free.
                EXPECT_GE(display_width(cut) + 1, columns) << w.name << " in " << columns;
                EXPECT_EQ(cut.substr(cut.size() - ellipsis.size()), ellipsis) << w.name;
            }
        }
    }
}

}  // namespace
}  // namespace chiasm::batch
