// The whole-sequence bound and its test of a number of levels against the
// window bound of the whole sequence, on random label sequences of every
// length, with few and many elements and with mirrors, both ways of
// counting bits.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "likelihood/bit_counting.h"
#include "likelihood/fast_draw.h"
#include "likelihood/nesting_bound.h"
#include "likelihood_fixtures.h"

namespace chiasm {
namespace {

void load_sequence(DecisionWorkspace& w, const std::vector<int>& labels) {
    const testing::GivenRearrangement given(labels);
    Appearances appearances{};
    for (int label : labels) {
        ++appearances[static_cast<std::size_t>(label)];
    }
    load_rearrangement(w, given.x, appearances, given.s, given.elements);
}

// Labels 1..elements, each position drawn freely; a mirror repeats its
// first half backwards, so that its bound is half its length.
std::vector<int> random_labels(testing::Choices& choices, int s, int elements, bool mirror) {
    std::vector<int> labels(static_cast<std::size_t>(s));
    for (int p = 0; p < s; ++p) {
        labels[static_cast<std::size_t>(p)] = choices.between(1, elements);
    }
    if (mirror) {
        for (int p = 0; p < s / 2; ++p) {
            labels[static_cast<std::size_t>(s - 1 - p)] = labels[static_cast<std::size_t>(p)];
        }
    }
    return labels;
}

TEST(WholeNestingBound, AsTheWindowBoundOfTheWholeSequenceAtEveryLength) {
    testing::Choices choices(24);
    const auto workspace = std::make_unique<DecisionWorkspace>();
    DecisionWorkspace& w = *workspace;
    std::vector<BitCounting> ways = {BitCounting::portable};
    if (best_bit_counting() == BitCounting::instruction) {
        ways.push_back(BitCounting::instruction);
    }
    int mirrors = 0;
    for (int s = 1; s <= max_occurrences; ++s) {
        for (int i = 0; i < 24; ++i) {
            // Few elements give long nestings, many give short ones.
            const int elements = i % 3 == 0 ? choices.between(1, 3) : choices.between(1, 50);
            const bool mirror = i % 4 == 1;
            load_sequence(w, random_labels(choices, s, elements, mirror));
            const int expected = nested_pair_bound(w, 1, s);
            if (mirror) {
                ASSERT_EQ(expected, s / 2) << "s " << s;
                ++mirrors;
            }
            for (const BitCounting way : ways) {
                const testing::BitCountingChosen chosen(way);
                ASSERT_EQ(whole_nesting_bound(w), expected)
                    << "s " << s << " rearrangement " << i << " elements " << elements << " way "
                    << static_cast<int>(way);
                // Every number of levels from 1 to one past the most.
                for (int levels = 1; levels <= s / 2 + 1; ++levels) {
                    ASSERT_EQ(whole_nesting_reaches(w, levels), expected >= levels)
                        << "s " << s << " rearrangement " << i << " levels " << levels;
                }
            }
        }
    }
    EXPECT_EQ(mirrors, 6 * max_occurrences);
}

TEST(WholeNestingBound, SmallSequences) {
    struct BoundCase {
        std::vector<int> labels;
        int pairs;
    };
    const BoundCase cases[] = {
        {{1}, 0},
        {{1, 1}, 1},
        {{1, 2}, 0},
        {{1, 2, 1}, 1},
        {{1, 2, 2, 1}, 2},
        {{1, 2, 1, 2}, 1},
        {{1, 1, 1, 1}, 2},
        {{1, 2, 3, 1, 3, 2}, 2},
        {{2, 1, 3, 3, 1, 2}, 3},
    };
    for (const BoundCase& c : cases) {
        DecisionWorkspace w;
        load_sequence(w, c.labels);
        EXPECT_EQ(whole_nesting_bound(w), c.pairs) << ::testing::PrintToString(c.labels);
    }
}

}  // namespace
}  // namespace chiasm
