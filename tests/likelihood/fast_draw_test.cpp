// The fast draw against the references: the same labels as rearrange() from
// the same draws, and the same count table once it is built; the draw by
// rank, both ways, against the gap-closing draw over every s, every number
// of 16-element vectors, with and without nonchiastic elements: labels,
// occurrence lists, match words and the generator's state after each
// rearrangement.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "likelihood/fast_draw.h"
#include "likelihood/likelihood.h"
#include "likelihood/rank_pick.h"
#include "likelihood_fixtures.h"

namespace chiasm {
namespace {

// Restores the way in use when a test ends.
class RankPickChosen {
public:
    explicit RankPickChosen(RankPick way) { use_rank_pick(way); }
    ~RankPickChosen() { use_rank_pick(best_rank_pick()); }
    RankPickChosen(const RankPickChosen&) = delete;
    RankPickChosen& operator=(const RankPickChosen&) = delete;
};

constexpr RankPick both_ways[] = {RankPick::portable, RankPick::vector};

TEST(FastDraw, SameRearrangementsAndTablesAsRearrange) {
    const testing::GivenChiasm chiasm(std::vector<int>{2, 5, 3, 2, 7, 4, 2});
    const DrawPlan plan = make_draw_plan(chiasm.built);
    for (const RankPick way : both_ways) {
        const RankPickChosen chosen(way);
        UniformGenerator reference;
        UniformGenerator fast;
        LabelSequence x;
        const auto table = std::make_unique<RemainingCountTable>();
        const auto w = std::make_unique<DecisionWorkspace>();
        prepare_workspace(*w, plan);
        for (int i = 0; i < 2000; ++i) {
            rearrange(chiasm.labels, chiasm.appearances, chiasm.s, chiasm.elements, reference, x,
                      *table);
            draw_rearrangement(*w, plan, fast);
            build_count_table(*w);
            for (int p = 1; p <= chiasm.s; ++p) {
                ASSERT_EQ(w->label[p], x.label[p]) << "rearrangement " << i << " position " << p;
            }
            for (int c = 0; c <= chiasm.s; ++c) {
                for (int e = 1; e <= chiasm.elements; ++e) {
                    ASSERT_EQ(w->count[c][e], table->count[c][e])
                        << "row " << c << " element " << e;
                }
                // Past the elements a row is 0: the searches read whole rows.
                for (int e = chiasm.elements + 1; e < DecisionWorkspace::row; ++e) {
                    ASSERT_EQ(w->count[c][e], 0) << "row " << c << " lane " << e;
                }
                ASSERT_EQ(w->count[c][0], 0) << "row " << c;
            }
            // Each element's occurrences, in ascending order, are where it stands.
            for (int e = 1; e <= chiasm.elements; ++e) {
                int previous = 0;
                for (int k = 0; k < chiasm.appearances[e]; ++k) {
                    const int p = w->occurrence[w->first_occurrence[e] + k];
                    ASSERT_GT(p, previous);
                    ASSERT_EQ(x.label[p], e);
                    previous = p;
                }
            }
        }
        EXPECT_EQ(fast.seed_word, reference.seed_word);
        EXPECT_EQ(fast.output_word, reference.output_word);
        EXPECT_EQ(fast.shuffle_table, reference.shuffle_table);
    }
}

TEST(FastDraw, ChosenAsTheBuildAllows) {
    EXPECT_EQ(best_rank_pick(),
              CHIASM_HAS_VECTOR_RANK_PICK ? RankPick::vector : RankPick::portable);
    EXPECT_EQ(rank_pick(), best_rank_pick());
}

// A chiasm of n chiastic and m nonchiastic elements with s occurrences in
// all, each count from 1 to 8 or what is left.
Chiasm shape(int n, int m, int s, testing::Choices& choices) {
    Appearances appearances{};
    const int elements = n + m;
    int left = s;
    for (int e = 1; e <= elements; ++e) {
        const int still = elements - e;  // each of them needs one
        const int most = e == elements ? left : std::min(8, left - still);
        appearances[static_cast<std::size_t>(e)] =
            e == elements ? left : choices.between(1, std::max(1, most));
        left -= appearances[static_cast<std::size_t>(e)];
    }
    Chiasm chiasm;
    EXPECT_TRUE(build_chiasm(n, m, appearances, chiasm));
    EXPECT_EQ(chiasm.s, s);
    return chiasm;
}

// Draws `rearrangements` of the chiasm by rank and by closing gaps from
// generators started alike, and holds every index of the workspace and the
// generator's state to the reference's after each.
// With `counts`, also the count table against one built from the labels.
void expect_same_draws(const Chiasm& chiasm, int rearrangements, UniformGenerator start = {},
                       bool counts = false) {
    const DrawPlan plan = make_draw_plan(chiasm);
    const auto ranked = std::make_unique<DecisionWorkspace>();
    const auto closed = std::make_unique<DecisionWorkspace>();
    prepare_workspace(*ranked, plan);
    prepare_workspace(*closed, plan);
    UniformGenerator by_rank = start;
    UniformGenerator by_gap = start;
    const int s = chiasm.s;
    for (int i = 0; i < rearrangements; ++i) {
        draw_rearrangement(*ranked, plan, by_rank);
        gap_closing_draw(*closed, plan, by_gap);
        for (int p = 1; p <= s; ++p) {
            ASSERT_EQ(ranked->label[p], closed->label[p])
                << "s " << s << " elements " << chiasm.elements << " rearrangement " << i
                << " position " << p;
        }
        for (int k = 0; k < s; ++k) {
            ASSERT_EQ(ranked->occurrence[k], closed->occurrence[k]) << "s " << s << " entry " << k;
        }
        for (int e = 1; e <= chiasm.elements; ++e) {
            for (int word = 0; word < DecisionWorkspace::words; ++word) {
                ASSERT_EQ(ranked->match[e][word], closed->match[e][word])
                    << "s " << s << " element " << e << " word " << word;
            }
        }
        if (counts) {
            LabelSequence x;
            for (int p = 1; p <= s; ++p) {
                x.label[static_cast<std::size_t>(p)] = ranked->label[p];
            }
            const auto table = std::make_unique<RemainingCountTable>();
            testing::fill_count_table(x, s, chiasm.elements, *table);
            build_count_table(*ranked);
            for (int c = 0; c <= s; ++c) {
                for (int e = 1; e <= chiasm.elements; ++e) {
                    ASSERT_EQ(ranked->count[c][e], table->count[c][e])
                        << "s " << s << " row " << c << " element " << e;
                }
            }
        }
        ASSERT_EQ(by_rank.seed_word, by_gap.seed_word) << "s " << s << " rearrangement " << i;
        ASSERT_EQ(by_rank.output_word, by_gap.output_word) << "s " << s;
        ASSERT_EQ(by_rank.shuffle_table, by_gap.shuffle_table) << "s " << s;
    }
}

TEST(FastDraw, ByRankAsByClosingGapsAtEverySize) {
    for (const RankPick way : both_ways) {
        const RankPickChosen chosen(way);
        testing::Choices choices(24);
        for (int s = 1; s <= max_occurrences; ++s) {
            // Up to 50 elements, as many as s allows; every fourth chiasm
            // with nonchiastic elements.
            const int elements = choices.between(1, std::min(s, max_elements));
            const int m = s % 4 == 0 ? choices.between(1, elements) : 0;
            expect_same_draws(shape(elements - m, m, s, choices), 40, {}, true);
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
        }
    }
}

TEST(FastDraw, ByRankAsByClosingGapsAtEveryVectorBoundary) {
    // 16, 32 and 48 elements fill their vectors; one more opens the next.
    for (const RankPick way : both_ways) {
        const RankPickChosen chosen(way);
        testing::Choices choices(7);
        for (const int elements : {1, 2, 15, 16, 17, 31, 32, 33, 47, 48, 49, 50}) {
            for (const int s :
                 {elements, std::min(max_occurrences, 2 * elements + 1), max_occurrences}) {
                expect_same_draws(shape(elements / 2, elements - elements / 2, s, choices), 300);
                if (::testing::Test::HasFatalFailure()) {
                    return;
                }
            }
        }
    }
}

TEST(FastDraw, ByRankAsByClosingGapsOverManyRearrangements) {
    // The whole of full50 and of road, far along one generator's stream.
    for (const RankPick way : both_ways) {
        const RankPickChosen chosen(way);
        const testing::GivenChiasm full(std::vector<int>(50, 4));
        expect_same_draws(full.built, 20000);
        Appearances road{0, 2, 2, 3, 2};
        Chiasm chiasm;
        ASSERT_TRUE(build_chiasm(3, 1, road, chiasm));
        expect_same_draws(chiasm, 200000);
    }
}

TEST(FastDraw, ByRankFromAnyStartedState) {
    // A generator moved along, and one whose words stand at the ends of
    // their range, as a state handed in from elsewhere may.
    testing::Choices choices(3);
    UniformGenerator moved;
    advance_uniform(moved, 123457);
    UniformGenerator ends = moved;
    ends.seed_word = generator_modulus - 1;
    ends.output_word = generator_modulus - 1;
    ends.shuffle_table[1] = 1;
    ends.shuffle_table[32] = generator_modulus - 1;
    for (const RankPick way : both_ways) {
        const RankPickChosen chosen(way);
        for (const UniformGenerator& start : {moved, ends}) {
            ASSERT_TRUE(started_state(start));
            expect_same_draws(shape(30, 20, 200, choices), 500, start);
            expect_same_draws(shape(2, 1, 7, choices), 500, start);
        }
    }
}

}  // namespace
}  // namespace chiasm

