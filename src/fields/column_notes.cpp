/*
 * Looks up a one-line explanation for a result column by its name. The table is fixed at compile
 * time and searched from the top, so a lookup allocates nothing and changes no state. A name
 * without an entry gives an empty view, not an error.
 */
#include "fields/column_notes.h"

#include <utility>

namespace chiasm::fields {

namespace {

// Column name first, note second. Names must stay unique, because the search stops at the first
// match and a second entry would never be found. A note split over two lines is one string: the
// literals are joined as they stand, so the blank before the break keeps the words apart.
constexpr std::pair<std::string_view, std::string_view> notes[] = {
    {"label", "your label for the chiasm, for your notes"},
    {"chiastic", "how often each chiastic element occurs"},
    {"nonchiastic", "how often each other repeated element occurs (may be empty)"},
    {"d", "the duplicate levels: levels an element may supply beyond its first"},
    {"N", "the chiastic opportunities of P (empty without P)"},
    {"M", "how many of them are chiastic (empty without P)"},
    {"method",
     "how L was found: estimate, exact (every distinct arrangement counted) or closed "
     "(the closed form of a simple chiasm)"},
    {"passage", "the passage's outline of labels"},
    {"chiastic_labels", "the chiastic labels named, outermost first"},
    {"passage_depth", "the levels of the passage's structure"},
    {"structure", "each level's label and its two positions in the passage, outermost first"},
    {"dropped", "the labels that occur once, dropped from the counts"},
    {"structure_from", "passage (its own deepest structure) or labels (those named)"},
    {"s", "all occurrences of all elements"},
    {"target", "the levels a structure must reach: n + d"},
    {"K", "the rearrangements (exact: arrangements) that reached the target; empty in closed form"},
    {"r", "all rearrangements drawn (exact: all distinct arrangements); empty in closed form"},
    {"L", "the reordering likelihood: the chance that a random rearrangement reaches the target"},
    {"L_margin", "L's margin of error, the square root of K over r"},
    {"L_exact", "L as a fraction, where counted exactly"},
    {"L_low", "the low end of L's Clopper-Pearson interval at the confidence"},
    {"L_high", "the high end of L's Clopper-Pearson interval"},
    {"P", "the chiastic likelihood: the chance that at least M of N opportunities are chiastic"},
    {"P_margin", "P's margin of error, from L's"},
    {"P_low", "P at the low end of L's interval"},
    {"P_high", "P at the high end of L's interval"},
    {"H",
     "the depth distribution: how many rearrangements had their deepest structure at 1, 2, 3 ... "
     "levels"},
    {"p_value", "(K + 1) / (r + 1) for an estimate, which is never 0; else L"},
    {"status", "ok, or what is wrong with the row"},
    {"seed", "the seed of the random generator"},
    {"confidence", "the confidence of the intervals"},
    {"version", "the version of the program that computed the row"},
    {"seconds", "the seconds the row took"},
    {"p_adjusted", "the p-value adjusted over the table (Holm or Benjamini-Hochberg)"},
};

}  // namespace

// The comparison is exact and case-sensitive: "M" has a note, "m" has none. The returned view
// points into a string literal, so it stays valid for the whole run, whatever happens to the name
// passed in.
std::string_view column_note(std::string_view name) {
    for (const auto& [column, note] : notes) {
        if (column == name) {
            return note;
        }
    }
    // Every note in the table has text, so an empty result can only mean an unknown name. Its
    // data() is null, so check for empty before using the pointer.
    return {};
}

}  // namespace chiasm::fields
