// Every fault of a passage once, each limit accepted at its boundary and
// refused one past it.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chiasm/passage.h"

namespace chiasm {
namespace {

// Writes one line per fault in the order the passage lists them, so a single string comparison
// checks the number of faults, their order, their fields and their wording. A passage without
// faults gives an empty string.
std::string faults_of(const Passage& passage) {
    std::string text;
    for (const PassageFault& fault : passage.faults) {
        text += std::string(passage_field_name(fault.field)) + ": " + fault.sentence + "\n";
    }
    return text;
}

// With the defaults no label is named and d is 0, so most limit tests need to pass only a text.
Passage read(std::string text, std::vector<std::string> names = {}, std::int64_t d = 0) {
    return read_passage(PassageRequest{std::move(text), std::move(names), d});
}

// One request with the exact faults it must give. The name is used twice, by PrintTo and for the
// generated test name, so two names must still differ once their punctuation and blanks have
// become underscores.
struct FaultCase {
    const char* name;
    std::string text;
    std::vector<std::string> chiastic_labels;
    std::int64_t d;
    std::string faults;  // "field: sentence\n" each
};

// Named by the case in test listings, not by its bytes.
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

// A row a case, the faults on the second line.
// clang-format off
const FaultCase fault_cases[] = {
    {"empty", "", {}, 0,
     "passage: no labels\n"},
    {"only separators", " ,\t\r\n,", {}, 0,
     "passage: no labels\n"},
    {"only singles", "A B C", {}, 0,
     "passage: no label appears twice, so the passage has no element to mirror\n"},
    {"only primes", "A ′′ A '", {}, 0,
     "passage: label 2, '′′', is only prime marks\npassage: label 4, ''', is only prime marks\n"},
    {"invalid UTF-8", "A B\xFF B A", {}, 0,
     "passage: byte 4, in label 2, is not well-formed UTF-8\n"},
    {"invalid UTF-8 first", "\xC0\xAF A A", {}, 0,
     "passage: byte 1, in label 1, is not well-formed UTF-8\n"},
    {"cut sequence at the end", "A A \xE2\x80", {}, 0,
     "passage: byte 5, in label 3, is not well-formed UTF-8\n"},
    {"named absent", "A B B A", {"A", "C"}, 0,
     "chiastic_labels: 'C' is not in the passage\n"},
    {"named once", "A B X B A", {"X"}, 0,
     "chiastic_labels: 'X' appears once, at position 3 (a chiastic element appears at least "
     "twice)\n"},
    {"named twice", "A B B A", {"A", "B", "A′"}, 0,
     "chiastic_labels: 'A' is named twice, as chiastic labels 1 and 3\n"},
    {"named empty and primes", "A B B A", {"", "''"}, 0,
     "chiastic_labels: chiastic label 1 is empty\n"
     "chiastic_labels: chiastic label 2, '''', is only prime marks\n"},
    {"named not UTF-8", "A B B A", {"A", "B\xFF"}, 0,
     "chiastic_labels: chiastic label 2 is not well-formed UTF-8 at byte 2\n"},
    {"named not mirrored", "A B C X C′ B′ A′", {"C", "A"}, 0,
     "chiastic_labels: the passage does not hold these labels in mirrored order, outermost "
     "first; the deepest structure they form is A 1-7; C 3-5\n"},
    {"named crossing", "A B A B", {"A", "B"}, 0,
     "chiastic_labels: the passage does not hold these labels in mirrored order, outermost "
     "first; the deepest structure they form is A 1-3\n"},
    {"named with d", "A B B A", {"A"}, 1,
     "d: 1 is not 0: named chiastic labels give each level an element of its own\n"},
    {"d negative", "A B B A", {}, -1,
     "d: -1 is negative\n"},
    {"d negative with named", "A B B A", {"A"}, -3,
     "d: -3 is negative\n"},
    {"d mismatch", "A B C A B B A C B A", {}, 1,
     "d: the passage's deepest structure with repeated elements has 5 levels of 3 elements, so d "
     "is 2, not 1\n"},
    {"d where no element repeats a level", "A B C C B A", {}, 1,
     "d: the passage's deepest structure with repeated elements has 3 levels of 3 elements, so d "
     "is 0, not 1\n"},
    // Faults of each field together.
    {"text and d", "", {}, -1,
     "passage: no labels\nd: -1 is negative\n"},
};
// clang-format on

class PassageFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PassageFaults, NameWhatIsWrong) {
    const FaultCase& c = GetParam();
    const Passage passage = read(c.text, c.chiastic_labels, c.d);
    // The full text is compared, so a case also fails when a second fault is reported beside the
    // expected one.
    EXPECT_EQ(faults_of(passage), c.faults);
    // A refused passage holds nothing else.
    EXPECT_TRUE(passage.labels.empty());
    EXPECT_TRUE(passage.structure.empty());
    EXPECT_TRUE(passage.chiastic.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PassageFaults, ::testing::ValuesIn(fault_cases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             // gtest accepts only letters, digits and underscores in a
                             // parameterised test's name, so other characters are replaced:
                             // "invalid UTF-8" becomes "invalid_UTF_8".
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 // The cast matters because std::isalnum is undefined for a
                                 // negative char value.
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) != 0 ? ch : '_';
                             }
                             return name;
                         });