namespace chiasm {
namespace {

// Restores the vectors in use when a test ends.
class RankVectorsChosen {
public:
    explicit RankVectorsChosen(RankVectors vectors) { use_rank_vectors(vectors); }
    ~RankVectorsChosen() { use_rank_vectors(best_rank_vectors()); }
    RankVectorsChosen(const RankVectorsChosen&) = delete;
    RankVectorsChosen& operator=(const RankVectorsChosen&) = delete;
};

#if CHIASM_HAS_WIDE_RANK_PICK
TEST(FastDraw, WideVectorsChosenAsTheCpuAllows) {
    __builtin_cpu_init();
    EXPECT_EQ(best_rank_vectors(),
              __builtin_cpu_supports("avx2") ? RankVectors::wide : RankVectors::narrow);
    EXPECT_EQ(rank_vectors(), best_rank_vectors());
}
#endif

// The vector way draws with the widest vectors the CPU has, so the tests
// above hold those to the reference; here each width in turn, at every
// size, every boundary of 16 and 32 elements, and far along one stream.
TEST(FastDraw, EachVectorWidthAsByClosingGaps) {
    const RankPickChosen vector_way(RankPick::vector);
    for (const RankVectors vectors : {RankVectors::narrow, RankVectors::wide}) {
        const RankVectorsChosen chosen(vectors);
        testing::Choices choices(32);
        for (int s = 1; s <= max_occurrences; ++s) {
            const int elements = choices.between(1, std::min(s, max_elements));
            const int m = s % 3 == 0 ? choices.between(1, elements) : 0;
            expect_same_draws(shape(elements - m, m, s, choices), 40, {}, true);
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
        }
        for (const int elements : {15, 16, 17, 31, 32, 33, 48, 49, 50}) {
            expect_same_draws(shape(elements, 0, max_occurrences, choices), 300);
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
        }
        const testing::GivenChiasm full(std::vector<int>(50, 4));
        expect_same_draws(full.built, 20000);
        const testing::GivenChiasm road(std::vector<int>{2, 2, 3, 2});
        expect_same_draws(road.built, 200000);
    }
}

}  // namespace
}  // namespace chiasm
