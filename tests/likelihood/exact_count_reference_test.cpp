// The pruned exact count against the enumeration it replaced: every
// canonical arrangement visited to its last position and decided alone, on
// random shapes with and without nonchiastic elements, with reuse and
// without; and shapes whose counts differ only in order, or in which of
// them are chiastic, against each other.
#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "likelihood/exact_count.h"
#include "likelihood/fast_decision.h"
#include "likelihood/fast_draw.h"
#include "likelihood/likelihood.h"
#include "likelihood/storage.h"

namespace chiasm {
namespace {

struct Shape {
    std::vector<int> chiastic;
    std::vector<int> nonchiastic;
    int d = 0;
};

Chiasm make(const Shape& shape) {
    Appearances appearances{};
    int e = 1;
    for (const auto* group : {&shape.chiastic, &shape.nonchiastic}) {
        for (const int c : *group) {
            appearances[static_cast<std::size_t>(e++)] = c;
        }
    }
    Chiasm chiasm;
    EXPECT_TRUE(build_chiasm(static_cast<int>(shape.chiastic.size()),
                             static_cast<int>(shape.nonchiastic.size()), appearances, chiasm));
    EXPECT_TRUE(duplicate_levels_fit(chiasm, shape.d));
    set_duplicate_levels(chiasm, shape.d);
    return chiasm;
}

// The enumeration before pruning: elements sorted by count, among equal
// counts the lower label first, every arrangement decided whole.
class ReferenceCount {
public:
    explicit ReferenceCount(const Chiasm& chiasm) : chiasm_(chiasm) {
        std::vector<int> counts(chiasm.appearances.begin() + 1,
                                chiasm.appearances.begin() + 1 + chiasm.elements);
        std::sort(counts.begin(), counts.end());
        for (std::size_t e = 0; e < counts.size(); ++e) {
            appearances_[e + 1] = counts[e];
            left_[e + 1] = counts[e];
            // A label may begin once the one below it of the same count has.
            same_below_[e + 1] = e > 0 && counts[e] == counts[e - 1];
        }
    }

    std::uint64_t reached = 0;
    std::uint64_t arrangements = 0;

    void run() { place(1); }

private:
    void place(int p) {
        if (p > chiasm_.s) {
            load_rearrangement(*workspace_, x_, appearances_, chiasm_.s, chiasm_.elements);
            reached +=
                reaches_target(*workspace_, chiasm_.target_levels, chiasm_.reuse_elements) ? 1 : 0;
            ++arrangements;
            return;
        }
        for (int e = 1; e <= chiasm_.elements; ++e) {
            const auto ei = static_cast<std::size_t>(e);
            const bool unbegun = left_[ei] == appearances_[ei];
            if (left_[ei] == 0 ||
                (unbegun && same_below_[ei] && left_[ei - 1] == appearances_[ei - 1])) {
                continue;
            }
            x_.label[static_cast<std::size_t>(p)] = e;
            --left_[ei];
            place(p + 1);
            ++left_[ei];
        }
    }

