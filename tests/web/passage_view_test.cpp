// A passage through the page's engine: what the page draws and the counts
// it fills, for hand-made passages; every fault of a passage once, each
// beside its box by the library's field name, and each limit accepted at
// its boundary and refused one past it.
#include "web/passage_view.h"

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chiasm/calculation.h"
#include "chiasm/passage.h"
#include "web/json_writer.h"

namespace chiasm::web {
namespace {

// Passes passage_json the text of a passage, of its chiastic labels and of d, and compares the
// JSON that comes back as plain text, so the order of members and the spacing count as much as the
// values. Two tables hold the ordinary readings and the refusals; for the refusals faults_json
// builds the expected reply. The limit tests make their passages with mirror_of, occurrences_of
// and two_and_singles, which reach one limit while staying under the others. The element,
// occurrence and label tests check a refusal twice: whole against library_faults, then its opening
// words against a literal.
struct ReadCase {
    const char* name;
    const char* text;
    // Empty means that no labels are named: the reply then has "named":false and the reading picks
    // the chiastic labels itself.
    const char* chiastic_labels;
    // Text rather than a number, so that a case can pass what a user might type, such as " 1 "
    // with its blanks. A number given here is checked against the passage, not imposed on it.
    const char* d;
    const char* json;
};

// The pieces of each reply are adjacent raw literals, which the language joins into one string. In
// the first case X stands once, so it goes to "dropped" and gets no count, and the three pairs
// around it give "2 2 2". Where labels are named, naming A and C moves B to "nonchiastic" although
// B is mirrored too.
const ReadCase read_cases[] = {
    {"a centre dropped", "A B C X C′ B′ A′", "", "",
     R"({"faults":[],"labels":["A","B","C","X","C","B","A"],)"
     R"("tokens":["A","B","C","X","C′","B′","A′"],"named":false,)"
     R"("structure":[{"label":"A","left":1,"right":7},{"label":"B","left":2,"right":6},)"
     R"({"label":"C","left":3,"right":5}],)"
     R"("chiastic":[{"label":"A","count":2,"positions":[1,7]},)"
     R"({"label":"B","count":2,"positions":[2,6]},{"label":"C","count":2,"positions":[3,5]}],)"
     R"("nonchiastic":[],"dropped":["X"],"d":0,)"
     R"("counts":{"chiastic":"2 2 2","nonchiastic":"","d":"0"}})"},
    // D inside the structure and after it, where it nests with nothing.
    {"another repeated label", "A B D B A D D", "", "0",
     R"({"faults":[],"labels":["A","B","D","B","A","D","D"],)"
     R"("tokens":["A","B","D","B","A","D","D"],"named":false,)"
     R"("structure":[{"label":"A","left":1,"right":5},{"label":"B","left":2,"right":4}],)"
     R"("chiastic":[{"label":"A","count":2,"positions":[1,5]},)"
     R"({"label":"B","count":2,"positions":[2,4]}],)"
     R"("nonchiastic":[{"label":"D","count":3,"positions":[3,6,7]}],"dropped":[],"d":0,)"
     R"("counts":{"chiastic":"2 2","nonchiastic":"3","d":"0"}})"},
    // The field's labels split at commas and blanks as a passage's are.
    {"labels named", "A B C X C′ B′ A′", " A,\tC′ ", "",
     R"({"faults":[],"labels":["A","B","C","X","C","B","A"],)"
     R"("tokens":["A","B","C","X","C′","B′","A′"],"named":true,)"
     R"("structure":[{"label":"A","left":1,"right":7},{"label":"C","left":3,"right":5}],)"
     R"("chiastic":[{"label":"A","count":2,"positions":[1,7]},)"
     R"({"label":"C","count":2,"positions":[3,5]}],)"
     R"("nonchiastic":[{"label":"B","count":2,"positions":[2,6]}],"dropped":["X"],"d":0,)"
     R"("counts":{"chiastic":"2 2","nonchiastic":"2","d":"0"}})"},
    // One element at two levels: d is the levels less the elements.
    {"a level repeated", "A A A A", "", " 1 ",
     R"({"faults":[],"labels":["A","A","A","A"],"tokens":["A","A","A","A"],"named":false,)"
     R"("structure":[{"label":"A","left":1,"right":4},{"label":"A","left":2,"right":3}],)"
     R"("chiastic":[{"label":"A","count":4,"positions":[1,2,3,4]}],)"
     R"("nonchiastic":[],"dropped":[],"d":1,)"
     R"("counts":{"chiastic":"4","nonchiastic":"","d":"1"}})"},
    {"Hebrew and Greek", "א β, β′ א′", "", "",
     R"({"faults":[],"labels":["א","β","β","א"],"tokens":["א","β","β′","א′"],"named":false,)"
     R"("structure":[{"label":"א","left":1,"right":4},{"label":"β","left":2,"right":3}],)"
     R"("chiastic":[{"label":"א","count":2,"positions":[1,4]},)"
     R"({"label":"β","count":2,"positions":[2,3]}],)"
     R"("nonchiastic":[],"dropped":[],"d":0,)"
     R"("counts":{"chiastic":"2 2","nonchiastic":"","d":"0"}})"},
};

TEST(PassageView, WhatThePageDrawsAndTheCountsItFills) {
    for (const ReadCase& c : read_cases) {
        // The case's name goes into the message because one test runs the whole table; a failed
        // EXPECT_EQ lets the later cases run.
        EXPECT_EQ(passage_json(c.text, c.chiastic_labels, c.d), c.json) << c.name;
    }
}

// ------------------------------------------------------------ faults

struct FaultCase {
    const char* name;
    std::string text;
    const char* chiastic_labels;
    const char* d;
    // The order matters, since the replies are compared as text: a passage fault comes before a d
    // fault. A fault that is missing here or one too many fails the case.
    std::vector<std::pair<const char*, const char*>> faults;  // field, sentence
};

// {"faults":[...]} and nothing else.
std::string faults_json(const std::vector<std::pair<const char*, const char*>>& faults) {
    // Both parts go through json_string, so quotes or control characters in a sentence are escaped
    // as JSON needs. The comma is put before every entry but the first; an empty list gives
    // {"faults":[]}.
    std::string out = R"({"faults":[)";
    for (std::size_t i = 0; i < faults.size(); ++i) {
        out += i == 0 ? "{" : ",{";
        out += R"("field":)" + json_string(faults[i].first);
        out += R"(,"sentence":)" + json_string(faults[i].second) + "}";
    }
    return out + "]}";
}

// Positions in the sentences count from 1. In "A B\xFF B A" the bad byte is the 4th, after A, a
// blank and B, and it belongs to the 2nd label. For the d mismatch, A B C A B B A C B A pairs
// 1-10, 2-9, 3-8, 4-7 and 5-6: 5 levels made of the 3 elements A, B and C, so d is 5 - 3 = 2.
const FaultCase fault_cases[] = {
    {"empty", "", "", "", {{"passage", "no labels"}}},
    {"only singles",
     "A B C",
     "",
     "",
     {{"passage", "no label appears twice, so the passage has no element to mirror"}}},
    {"only primes", "A ′′ A", "", "", {{"passage", "label 2, '′′', is only prime marks"}}},
    {"invalid UTF-8",
     "A B\xFF B A",
     "",
     "",
     {{"passage", "byte 4, in label 2, is not well-formed UTF-8"}}},
    {"named absent", "A B B A", "A C", "", {{"chiastic_labels", "'C' is not in the passage"}}},
    {"named once",
     "A B X B A",
     "X",
     "",
     {{"chiastic_labels",
       "'X' appears once, at position 3 (a chiastic element appears at least twice)"}}},
    {"named twice",
     "A B B A",
     "A, B, A′",
     "",
     {{"chiastic_labels", "'A' is named twice, as chiastic labels 1 and 3"}}},
    {"named not mirrored",
     "A B C X C′ B′ A′",
     "C A",
     "",
     {{"chiastic_labels",
       "the passage does not hold these labels in mirrored order, outermost first; the "
       "deepest structure they form is A 1-7; C 3-5"}}},
    {"d mismatch",
     "A B C A B B A C B A",
     "",
     "1",
     {{"d",
       "the passage's deepest structure with repeated elements has 5 levels of 3 elements, so "
       "d is 2, not 1"}}},
    {"d negative", "A B B A", "", "-1", {{"d", "-1 is negative"}}},
    {"d not an integer",
     "A B B A",
     "",
     "one",
     {{"d", "'one' is not an integer (an optional sign and digits)"}}},
    // The passage is still read where d cannot be: both faults show.
    {"d unreadable and the passage empty",
     "",
     "",
     "2.5",
     {{"passage", "no labels"}, {"d", "'2.5' is not an integer (an optional sign and digits)"}}},
};

TEST(PassageView, EveryFaultBesideItsBox) {
    for (const FaultCase& c : fault_cases) {
        EXPECT_EQ(passage_json(c.text, c.chiastic_labels, c.d), faults_json(c.faults)) << c.name;
    }
}

// The faults of a refused passage, as the library gives them.
std::string library_faults(const std::string& text) {
    std::vector<std::pair<const char*, const char*>> faults;
    // Must outlive the call to faults_json below, because the vector keeps bare pointers into the
    // sentences held here.
    const Passage passage = read_passage(PassageRequest{text, {}, 0});
    // Taken by reference: a copy would die at the end of each turn and leave its c_str() pointer
    // dangling.
    for (const PassageFault& fault : passage.faults) {
        // data() drops the length, so the field's name has to end in a null character for
        // json_string to read it through a const char*.
        faults.emplace_back(passage_field_name(fault.field).data(), fault.sentence.c_str());
    }
    return faults_json(faults);
}

// rfind with position 0 tries a match at the very start and nowhere else, which makes it a
// starts-with test. An empty fault list followed by "labels" is what marks a passage that was
// read.
bool accepted(const std::string& json) { return json.rfind(R"({"faults":[],"labels":)", 0) == 0; }

// Labels are appended on the left and inserted at the front on the right, so the second half runs
// backwards: mirror_of(2) is "e1 e2 e2′ e1′ ". The number in each label keeps the elements
// distinct, and each of them occurs twice.
std::string mirror_of(std::size_t count) {
    std::string left;
    std::string right;
    for (std::size_t e = 1; e <= count; ++e) {
        const std::string label = 'e' + std::to_string(e);
        left.append(label).append(" ");
        right.insert(0, label + "′ ");
    }
    return left + right;
}

TEST(PassageView, ElementsAtTheLimitAndOnePast) {
    const auto elements = static_cast<std::size_t>(max_elements);
    const std::string at = passage_json(mirror_of(elements), "", "");
    // The reply for a passage this long is large, so the message shows its first 200 characters.
    EXPECT_TRUE(accepted(at)) << at.substr(0, 200);
    // Starts with one 2 and adds elements - 1 more, which gives one count per element and no
    // trailing blank to spoil the match.
    std::string twos = "2";
    for (std::size_t i = 1; i < elements; ++i) {
        twos += " 2";
    }
    EXPECT_NE(at.find(R"("counts":{"chiastic":")" + twos + R"(","nonchiastic":"","d":"0"}})"),
              std::string::npos);
    const std::string past = mirror_of(elements + 1);
    const std::string refused = passage_json(past, "", "");
    // Shows that the page passes on the library's faults unchanged; the check after it keeps both
    // sides from agreeing on some other fault.
    EXPECT_EQ(refused, library_faults(past));
    // The label named is the 51st by first appearance, which puts the limit at 50. In order of
    // repeats e51 would be the first, since the second half begins with it.
    EXPECT_EQ(refused.rfind(R"({"faults":[{"field":"passage","sentence":"the repeated labels pass )"
                            R"(the limit on elements at 'e51')",
                            0),
              0U)
        << refused;
}

TEST(PassageView, NamedLabelsAtTheLimitAndOnePast) {
    const auto elements = static_cast<std::size_t>(max_elements);
    std::string names;
    for (std::size_t e = 1; e <= elements; ++e) {
        // append(1, 'e') adds a single character. The result is "e1,e2,e3" and so on, with no
        // comma in front.
        names.append(e == 1 ? "" : ",").append(1, 'e').append(std::to_string(e));
    }
    const std::string at = passage_json(mirror_of(elements), names, "");
    EXPECT_TRUE(accepted(at)) << at.substr(0, 200);
    EXPECT_NE(at.find(R"("named":true,)"), std::string::npos);
    // The extra name is not in the passage, which is a fault of its own when few labels are named.
    // Too many names must therefore stop the check before the names are looked up.
    const std::string refused = passage_json(mirror_of(elements), names + " absent", "");
    EXPECT_EQ(
        refused.rfind(R"({"faults":[{"field":"chiastic_labels","sentence":"51 labels named: )", 0),
        0U)
        << refused;
    // Two faults would be joined by "},{", and a refusal holds nothing but faults, so the absence
    // of that text proves there is one.
    EXPECT_EQ(refused.find("},{"), std::string::npos) << refused;  // that fault alone
}

// A once, then B `count` times.
std::string occurrences_of(std::size_t count) {
    std::string text = "A";
    for (std::size_t i = 0; i < count; ++i) {
        text += " B";
    }
    return text;
}

TEST(PassageView, OccurrencesAtTheLimitAndOnePast) {
    const auto occurrences = static_cast<std::size_t>(max_occurrences);
    const std::string at = passage_json(occurrences_of(occurrences), "", "");
    EXPECT_TRUE(accepted(at)) << at.substr(0, 200);
    // The closing quote is part of the search, so a longer number or a second count would not
    // match. A occurs once and is dropped, leaving B's count alone.
    EXPECT_NE(at.find(R"("counts":{"chiastic":")" + std::to_string(occurrences) + "\""),
              std::string::npos);
    const std::string past = occurrences_of(occurrences + 1);
    const std::string refused = passage_json(past, "", "");
    EXPECT_EQ(refused, library_faults(past));
    // A takes position 1, so the 201st B stands at position 202: the limit is 200, and the fault
    // points at the first label beyond it.
    EXPECT_EQ(refused.rfind(R"({"faults":[{"field":"passage","sentence":"the repeated labels pass )"
                            R"(the limit on occurrences at position 202 ('B'))",
                            0),
              0U)
        << refused;
}

