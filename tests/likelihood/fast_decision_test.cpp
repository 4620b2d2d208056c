// The fast decision against the reference search: for every target level
// count T of a rearrangement, reaches_target must say deepest_level >= T,
// and the fast depth must be deepest_level's.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "likelihood/fast_decision.h"
#include "likelihood/fast_draw.h"
#include "likelihood/likelihood.h"
#include "likelihood/nesting_bound.h"
#include "likelihood_fixtures.h"

namespace chiasm {
namespace {

using testing::Choices;

struct Description {
    std::vector<int> counts;
    bool reuse = false;
};

// Compares the two on every target from 1 to q for one rearrangement.
void expect_same_decisions(const LabelSequence& x, const Appearances& appearances, int s,
                           int elements, bool reuse, const std::string& where) {
    const int q = reuse ? s / 2 : elements;
    RemainingCountTable table;
    testing::fill_count_table(x, s, elements, table);
    LevelPositions positions;
    ElementFlags flags;
    positions.entry[2 * q + 1] = s + 1;
    const int depth = deepest_level(x, table, elements, q, reuse, positions, flags);

    const auto workspace = std::make_unique<DecisionWorkspace>();
    DecisionWorkspace& w = *workspace;
    load_rearrangement(w, x, appearances, s, elements);
    for (int target = 1; target <= q; ++target) {
        ASSERT_EQ(reaches_target(w, target, reuse), depth >= target)
            << where << " depth " << depth << " target " << target;
    }
    ASSERT_EQ(fast_deepest_level(w, q, reuse), depth) << where;
}

void check_random_rearrangements(const Description& d, int rearrangements, std::uint64_t seed) {
    const testing::GivenChiasm chiasm(d.counts);
    UniformGenerator g;
    g.seed_word = -static_cast<std::int32_t>(seed % 1000000 + 2);
    LabelSequence x;
    RemainingCountTable table;
    for (int i = 0; i < rearrangements; ++i) {
        rearrange(chiasm.labels, chiasm.appearances, chiasm.s, chiasm.elements, g, x, table);
        std::string where = "counts";
        for (int c : d.counts) {
            where += ' ';
            where += std::to_string(c);
        }
        where += d.reuse ? " reuse" : "";
        where += " rearrangement ";
        where += std::to_string(i);
        expect_same_decisions(x, chiasm.appearances, chiasm.s, chiasm.elements, d.reuse, where);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

// Random descriptions within the limits, kept to sizes at which the
// reference search finishes quickly.
Description random_description(Choices& choices) {
    Description d;
    const int elements = choices.between(1, 14);
    const int most = choices.between(2, 6);
    for (int e = 0; e < elements; ++e) {
        d.counts.push_back(choices.between(2, most));
    }
    d.reuse = choices.below(2) == 1;
    return d;
}

TEST(FastDecision, AgreesWithReferenceOnRandomDescriptions) {
    Choices choices(1);
    for (int i = 0; i < 300; ++i) {
        const Description d = random_description(choices);
        check_random_rearrangements(d, 20, static_cast<std::uint64_t>(i));
        if (HasFatalFailure()) {
            return;
        }
    }
}

std::vector<int> fifty_elements_of_two_hundred() {
    std::vector<int> counts(49, 2);
    counts.push_back(102);
    return counts;
}

TEST(FastDecision, AgreesAtTheEdgesOfTheLimits) {
    struct Edge {
        Description description;
        int rearrangements;
    };
    const Edge edges[] = {
        {{{2}, false}, 3},
        {{{2}, true}, 3},
        {{{200}, true}, 3},
        {{{200}, false}, 3},
        {{{100, 100}, true}, 30},
        {{{199}, true}, 3},
        {{{2, 198}, true}, 30},
        {{{40, 40, 40, 40, 40}, true}, 30},
        {{{40, 40, 40, 40, 40}, false}, 30},
        {{std::vector<int>(12, 4), false}, 30},
        {{std::vector<int>(12, 4), true}, 30},
        {{{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, false}, 30},
        {{std::vector<int>(50, 2), false}, 10},
        {{std::vector<int>(50, 2), true}, 10},
        {{fifty_elements_of_two_hundred(), false}, 3},
        {{fifty_elements_of_two_hundred(), true}, 3},
    };
    std::uint64_t seed = 100;
    for (const Edge& edge : edges) {
        check_random_rearrangements(edge.description, edge.rearrangements, seed++);
        if (HasFatalFailure()) {
            return;
        }
    }
}

// Mirrored sequences with a few swaps: deep structures, where random
// rearrangements rarely go.
TEST(FastDecision, AgreesOnNearlyMirroredSequences) {
    Choices choices(7);
    for (int i = 0; i < 400; ++i) {
        const int elements = choices.between(1, 12);
        const int half = choices.between(elements, std::min(40, elements * 3));
        std::vector<int> sequence;
        for (int e = 1; e <= elements; ++e) {
            sequence.push_back(e);
        }
        while (static_cast<int>(sequence.size()) < half) {
            sequence.push_back(choices.between(1, elements));
        }
        for (int k = half - 1; k > 0; --k) {
            std::swap(sequence[k], sequence[choices.below(k + 1)]);
        }
        std::vector<int> full = sequence;
        if (choices.below(2) == 1) {
            full.push_back(choices.between(1, elements));
        }
        full.insert(full.end(), sequence.rbegin(), sequence.rend());
        for (int swaps = choices.below(4); swaps > 0; --swaps) {
            std::swap(full[choices.below(static_cast<int>(full.size()))],
                      full[choices.below(static_cast<int>(full.size()))]);
        }
        LabelSequence x;
        Appearances appearances{};
        const int s = static_cast<int>(full.size());
        for (int p = 1; p <= s; ++p) {
            x.label[p] = full[p - 1];
            ++appearances[full[p - 1]];
        }
        for (bool reuse : {false, true}) {
            std::string where = "mirrored case ";
            where += std::to_string(i);
            expect_same_decisions(x, appearances, s, elements, reuse, where);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

// The shape of the hardest descriptions, made smaller so that the
// reference finishes: nearly every element must be used (the target is all
// chiastic elements, a few others beside them), counts a little above the
// fair share, in both modes.
TEST(FastDecision, AgreesOnSmallerShapesOfTheHardestDescriptions) {
    Choices choices(13);
    for (int i = 0; i < 40; ++i) {
        Description d;
        const int elements = choices.between(11, 14);
        for (int e = 0; e < elements; ++e) {
            d.counts.push_back(choices.between(5, 8));
        }
        d.reuse = i % 2 == 1;
        check_random_rearrangements(d, 25, 500 + static_cast<std::uint64_t>(i));
        if (HasFatalFailure()) {
            return;
        }
    }
}

TEST(NestedPairBound, HalfTheLongestPalindromicSubsequence) {
    struct BoundCase {
        std::vector<int> labels;
        int lo, hi, pairs;
    };
    const BoundCase cases[] = {
        {{1, 2, 3, 3, 2, 1}, 1, 6, 3}, {{1, 2, 3, 1, 3, 2}, 1, 6, 2}, {{1, 2, 3, 1, 3, 2}, 2, 6, 2},
        {{1, 2, 3, 1, 3, 2}, 3, 5, 1}, {{1, 1, 1, 1}, 1, 4, 2},       {{1, 2}, 1, 2, 0},
        {{1, 2, 1}, 2, 2, 0},
    };
    for (const BoundCase& c : cases) {
        const testing::GivenRearrangement given(c.labels);
        Appearances appearances{};
        for (int label : c.labels) {
            ++appearances[label];
        }
        DecisionWorkspace w;
        load_rearrangement(w, given.x, appearances, given.s, given.elements);
        EXPECT_EQ(nested_pair_bound(w, c.lo, c.hi), c.pairs) << c.lo << ".." << c.hi;
    }
    // Windows that straddle the 64-bit words of a long sequence.
    // (Built in place: inserting a vector's own range into it is undefined.)
    std::vector<int> long_mirror(200);
    for (std::size_t i = 0; i < 100; ++i) {
        long_mirror[i] = long_mirror[199 - i] = 1 + static_cast<int>(i % 7);
    }
    const testing::GivenRearrangement given(long_mirror);
    Appearances appearances{};
    for (int label : long_mirror) {
        ++appearances[label];
    }
    DecisionWorkspace w;
    load_rearrangement(w, given.x, appearances, given.s, given.elements);
    EXPECT_EQ(nested_pair_bound(w, 1, 200), 100);
    EXPECT_EQ(nested_pair_bound(w, 30, 171), 71);
    EXPECT_EQ(nested_pair_bound(w, 60, 141), 41);
}

}  // namespace
}  // namespace chiasm

namespace chiasm {
namespace {

// The search memos are stamped per rearrangement instead of cleared; when
// the stamp wraps round, entries of a rearrangement long past must not
// count for the new one. The first rearrangement fails at the top for the
// higher targets (only six of its elements nest); the second, a mirror,
// reaches them all, so a stale entry would turn its answer round.
TEST(FastDecision, MemoStampWrapForgetsEarlierRearrangements) {
    const std::vector<int> first = {5, 6, 7, 8, 5, 6, 7, 8, 1, 1, 2, 2, 3, 3, 4, 4,
                                    4, 4, 3, 3, 2, 2, 1, 1, 5, 6, 7, 8, 5, 6, 7, 8};
    const std::vector<int> second = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8,
                                     8, 7, 6, 5, 4, 3, 2, 1, 8, 7, 6, 5, 4, 3, 2, 1};
    const testing::GivenRearrangement before(first);
    const testing::GivenRearrangement after(second);
    Appearances appearances{};
    for (int e = 1; e <= 8; ++e) {
        appearances[e] = 4;
    }
    int turned = 0;  // targets at which the two answers differ
    for (bool reuse : {false, true}) {
        const int q = reuse ? after.s / 2 : after.elements;
        const int depth_before = before.depth(q, reuse);
        const int depth_after = after.depth(q, reuse);
        for (int target = 1; target <= q; ++target) {
            turned += (depth_before >= target) != (depth_after >= target) ? 1 : 0;
            DecisionWorkspace w;
            load_rearrangement(w, before.x, appearances, before.s, before.elements);
            EXPECT_EQ(reaches_target(w, target, reuse), depth_before >= target);
            w.memo_stamp = 0xFFFFFFFFU;  // the next rearrangement wraps round to 1
            load_rearrangement(w, after.x, appearances, after.s, after.elements);
            EXPECT_EQ(reaches_target(w, target, reuse), depth_after >= target)
                << (reuse ? "reuse" : "distinct") << " target " << target;
        }
    }
    EXPECT_GT(turned, 0);
}

}  // namespace
}  // namespace chiasm

namespace chiasm {
namespace {

// Whatever the memos kept of one rearrangement, a stamp that goes round
// (wholly, or in the low 16 bits the stepwise memo keeps) must not let it
// answer for the next: pairs of random rearrangements of small shapes,
// where the same windows and levels recur, each decided after the other
// and compared with the fresh decision. Each is decided just past a point
// where the stamp goes round, so that without the forgetting the second
// would read the first's entries under the same stamp.
TEST(FastDecision, MemoStampWrapForgetsRandomRearrangements) {
    const std::vector<int> shapes[] = {{4, 4, 4, 3, 3}, {3, 3, 3, 3, 2, 2}, {5, 5, 4}};
    struct Stamps {
        std::uint32_t before_first;
        std::uint32_t before_second;
    };
    const Stamps stamps[] = {{0xFFFFFFFFU, 0xFFFFFFFFU}, {0x0000FFFFU, 0x0001FFFFU}};
    int turned = 0;  // pairs whose second answer differs from the first
    for (const std::vector<int>& counts : shapes) {
        const testing::GivenChiasm chiasm(counts);
        UniformGenerator g;
        LabelSequence first;
        LabelSequence second;
        RemainingCountTable table;
        const auto workspace = std::make_unique<DecisionWorkspace>();
        DecisionWorkspace& w = *workspace;
        for (int pair = 0; pair < 200; ++pair) {
            rearrange(chiasm.labels, chiasm.appearances, chiasm.s, chiasm.elements, g, first,
                      table);
            rearrange(chiasm.labels, chiasm.appearances, chiasm.s, chiasm.elements, g, second,
                      table);
            for (bool reuse : {false, true}) {
                const int q = reuse ? chiasm.s / 2 : chiasm.elements;
                load_rearrangement(w, second, chiasm.appearances, chiasm.s, chiasm.elements);
                const int fresh = fast_deepest_level(w, q, reuse);
                for (const Stamps& stamp : stamps) {
                    w.memo_stamp = stamp.before_first;
                    load_rearrangement(w, first, chiasm.appearances, chiasm.s, chiasm.elements);
                    const int before = fast_deepest_level(w, q, reuse);
                    turned += before != fresh ? 1 : 0;
                    w.memo_stamp = stamp.before_second;
                    load_rearrangement(w, second, chiasm.appearances, chiasm.s, chiasm.elements);
                    ASSERT_EQ(fast_deepest_level(w, q, reuse), fresh)
                        << (reuse ? "reuse" : "distinct") << " pair " << pair << " stamp "
                        << stamp.before_second;
                }
            }
        }
    }
    EXPECT_GT(turned, 0);
}

}  // namespace
}  // namespace chiasm
