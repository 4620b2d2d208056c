// Random passages against what their labels say: the counts describe()
// gives are the labels' own, and the structure's depth is what the
// reference search and the fast decision find on the passage's sequence
// of repeated labels.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chiasm/passage.h"
#include "likelihood/fast_decision.h"
#include "likelihood/fast_draw.h"
#include "likelihood/likelihood_fixtures.h"

namespace chiasm {
namespace {

using testing::Choices;

const char* const names[] = {"A", "B", "C", "D", "E", "F", "G",  "H",  "I", "J",
                             "K", "L", "M", "N", "O", "P", "Q",  "R",  "S", "α",
                             "β", "γ", "ש", "ת", "a", "b", "Ab", "B1", "é", "x'y"};
// The empty entry stands three times so that a label without a mark comes up more often than one
// with any single kind of mark.
const char* const primes[] = {"", "", "", "′", "''", "’", "″", "‴", "′′"};
// Some entries hold several separators in a row, which must not be read as empty labels between
// them.
const char* const separators[] = {" ", " ", ",", "\t", "\n", "\r\n", " , ", ",,"};

// The text to read, paired with the labels it must give once the prime marks are folded away.
struct RandomPassage {
    std::string text;
    std::vector<std::string> labels;  // as they fold
};

RandomPassage random_passage(Choices& choices) {
    RandomPassage passage;
    const int alphabet = choices.between(1, 16);
    const int length = choices.between(1, 40);
    for (int i = 0; i < length; ++i) {
        const std::string label = names[choices.below(alphabet)];
        // The label is recorded bare, while the text gets it with a drawn prime mark, so comparing
        // the two later also tests the folding.
        passage.labels.push_back(label);
        // A separator goes before each label, the first included, so each text starts with one; a
        // trailing one is added only in some passages.
        passage.text += separators[choices.below(8)];
        passage.text += label + primes[choices.below(9)];
    }
    if (choices.below(2) == 1) {
        passage.text += separators[choices.below(8)];
    }
    return passage;
}

// The passage's repeated labels as a sequence of element ids by first
// appearance (singles left out), as the search sees them.
std::vector<int> repeated_sequence(const std::vector<std::string>& labels) {
    // Counting needs a pass of its own, because at a label's first appearance it is not yet known
    // whether it returns.
    std::map<std::string, int> count;
    for (const std::string& label : labels) {
        ++count[label];
    }
    std::map<std::string, int> id;
    std::vector<int> sequence;
    for (const std::string& label : labels) {
        if (count[label] >= 2) {
            // The next free id is taken before the insertion, and try_emplace keeps the id a label
            // already has. "C A B A C" gives 1 2 2 1, with the single B left out.
            const auto next = static_cast<int>(id.size()) + 1;
            sequence.push_back(id.try_emplace(label, next).first->second);
        }
    }
    return sequence;
}

// The depth the fast decision finds on a sequence.
int fast_depth(const testing::GivenRearrangement& given, bool reuse) {
    Appearances appearances{};
    for (int p = 1; p <= given.s; ++p) {
        ++appearances[given.x.label[p]];
    }
    const auto w = std::make_unique<DecisionWorkspace>();
    load_rearrangement(*w, given.x, appearances, given.s, given.elements);
    // The second argument bounds the depth. With reuse a level still takes two positions, so there
    // are at most s / 2 levels; without it each element gives at most one.
    return fast_deepest_level(*w, reuse ? given.s / 2 : given.elements, reuse);
}

std::multiset<std::int64_t> repeated_counts(const std::vector<std::string>& labels) {
    std::map<std::string, std::int64_t> count;
    for (const std::string& label : labels) {
        ++count[label];
    }
    // A multiset keeps equal counts apart and forgets which label had which: A twice, B twice and
    // C three times give {2, 2, 3}.
    std::multiset<std::int64_t> counts;
    for (const auto& [label, n] : count) {
        if (n >= 2) {
            counts.insert(n);
        }
    }
    return counts;
}

// Nested as a1 < ... < aG < bG < ... < b1, each level's two positions
// holding its label.
void expect_mirrored(const Passage& passage, const std::string& where) {
    // The bounds start just outside the passage, at 0 and one past its last position, so the
    // outermost level is checked against the passage's ends by the same comparisons as the inner
    // ones.
    std::int32_t left = 0;
    std::int32_t right = static_cast<std::int32_t>(passage.labels.size()) + 1;
    for (const StructureLevel& level : passage.structure) {
        // A failed ASSERT leaves only this helper, not the test that called it; the callers look
        // at HasFailure() afterwards.
        ASSERT_LT(left, level.left) << where;
        ASSERT_LT(level.left, level.right) << where;
        ASSERT_LT(level.right, right) << where;
        EXPECT_EQ(passage.labels[static_cast<std::size_t>(level.left - 1)], level.label) << where;
        EXPECT_EQ(passage.labels[static_cast<std::size_t>(level.right - 1)], level.label) << where;
        left = level.left;
        right = level.right;
    }
}

std::size_t distinct_labels(const std::vector<StructureLevel>& structure) {
    std::set<std::string> labels;
    for (const StructureLevel& level : structure) {
        labels.insert(level.label);
    }
    return labels.size();
}

TEST(PassageProperty, CountsAndDepthAreTheLabelsOwn) {
    Choices choices(7);
    int read = 0;
    for (int i = 0; i < 3000; ++i) {
        const RandomPassage random = random_passage(choices);
        const std::string where = "passage '" + random.text + "'";
        const Passage passage = read_passage(PassageRequest{random.text, {}, 0});
        const std::multiset<std::int64_t> expected = repeated_counts(random.labels);
        // With no repeated label there is nothing to mirror, so the passage must be refused with
        // exactly one fault, and there is no structure to compare.
        if (expected.empty()) {
            ASSERT_EQ(passage.faults.size(), 1U) << where;
            continue;
        }
        ASSERT_TRUE(passage.faults.empty()) << where << ": " << passage.faults[0].sentence;
        ++read;
        EXPECT_EQ(passage.labels, random.labels) << where;

        Request request;
        describe(passage, request);
        std::multiset<std::int64_t> counts(request.chiastic.begin(), request.chiastic.end());
        // Chiastic and nonchiastic counts are pooled because the labels alone tell how often each
        // one appears, not which of them the structure uses.
        counts.insert(request.nonchiastic.begin(), request.nonchiastic.end());
        EXPECT_EQ(counts, expected) << where;
        const testing::GivenRearrangement sequence(repeated_sequence(random.labels));
        // Each position holds either a single, which is dropped, or a repeated label, which is in
        // the sequence, so the two sizes add up to the passage's length.
        EXPECT_EQ(passage.dropped.size() + static_cast<std::size_t>(sequence.s),
                  random.labels.size())
            << where;

        // The reference search gives the depth that both the passage reader and the fast decision
        // must reach.
        const int depth = sequence.depth(sequence.elements, false);
        EXPECT_EQ(static_cast<int>(passage.structure.size()), depth) << where;
        EXPECT_EQ(fast_depth(sequence, false), depth) << where;
        EXPECT_EQ(request.chiastic.size(), passage.structure.size()) << where;
        // With d = 0 no element may serve two levels, so there are as many distinct labels as
        // levels.
        EXPECT_EQ(distinct_labels(passage.structure), passage.structure.size()) << where;
        expect_mirrored(passage, where);
        // Stops at the first passage that fails, so one fault does not repeat through the
        // remaining rounds.
        if (HasFailure()) {
            return;
        }
    }
    EXPECT_GT(read, 2000);  // most passages repeat a label
}

// With d > 0 the search may reuse elements: the passage is read exactly
// with d = its levels less its elements, and that d one higher is refused.
TEST(PassageProperty, DuplicateLevelsAreTheStructuresOwn) {
    Choices choices(11);
    int with_duplicates = 0;
    for (int i = 0; i < 3000; ++i) {
        const RandomPassage random = random_passage(choices);
        const std::string where = "passage '" + random.text + "'";
        if (repeated_counts(random.labels).empty()) {
            continue;
        }
        const testing::GivenRearrangement sequence(repeated_sequence(random.labels));
        const int depth = sequence.depth(sequence.s / 2, true);
        ASSERT_EQ(fast_depth(sequence, true), depth) << where;

        // Read once with a d certain to be wrong, to learn the structure's
        // own from the fault, then with that d.
        const Passage probe = read_passage(PassageRequest{random.text, {}, 1000});
        // At most 40 labels give at most 20 levels, so d = 1000 cannot be right and the fault must
        // be about d.
        ASSERT_EQ(probe.faults.size(), 1U) << where;
        ASSERT_EQ(probe.faults[0].field, PassageField::d) << where;
        const std::string& sentence = probe.faults[0].sentence;
        const std::size_t at = sentence.find(", so d is ");
        ASSERT_NE(at, std::string::npos) << sentence;
        // The searched phrase is 10 characters long, so the number starts at at + 10. stoll stops
        // at the first character that is not a digit: ", so d is 2, not 1000" gives 2.
        const std::int64_t d = std::stoll(sentence.substr(at + 10));
        if (d == 0) {
            continue;
        }
        ++with_duplicates;
        const Passage passage = read_passage(PassageRequest{random.text, {}, d});
        ASSERT_TRUE(passage.faults.empty()) << where << ": " << passage.faults[0].sentence;
        EXPECT_EQ(static_cast<int>(passage.structure.size()), depth) << where;
        // Levels less distinct labels is the number of levels that reuse an element: five levels
        // of A, B and C give d = 2.
        EXPECT_EQ(static_cast<std::int64_t>(passage.structure.size()) -
                      static_cast<std::int64_t>(distinct_labels(passage.structure)),
                  d)
            << where;
        expect_mirrored(passage, where);
        EXPECT_EQ(read_passage(PassageRequest{random.text, {}, d + 1}).faults.size(), 1U) << where;

        Request request;
        request.r = 1000;  // for the estimate, where the exact count is too long
        describe(passage, request);
        EXPECT_EQ(request.d, d);
        EXPECT_EQ(static_cast<std::int64_t>(request.chiastic.size()) + d, depth) << where;
        // Each fault is reported with its field and sentence, which says more than a bare check
        // that the list is empty.
        for (const Fault& fault : check(request).faults) {
            ADD_FAILURE() << where << ": " << field_name(fault.field) << ": " << fault.sentence;
        }
        if (HasFailure()) {
            return;
        }
    }
    // Guards against a test that passes because nearly all the passages were skipped.
    EXPECT_GT(with_duplicates, 300);
}

}  // namespace
}  // namespace chiasm
