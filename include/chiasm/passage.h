// A passage as the scholar holds it: an outline of labels such as
// "A B C X C′ B′ A′". Read into its elements and their counts, with the
// deepest mirrored structure the passage itself holds, found by the same
// search and rules as the estimate's; the counts then go into a
// calculation as any counts do.
//
// Nothing here writes, reads a file or throws but std::bad_alloc: a bad
// passage comes back as faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chiasm/calculation.h"

namespace chiasm {

// The most labels a passage may hold, the labels that appear once among
// them; after those are dropped the counts' own limits apply (at most
// max_elements elements, max_occurrences occurrences).
inline constexpr std::size_t max_passage_labels = 2000;
// The most bytes of a passage's text.
inline constexpr std::size_t max_passage_bytes = 1 << 20;

struct PassageRequest {
    // Labels separated by blanks (space, tab, line ends) or commas. A label
    // is any run of other characters; its trailing prime marks (′ ″ ‴ ' ’ ׳ ״,
    // in any number) fold into it, so that B′ and B are one element. Must
    // be UTF-8.
    std::string text;
    // Empty: the passage's own deepest structure is the target, its
    // elements the chiastic ones. Else the chiastic elements by their
    // labels, outermost first (primes folded as in the text), each named
    // once and at most max_elements of them; the passage must hold them in
    // that mirrored order.
    std::vector<std::string> chiastic_labels;
    // 0: each level of the structure a different element. Above 0: a level
    // may repeat an element (the duplicate-level rule), and d must be the
    // found structure's levels less its elements. With chiastic_labels, d
    // must be 0.
    std::int64_t d = 0;
};

// The parts of a passage request a fault can lie in.
enum class PassageField { text, chiastic_labels, d };

// "passage", "chiastic_labels", "d".
std::string_view passage_field_name(PassageField field);

// One thing wrong: where, and a sentence naming the label, position or
// limit at fault, without the field's name in front.
struct PassageFault {
    PassageField field;
    std::string sentence;
};

// One level of a mirrored structure: its element's label and the two
// positions in the passage (1-based, counting every label, those dropped
// too), left < right.
struct StructureLevel {
    std::string label;
    std::int32_t left = 0;
    std::int32_t right = 0;
};

struct PassageElement {
    std::string label;                    // primes folded
    std::vector<std::int32_t> positions;  // 1-based, in passage order; count = positions.size()
};

struct Passage {
    std::vector<PassageFault> faults;  // empty: everything below is filled; else all is empty
    std::vector<std::string> labels;   // every label in passage order, primes folded
    bool named = false;                // the chiastic elements were named, not found
    // The target structure, outermost first: the passage's own deepest
    // (the first the search finds among equally deep ones), or that of the
    // named labels.
    std::vector<StructureLevel> structure;
    std::vector<PassageElement> chiastic;     // the structure's elements, outermost first
    std::vector<PassageElement> nonchiastic;  // every other repeated label, by first appearance
    std::vector<std::string> dropped;         // labels that appear once, in passage order
    std::int64_t d = 0;                       // levels of the structure less its elements
};

// The passage read, its structure found or checked, and every fault.
Passage read_passage(const PassageRequest& request);

// The labels of a list (the chiastic labels a user names), split as a
// passage's are, by blanks (space, tab, CR, LF) or commas, as written:
// read_passage folds their primes.
std::vector<std::string> split_labels(std::string_view text);

// "A 1-7; B 2-6; C 3-5": the structure's levels, outermost first.
std::string structure_text(const std::vector<StructureLevel>& structure);

// The passage's counts and d in a request (its other fields untouched), so
// that it is computed as the counts row it stands for. Needs a passage
// without faults.
void describe(const Passage& passage, Request& request);

}  // namespace chiasm