// ------------------------------------------------------------ limits

// "A A" and then singles up to `labels` labels in all.
std::string two_and_singles(std::size_t labels) {
    std::string text = "A A";
    // Counting starts at 2 because "A A" already holds two labels: labels = 4 gives "A A s2 s3".
    // The singles all differ, so none of them becomes a repeated element and meets another limit
    // first.
    for (std::size_t i = 2; i < labels; ++i) {
        text += " s" + std::to_string(i);
    }
    return text;
}

TEST(PassageLimits, LabelsAtTheLimitAndOnePast) {
    const Passage at = read(two_and_singles(max_passage_labels));
    EXPECT_TRUE(at.faults.empty()) << faults_of(at);
    EXPECT_EQ(at.labels.size(), max_passage_labels);
    // Only the two A's are repeated; the other labels appear once each and are dropped.
    EXPECT_EQ(at.dropped.size(), max_passage_labels - 2);

    const std::string past_text = two_and_singles(max_passage_labels + 1);
    const Passage past = read(past_text);
    // rfind gives the last blank's index from 0; one step leads to the label's first byte and one
    // more turns that into a position counted from 1. In "A A s2" the blank is at index 3, so the
    // label starts at byte 5.
    const std::size_t start = past_text.rfind(' ') + 2;
    EXPECT_EQ(faults_of(past), "passage: " + std::to_string(max_passage_labels + 1) +
                                   " labels, above the " + std::to_string(max_passage_labels) +
                                   " a passage may hold (label " +
                                   std::to_string(max_passage_labels + 1) + " starts at byte " +
                                   std::to_string(start) + ")\n");
}

TEST(PassageLimits, BytesAtTheLimitAndOnePast) {
    std::string text = "A A";
    // Padding with line ends, which only separate labels, reaches the byte limit exactly while the
    // passage still holds two labels, so the limit on labels stays out of play.
    text.resize(max_passage_bytes, '\n');
    const Passage at = read(text);
    EXPECT_TRUE(at.faults.empty()) << faults_of(at);
    EXPECT_EQ(at.labels.size(), 2U);

    // One separator more changes nothing but the size, so the fault can come only from the byte
    // count.
    text += ' ';
    EXPECT_EQ(faults_of(read(text)), "passage: " + std::to_string(max_passage_bytes + 1) +
                                         " bytes, above the " + std::to_string(max_passage_bytes) +
                                         " a passage may hold\n");
}

// Elements e1 .. e<count>, each twice, as a mirror.
std::string mirror_of(int count) {
    std::string left;
    std::string right;
    for (int e = 1; e <= count; ++e) {
        const std::string label = 'e' + std::to_string(e);
        // The left half grows at its end and the right half at its front, so e1 is outermost:
        // count = 2 gives "e1 e2 e2′ e1′ ". The primes on the right fold away, which makes each
        // pair one element.
        left.append(label).append(" ");
        right.insert(0, label + "′ ");
    }
    return left + right;
}

TEST(PassageLimits, ElementsAtTheLimitAndOnePast) {
    const Passage at = read(mirror_of(max_elements));
    ASSERT_TRUE(at.faults.empty()) << faults_of(at);
    EXPECT_EQ(at.chiastic.size(), static_cast<std::size_t>(max_elements));
    EXPECT_EQ(at.structure.size(), static_cast<std::size_t>(max_elements));

    Request counts;
    counts.chiastic.assign(max_elements + 1, 2);
    // The expected wording is taken from check() on a request with the same excess, so the two
    // messages must agree. at(0) throws if check() finds no fault there, rather than reading past
    // the end.
    const std::string limit_sentence = check(counts).faults.at(0).sentence;
    const std::string past = 'e' + std::to_string(max_elements + 1);
    // In the left half element e stands at position e, so the first element too many is met at
    // position max_elements + 1, before its mirrored partner is reached.
    EXPECT_EQ(faults_of(read(mirror_of(max_elements + 1))),
              "passage: the repeated labels pass the limit on elements at '" + past +
                  "' (first at position " + std::to_string(max_elements + 1) +
                  "): " + limit_sentence + "\n");
    // Singles beyond the limit do not count.
    EXPECT_TRUE(read(mirror_of(max_elements) + " x y z").faults.empty());
}

