// The structure from the fast searches against the reference search's own
// witness: the same depth and the same first structure at it, in both
// modes, on drawn rearrangements and on sequences made to have several
// structures of one depth.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "likelihood/deepest_structure.h"
#include "likelihood/likelihood.h"
#include "likelihood_fixtures.h"

namespace chiasm {
namespace {

using testing::Choices;
using testing::GivenRearrangement;

// Puts the depth and the positions of each level into one string, so that a single comparison
// covers both and a failure prints the two structures. Levels count from 1, outermost first: pairs
// 2-8 and 3-6 give "2: 2-8 3-6".
std::string levels_of(const StructureWitness& witness) {
    std::string text = std::to_string(witness.depth) + ":";
    for (int l = 1; l <= witness.depth; ++l) {
        text.append(1, ' ').append(std::to_string(witness.left[l])).append(1, '-');
        text.append(std::to_string(witness.right[l]));
    }
    return text;
}

// Both structures of one sequence, as "depth: left-right ...".
void expect_same_structure(const GivenRearrangement& given, bool reuse, const std::string& where) {
    // With reuse one element may serve several levels, so only the number of pairs that fit, s div
    // 2, limits the depth. Without it each element gives at most one level.
    const int q = reuse ? given.s / 2 : given.elements;
    StructureWitness reference;
    given.depth(q, reuse, nullptr, &reference);

    Appearances appearances{};
    // The counts are taken from the sequence itself, so they cannot disagree with it.
    for (int p = 1; p <= given.s; ++p) {
        ++appearances[given.x.label[p]];
    }
    StructureWitness fast;
    // The returned depth is checked here, and the depth stored in the witness by the text
    // comparison below.
    EXPECT_EQ(
        first_deepest_structure(given.x, appearances, given.s, given.elements, q, reuse, fast),
        reference.depth)
        << where;
    EXPECT_EQ(levels_of(fast), levels_of(reference)) << where << (reuse ? " reuse" : "");
}

struct SequenceCase {
    const char* name;
    std::vector<int> labels;
};

// No expected depths are listed, because the reference search supplies them. That matters for
// "reuse stops below the deepest nesting": the fast search must stop where the reference does,
// even though 3-6 around 4-5 is a deeper nesting.
const SequenceCase sequence_cases[] = {
    {"single pair", {1, 1}},
    {"full mirror", {1, 2, 3, 3, 2, 1}},
    {"worked example", {3, 1, 3, 2, 4, 3, 4, 1, 2}},
    // B C after A C: the search tries A first and keeps it.
    {"two of one depth", {1, 2, 3, 1, 3, 1, 2, 3}},
    {"first pair stands", {1, 1, 1, 2, 2}},
    {"one element four times", {1, 1, 1, 1}},
    {"repeated inside", {1, 2, 1, 1, 2, 1}},
    {"reuse stops below the deepest nesting", {1, 1, 2, 2, 2, 2}},
    {"outer pair not the widest", {1, 2, 2, 3, 2, 3, 3, 1}},
};

TEST(FirstDeepestStructure, IsTheReferencesOnGivenSequences) {
    for (const SequenceCase& c : sequence_cases) {
        const GivenRearrangement given(c.labels);
        for (const bool reuse : {false, true}) {
            expect_same_structure(given, reuse, c.name);
        }
    }
}

TEST(FirstDeepestStructure, IsTheReferencesOnDrawnRearrangements) {
    Choices choices(3);
    for (int i = 0; i < 400; ++i) {
        // At most 14 counts of at most 6 give 84 positions or fewer. No count is below 2, so every
        // element can form a pair.
        std::vector<int> counts(static_cast<std::size_t>(choices.between(1, 14)));
        const int most = choices.between(2, 6);
        for (int& count : counts) {
            count = choices.between(2, most);
        }
        const bool reuse = choices.below(2) == 1;
        const testing::GivenChiasm chiasm(counts);
        UniformGenerator g;
        // Each description has its own seed, from -2 down to -401, so its draws do not depend on
        // how many came before it.
        g.seed_word = -(i + 2);
        std::vector<int> labels(static_cast<std::size_t>(chiasm.s));
        // The generator is not reseeded between draws: draw k follows from the k draws before it.
        for (int k = 0; k < 10; ++k) {
            LabelSequence x;
            RemainingCountTable table;
            rearrange(chiasm.labels, chiasm.appearances, chiasm.s, chiasm.elements, g, x, table);
            for (int p = 1; p <= chiasm.s; ++p) {
                // The sequence counts positions from 1, the vector from 0.
                labels[static_cast<std::size_t>(p - 1)] = x.label[p];
            }
            expect_same_structure(
                GivenRearrangement(labels), reuse,
                "description " + std::to_string(i) + " draw " + std::to_string(k));
            // The comparisons do not stop the test by themselves; without this return one defect
            // could be reported for up to 4000 sequences.
            if (HasFailure()) {
                return;
            }
        }
    }
}

}  // namespace
}  // namespace chiasm