    const Chiasm& chiasm_;
    Appearances appearances_{};
    Appearances left_{};
    std::array<bool, max_elements + 1> same_below_{};
    LabelSequence x_;
    Storage<DecisionWorkspace> workspace_ = make_storage<DecisionWorkspace>();
};

void expect_as_reference(const Shape& shape) {
    const Chiasm chiasm = make(shape);
    ReferenceCount reference(chiasm);
    reference.run();
    for (const int threads : {1, 3}) {
        const ExactLikelihood exact = count_reordering_likelihood(chiasm, nullptr, {threads});
        ASSERT_EQ(exact.status, ExactStatus::done);
        EXPECT_EQ(exact.arrangements, reference.arrangements);
        EXPECT_EQ(exact.reached, reference.reached) << threads << " threads";
    }
}

// Shapes the pruning settles in many ways: simple chiasms, long prefixes
// that reach, targets no arrangement reaches, one element of many.
const Shape chosen[] = {
    {{2, 2, 2, 2, 2, 2}, {}, 0},
    {{2, 2, 2, 2}, {2, 2}, 0},
    {{3, 3, 4}, {2}, 0},
    {{2, 3}, {2, 2, 3}, 0},
    {{5, 2}, {2, 2}, 0},
    {{2, 2, 2}, {6}, 0},
    {{2, 2, 4, 4}, {}, 2},
    {{4, 4}, {2, 2}, 2},
    {{3, 3}, {2, 2, 2}, 3},
    {{2, 2, 2, 2, 2}, {3}, 1},
    {{6, 6}, {}, 4},
    {{2}, {2, 2, 2, 2, 2}, 0},
    // Without reuse: one element of 4 or more (its nesting with one such
    // pair is the depth), and two or three (the search decides the rest).
    {{2, 3, 4}, {2, 2}, 0},
    {{4, 4, 2}, {2}, 0},
    {{4, 5}, {3}, 0},
    {{4, 4, 4}, {}, 0},
    {{3, 3, 3}, {2, 2}, 0},
    // The least: the last two positions may be the only pair.
    {{2}, {}, 0},
    {{3}, {}, 0},
    {{2}, {2}, 0},
    {{2, 2}, {}, 0},
    {{2, 3}, {}, 0},
};

TEST(ExactCountReference, ChosenShapes) {
    for (const Shape& shape : chosen) {
        SCOPED_TRACE(::testing::Message() << "shape " << &shape - chosen);
        expect_as_reference(shape);
    }
}

TEST(ExactCountReference, RandomShapes) {
    std::mt19937 random(20261225);
    int tried = 0;
    while (tried < 60) {
        Shape shape;
        const int n = std::uniform_int_distribution<int>(1, 6)(random);
        const int m = std::uniform_int_distribution<int>(0, 2)(random);
        int s = 0;
        for (int i = 0; i < n + m; ++i) {
            const int c = std::uniform_int_distribution<int>(2, 4)(random);
            (i < n ? shape.chiastic : shape.nonchiastic).push_back(c);
            s += c;
        }
        if (s > 13) {
            continue;
        }
        Chiasm plain = make(shape);
        // A third with duplicate levels, where the counts allow them.
        if (allows_duplicate_levels(plain) && tried % 3 == 0) {
            shape.d = std::uniform_int_distribution<int>(1, plain.pair_capacity - n)(random);
        }
        ++tried;
        SCOPED_TRACE(::testing::Message()
                     << "random shape " << tried << ", s " << s << ", d " << shape.d);
        expect_as_reference(shape);
    }
}

// The search sees only which positions hold equal elements, and the
// target: n + d. So the order of the counts and which of them are
// chiastic do not matter while n stays; with another n the target moves.
TEST(ExactCountReference, SameFractionForTheSameCountsAndTarget) {
    const Shape same[] = {
        {{2, 3, 3}, {2, 2}, 0},
        {{3, 2, 3}, {2, 2}, 0},
        {{2, 2, 3}, {3, 2}, 0},
        {{2, 2, 2}, {3, 3}, 0},
    };
    const ExactLikelihood first = count_reordering_likelihood(make(same[0]), nullptr);
    for (const Shape& shape : same) {
        const ExactLikelihood exact = count_reordering_likelihood(make(shape), nullptr);
        EXPECT_EQ(exact.reached, first.reached);
        EXPECT_EQ(exact.arrangements, first.arrangements);
    }
    const ExactLikelihood fewer =
        count_reordering_likelihood(make({{2, 3}, {3, 2, 2}, 0}), nullptr);
    EXPECT_EQ(fewer.arrangements, first.arrangements);
    EXPECT_GT(fewer.reached, first.reached);  // a target of 2 levels, not 3
    // With reuse the same holds for the same n + d.
    const ExactLikelihood reuse_a = count_reordering_likelihood(make({{3, 4}, {2, 3}, 2}), nullptr);
    const ExactLikelihood reuse_b = count_reordering_likelihood(make({{2, 3}, {4, 3}, 2}), nullptr);
    EXPECT_EQ(reuse_a.reached, reuse_b.reached);
    EXPECT_EQ(reuse_a.arrangements, reuse_b.arrangements);
}

}  // namespace
}  // namespace chiasm