// "A A" and then singles up to `labels` labels in all.
std::string two_and_singles(std::size_t labels) {
    // The two A's count as labels, so the singles start at s2 and end at s(labels - 1):
    // two_and_singles(4) is "A A s2 s3". The pair is needed because a passage of singles is
    // refused for having nothing to mirror.
    std::string text = "A A";
    for (std::size_t i = 2; i < labels; ++i) {
        text += " s" + std::to_string(i);
    }
    return text;
}

TEST(PassageView, LabelsAtTheLimitAndOnePast) {
    const std::string at = passage_json(two_and_singles(max_passage_labels), "", "");
    EXPECT_TRUE(accepted(at)) << at.substr(0, 200);
    // The last single of 2000 labels is s1999; finding it at the end of "dropped" shows that the
    // passage was read to its end.
    EXPECT_NE(at.find(R"("s1999"],"d":0,)"), std::string::npos);
    const std::string past = two_and_singles(max_passage_labels + 1);
    const std::string refused = passage_json(past, "", "");
    EXPECT_EQ(refused, library_faults(past));
    EXPECT_EQ(refused.rfind(R"({"faults":[{"field":"passage","sentence":"2001 labels, above the )"
                            R"(2000 a passage may hold)",
                            0),
              0U)
        << refused;
}

TEST(PassageView, BytesAtTheLimitAndOnePast) {
    std::string text = "A A";
    // Line breaks separate labels as blanks do, so the padding brings the text to the byte limit
    // while it still holds two labels. The extra blank below changes nothing but the size.
    text.resize(max_passage_bytes, '\n');
    EXPECT_TRUE(accepted(passage_json(text, "", "")));
    text += ' ';
    EXPECT_EQ(passage_json(text, "", ""),
              faults_json({{"passage", "1048577 bytes, above the 1048576 a passage may hold"}}));
}

}  // namespace
}  // namespace chiasm::web