TEST(PassageLimits, NamedLabelsAtTheLimitAndOnePast) {
    std::vector<std::string> names;
    for (int e = 1; e <= max_elements; ++e) {
        // The names run from e1 inwards, the outermost-first order that mirror_of nests them in;
        // another order would be refused as not mirrored.
        names.push_back('e' + std::to_string(e));
    }
    const Passage at = read(mirror_of(max_elements), names);
    ASSERT_TRUE(at.faults.empty()) << faults_of(at);
    EXPECT_EQ(at.chiastic.size(), static_cast<std::size_t>(max_elements));
    EXPECT_TRUE(at.named);

    // This name is not in the passage either, yet the only fault expected is the one about the
    // number of names, so that limit has to be applied before the names are looked up.
    names.emplace_back("absent");
    Request counts;
    counts.chiastic.assign(max_elements + 1, 2);
    EXPECT_EQ(faults_of(read(mirror_of(max_elements), names)),
              "chiastic_labels: " + std::to_string(max_elements + 1) +
                  " labels named: " + check(counts).faults.at(0).sentence + "\n");
}

// A once, then B `count` times.
std::string occurrences_of(int count) {
    std::string text = "A";
    for (int i = 0; i < count; ++i) {
        text += " B";
    }
    return text;
}

TEST(PassageLimits, OccurrencesAtTheLimitAndOnePast) {
    const Passage at = read(occurrences_of(max_occurrences));
    ASSERT_TRUE(at.faults.empty()) << faults_of(at);
    // The lone A is dropped, so B is the sole element and carries the full number of occurrences
    // by itself.
    EXPECT_EQ(at.chiastic.at(0).positions.size(), static_cast<std::size_t>(max_occurrences));
    EXPECT_EQ(at.dropped, std::vector<std::string>{"A"});

    Request counts;
    counts.chiastic = {max_occurrences + 1};
    const std::string limit_sentence = check(counts).faults.at(0).sentence;
    // A takes position 1, which puts the B that is one too many at position max_occurrences + 2.
    // With a limit of 200 that is position 202, although it is occurrence 201.
    EXPECT_EQ(faults_of(read(occurrences_of(max_occurrences + 1))),
              "passage: the repeated labels pass the limit on occurrences at position " +
                  std::to_string(max_occurrences + 2) + " ('B'): " + limit_sentence + "\n");
}

TEST(PassageLimits, OccurrencesPastTheLimitWithElementsAtTheirs) {
    // max_elements - 1 elements twice and one more that brings the
    // occurrences one past their limit: named by its position, not by an
    // element past the limit on elements.
    std::string text;
    int occurrences = 0;
    for (int e = 1; e < max_elements; ++e) {
        const std::string label = 'e' + std::to_string(e);
        // Both occurrences of an element are written side by side, since only the totals matter
        // here and no mirror is needed.
        text.append(label).append(" ").append(label).append(" ");
        occurrences += 2;
    }
    // The <= lets the loop run once past the limit, so it ends with max_occurrences + 1
    // occurrences. Z is element number max_elements, which the limit on elements still admits.
    while (occurrences <= max_occurrences) {
        text += "Z ";
        ++occurrences;
    }
    Request counts;
    counts.chiastic = {max_occurrences + 1};
    const std::string limit_sentence = check(counts).faults.at(0).sentence;
    // No single stands in this text, so position and occurrence number are the same, and the fault
    // falls on the last Z.
    EXPECT_EQ(faults_of(read(text)),
              "passage: the repeated labels pass the limit on occurrences at position " +
                  std::to_string(max_occurrences + 1) + " ('Z'): " + limit_sentence + "\n");
}

TEST(PassageLimits, OccurrencesWithTheLimitSpreadOverElements) {
    // 100 elements' worth of pairs would pass the element limit first; four
    // elements of 50 are exactly the limit, one more occurrence passes it.
    std::string text;
    for (int e = 1; e <= 4; ++e) {
        // The division has to leave no remainder for the text to land exactly on the limit: 200 /
        // 4 gives 50 for each of the four elements.
        for (int i = 0; i < max_occurrences / 4; ++i) {
            text.append(1, 'e').append(std::to_string(e)).append(" ");
        }
    }
    ASSERT_TRUE(read(text).faults.empty());
    // The text already ends in a blank, so "e2" is read as a label of its own. It adds an
    // occurrence to an element already there, which leaves the number of elements at four.
    EXPECT_EQ(read(text + "e2").faults.size(), 1U);
}

}  // namespace
}  // namespace chiasm
