// Hand-made passages read into their elements, counts and structure, and
// every fault of a passage once, limits at their boundary.
#include "chiasm/passage.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace chiasm {
namespace {

// ------------------------------------------------------------ passages read

struct PassageCase {
    const char* name;
    std::string text;
    std::vector<std::string> chiastic_labels;
    std::int64_t d;
    // What it reads as: the structure, the chiastic and nonchiastic
    // elements (labels, then counts), the dropped labels.
    std::string structure;
    std::string chiastic;
    std::vector<std::int64_t> chiastic_counts;
    std::string nonchiastic;
    std::vector<std::int64_t> nonchiastic_counts;
    std::string dropped;
};

// Named by the case in test listings, not by its bytes.
void PrintTo(const PassageCase& c, std::ostream* out) { *out << c.name; }

// A row a case, its expectations on the second line.
// clang-format off
const PassageCase passage_cases[] = {
    {"plain mirror", "A B C C′ B′ A′", {}, 0,
     "A 1-6; B 2-5; C 3-4", "A B C", {2, 2, 2}, "", {}, ""},
    {"centre dropped", "A B C X C′ B′ A′", {}, 0,
     "A 1-7; B 2-6; C 3-5", "A B C", {2, 2, 2}, "", {}, "X"},
    // N returns before B opens: the first pair the search takes at level
    // 2, but B C beneath it are deeper.
    {"repeated label inside", "A N N B C C′ B′ A′", {}, 0,
     "A 1-8; B 4-7; C 5-6", "A B C", {2, 2, 2}, "N", {2}, ""},
    {"repeated label outside", "N N A B B′ A′", {}, 0,
     "A 3-6; B 4-5", "A B", {2, 2}, "N", {2}, ""},
    {"repeated label around part", "A B N C C′ B′ N A′ N", {}, 0,
     "A 1-8; B 2-6; C 4-5", "A B C", {2, 2, 2}, "N", {3}, ""},
    // ' ’ ″ ‴ ′ and doubled '' and ′′: each folds into its label.
    {"prime marks of each kind", "A B C D E F F' E'' D’ C″ B‴ A′′", {}, 0,
     "A 1-12; B 2-11; C 3-10; D 4-9; E 5-8; F 6-7", "A B C D E F", {2, 2, 2, 2, 2, 2}, "", {}, ""},
    {"primes on the first half", "A′ B B′′ A", {}, 0,
     "A 1-4; B 2-3", "A B", {2, 2}, "", {}, ""},
    // Two structures of depth 2: A B, whose outer level opens first, is the
    // first the search finds, and stands.
    {"two structures of equal depth", "A B B′ A′ C D D′ C′", {}, 0,
     "A 1-4; B 2-3", "A B", {2, 2}, "C D", {2, 2}, ""},
    // Two structures of depth 2, A C and B C, both searched to the end
    // since the bound allows three levels: A C, found first, stands.
    {"equal depth found later", "A B C A C A B C", {}, 0,
     "A 1-6; C 3-5", "A C", {3, 3}, "B", {2}, ""},
    {"one level, first pair stands", "A B A B", {}, 0,
     "A 1-3", "A", {2}, "B", {2}, ""},
    {"Hebrew", "א ב ג ד ג′ ב′ א′", {}, 0,
     "א 1-7; ב 2-6; ג 3-5", "א ב ג", {2, 2, 2}, "", {}, "ד"},
    // The geresh and gershayim a Hebrew keyboard gives for a prime.
    {"Hebrew with geresh and gershayim", "א ב ג ד ג׳ ב״ א׳׳", {}, 0,
     "א 1-7; ב 2-6; ג 3-5", "א ב ג", {2, 2, 2}, "", {}, "ד"},
    {"Greek", "λόγος θεός ἀρχή θεός′ λόγος′", {}, 0,
     "λόγος 1-5; θεός 2-4", "λόγος θεός", {2, 2}, "", {}, "ἀρχή"},
    {"case and accents differ", "a A á a′", {}, 0,
     "a 1-4", "a", {2}, "", {}, "A á"},
    {"commas and line ends", "A,B\tC\r\nX,,C′\n B′ ,A′\n", {}, 0,
     "A 1-7; B 2-6; C 3-5", "A B C", {2, 2, 2}, "", {}, "X"},
    {"one element twice", "A A", {}, 0,
     "A 1-2", "A", {2}, "", {}, ""},
    // With d = 0 each element gives one level; with d > 0 it may give
    // several.
    {"d = 0, one element at one level", "A A A A", {}, 0,
     "A 1-4", "A", {4}, "", {}, ""},
    {"d = 0, A at one level", "A B A A B A", {}, 0,
     "A 1-6; B 2-5", "A B", {4, 2}, "", {}, ""},
    {"d = 1, A at two levels", "A B A A B A", {}, 1,
     "A 1-6; B 2-5; A 3-4", "A B", {4, 2}, "", {}, ""},
    {"d = 1, one element", "A A A A", {}, 1,
     "A 1-4; A 2-3", "A", {4}, "", {}, ""},
    {"d = 2, five levels of three", "A B C A B B A C B A", {}, 2,
     "A 1-10; B 2-9; C 3-8; A 4-7; B 5-6", "A B C", {4, 4, 2}, "", {}, ""},
    // Named labels: outermost first, primes folded as in the text.
    {"named inner two", "A B C X C′ B′ A′", {"B", "C"}, 0,
     "B 2-6; C 3-5", "B C", {2, 2}, "A", {2}, "X"},
    {"named with primes", "A B C X C′ B′ A′", {"A′", "C''"}, 0,
     "A 1-7; C 3-5", "A C", {2, 2}, "B", {2}, "X"},
    // The leftmost left and rightmost right: B at 2 and 7, not 4 and 5.
    {"named widest positions", "A B C B B C B A", {"A", "B", "C"}, 0,
     "A 1-8; B 2-7; C 3-6", "A B C", {2, 4, 2}, "", {}, ""},
    {"named not the deepest", "A B C C B A D D", {"D"}, 0,
     "D 7-8", "D", {2}, "A B C", {2, 2, 2}, ""},
};
// clang-format on

std::string joined(const std::vector<PassageElement>& elements) {
    std::string text;
    for (const PassageElement& e : elements) {
        text += (text.empty() ? "" : " ") + e.label;
    }
    return text;
}

std::string joined(const std::vector<std::string>& labels) {
    std::string text;
    for (const std::string& label : labels) {
        text += (text.empty() ? "" : " ") + label;
    }
    return text;
}

std::string faults_of(const Passage& passage) {
    std::string text;
    for (const PassageFault& fault : passage.faults) {
        text += std::string(passage_field_name(fault.field)) + ": " + fault.sentence + "\n";
    }
    return text;
}

class ReadPassage : public ::testing::TestWithParam<PassageCase> {};

TEST_P(ReadPassage, GivesItsStructureElementsAndCounts) {
    const PassageCase& c = GetParam();
    const Passage passage = read_passage(PassageRequest{c.text, c.chiastic_labels, c.d});
    ASSERT_TRUE(passage.faults.empty()) << faults_of(passage);
    EXPECT_EQ(structure_text(passage.structure), c.structure);
    EXPECT_EQ(joined(passage.chiastic), c.chiastic);
    EXPECT_EQ(joined(passage.nonchiastic), c.nonchiastic);
    EXPECT_EQ(joined(passage.dropped), c.dropped);
    EXPECT_EQ(passage.named, !c.chiastic_labels.empty());
    EXPECT_EQ(passage.d, c.d);

    Request request;
    request.r = 1000;  // left alone
    request.d = -999;
    describe(passage, request);
    EXPECT_EQ(request.chiastic, c.chiastic_counts);
    EXPECT_EQ(request.nonchiastic, c.nonchiastic_counts);
    EXPECT_EQ(request.d, c.d);
    EXPECT_EQ(request.r, 1000);
    // The counts it stands for are a request without fault.
    EXPECT_TRUE(check(request).faults.empty());
}

TEST_P(ReadPassage, KeepsEveryLabelWithItsPosition) {
    const PassageCase& c = GetParam();
    const Passage passage = read_passage(PassageRequest{c.text, c.chiastic_labels, c.d});
    ASSERT_TRUE(passage.faults.empty()) << faults_of(passage);
    for (const auto* elements : {&passage.chiastic, &passage.nonchiastic}) {
        for (const PassageElement& e : *elements) {
            for (const std::int32_t p : e.positions) {
                ASSERT_GE(p, 1);
                ASSERT_LE(static_cast<std::size_t>(p), passage.labels.size());
                EXPECT_EQ(passage.labels[static_cast<std::size_t>(p - 1)], e.label);
            }
        }
    }
    for (const StructureLevel& level : passage.structure) {
        EXPECT_LT(level.left, level.right);
        EXPECT_EQ(passage.labels[static_cast<std::size_t>(level.left - 1)], level.label);
        EXPECT_EQ(passage.labels[static_cast<std::size_t>(level.right - 1)], level.label);
    }
}

std::string test_name(const std::string& name) {
    std::string out;
    for (const char ch : name) {
        out += std::isalnum(static_cast<unsigned char>(ch)) != 0 ? ch : '_';
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Passages, ReadPassage, ::testing::ValuesIn(passage_cases),
                         [](const ::testing::TestParamInfo<PassageCase>& info) {
                             return test_name(info.param.name);
                         });

TEST(ReadPassage, FoldsPrimesInEveryLabel) {
    const Passage passage = read_passage(PassageRequest{"A B'' X′ B’ A‴ X", {}, 0});
    ASSERT_TRUE(passage.faults.empty()) << faults_of(passage);
    EXPECT_EQ(joined(passage.labels), "A B X B A X");
}

TEST(StructureText, ShowsEachLevelOutermostFirst) {
    EXPECT_EQ(structure_text({}), "");
    EXPECT_EQ(structure_text({{"A", 1, 7}}), "A 1-7");
    EXPECT_EQ(structure_text({{"A", 1, 7}, {"B′x", 12, 200}}), "A 1-7; B′x 12-200");
}

TEST(PassageFieldName, NamesEachField) {
    EXPECT_EQ(passage_field_name(PassageField::text), "passage");
    EXPECT_EQ(passage_field_name(PassageField::chiastic_labels), "chiastic_labels");
    EXPECT_EQ(passage_field_name(PassageField::d), "d");
}

// A list of labels split as a passage's are, each as written.
TEST(SplitLabels, AtBlanksAndCommasAlone) {
    using Labels = std::vector<std::string>;
    EXPECT_EQ(split_labels(""), Labels{});
    EXPECT_EQ(split_labels(" ,\t\r\n,"), Labels{});
    EXPECT_EQ(split_labels("A,B C\tD\r\nE"), (Labels{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(split_labels(",A\xE2\x80\xB2  B'',"), (Labels{"A\xE2\x80\xB2", "B''"}));
    EXPECT_EQ(split_labels("\xD7\x90;x \xCE\xB1\x1B"), (Labels{"\xD7\x90;x", "\xCE\xB1\x1B"}));
    EXPECT_EQ(split_labels("ab"), Labels{"ab"});
}

}  // namespace
}  // namespace chiasm
