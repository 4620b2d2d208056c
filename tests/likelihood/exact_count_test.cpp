// The exact count against a brute force over every distinct order of the
// occurrences, decided by the reference search, in both search modes.
#include "likelihood/exact_count.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "likelihood/likelihood.h"
#include "likelihood_fixtures.h"

namespace chiasm {
namespace {

struct Description {
    std::vector<int> chiastic;
    std::vector<int> nonchiastic;
    int d;
};

void PrintTo(const Description& description, std::ostream* out) {
    for (const int c : description.chiastic) {
        *out << c << ' ';
    }
    *out << '/';
    for (const int c : description.nonchiastic) {
        *out << ' ' << c;
    }
    *out << ", d = " << description.d;
}

Chiasm make(const Description& description) {
    Appearances appearances{};
    int e = 1;
    for (const int c : description.chiastic) {
        appearances[static_cast<std::size_t>(e++)] = c;
    }
    for (const int c : description.nonchiastic) {
        appearances[static_cast<std::size_t>(e++)] = c;
    }
    Chiasm chiasm;
    EXPECT_TRUE(build_chiasm(static_cast<int>(description.chiastic.size()),
                             static_cast<int>(description.nonchiastic.size()), appearances,
                             chiasm));
    // n + d within the pair capacity: beyond it set_duplicate_levels has no meaning.
    EXPECT_TRUE(duplicate_levels_fit(chiasm, description.d)) << "d = " << description.d;
    set_duplicate_levels(chiasm, description.d);
    return chiasm;
}

struct Fraction {
    std::uint64_t reached;
    std::uint64_t all;
};

// Every distinct order of the label sequence, each decided by deepest_level.
Fraction brute_force(const Chiasm& chiasm) {
    std::vector<int> order(chiasm.labels.label.begin() + 1,
                           chiasm.labels.label.begin() + 1 + chiasm.s);
    Fraction f{0, 0};
    do {
        const testing::GivenRearrangement x(order);
        // Labels above the last one that occurs do not change the search.
        f.reached +=
            x.depth(chiasm.search_depth, chiasm.reuse_elements) >= chiasm.target_levels ? 1 : 0;
        ++f.all;
    } while (std::next_permutation(order.begin(), order.end()));
    return f;
}

// Up to 10 occurrences (at most 113,400 orders each); with prefixes long
// enough to settle subtrees (s >= 2T + 4) and without; with reuse and
// without; with classes of equal counts and one of a kind.
const Description descriptions[] = {
    {{2, 2, 3}, {2}, 0}, {{2, 2, 3}, {2}, 1}, {{2, 2}, {3, 3}, 0},      {{2, 2}, {3, 3}, 1},
    {{2, 2}, {3, 3}, 2}, {{3, 3}, {2}, 0},    {{3, 3}, {2}, 1},         {{4, 4}, {}, 0},
    {{4, 4}, {}, 2},     {{2, 3, 4}, {}, 1},  {{2}, {2, 2, 2, 2}, 0},   {{2}, {4, 4}, 0},
    {{2}, {4, 4}, 2},    {{5, 5}, {}, 2},     {{2, 2, 2, 2, 2}, {}, 0}, {{2, 2}, {2, 2, 2}, 0},
    {{3}, {3, 2, 2}, 1}, {{2, 2, 2}, {4}, 2},
};

class ExactCount : public ::testing::TestWithParam<Description> {};

TEST_P(ExactCount, GivesTheFractionOfAllOrders) {
    const Chiasm chiasm = make(GetParam());
    const Fraction expected = brute_force(chiasm);
    for (const int threads : {1, 3}) {
        const ExactLikelihood exact = count_reordering_likelihood(chiasm, nullptr, {threads});
        ASSERT_EQ(exact.status, ExactStatus::done);
        EXPECT_EQ(exact.arrangements, distinct_arrangements(chiasm).exact);
        // reached / arrangements == expected.reached / expected.all, crosswise
        // in 128 bits: the count visits one order per class of relabellings.
        __extension__ using Wide = unsigned __int128;
        EXPECT_EQ(Wide{exact.reached} * expected.all, Wide{expected.reached} * exact.arrangements)
            << "threads " << threads << ": " << decimal_text(exact.reached) << "/"
            << decimal_text(exact.arrangements) << " against " << expected.reached << "/"
            << expected.all;
    }
}

INSTANTIATE_TEST_SUITE_P(TinyDescriptions, ExactCount, ::testing::ValuesIn(descriptions));

TEST(ExactCount, SimpleChiasmsHaveOneMirroredArrangement) {
    std::uint64_t odd_product = 1;
    for (int n = 1; n <= 8; ++n) {
        odd_product *= static_cast<std::uint64_t>(2 * n - 1);
        const Chiasm chiasm = make({std::vector<int>(static_cast<std::size_t>(n), 2), {}, 0});
        const ExactLikelihood exact = count_reordering_likelihood(chiasm, nullptr);
        ASSERT_EQ(exact.status, ExactStatus::done);
        EXPECT_EQ(exact.reached, 1U) << "n = " << n;
        EXPECT_EQ(exact.arrangements, odd_product) << "n = " << n;
    }
}

TEST(DistinctArrangements, DividesByCountsAndByClassesOfEqualCounts) {
    // 20! / 2^10 / 10!
    EXPECT_EQ(distinct_arrangements(make({std::vector<int>(10, 2), {}, 0})).exact, 654729075U);
    // 9! / (2! 2! 3! 2!) / 3!: three elements of count 2 are interchangeable.
    EXPECT_EQ(distinct_arrangements(make({{2, 2, 3}, {2}, 0})).exact, 1260U);
    // 200 occurrences of 50 elements: far beyond 64 bits.
    const ArrangementCount huge = distinct_arrangements(make({std::vector<int>(50, 4), {}, 0}));
    EXPECT_FALSE(huge.fits);
    EXPECT_GT(huge.approximate, 1e100);
    EXPECT_EQ(count_reordering_likelihood(make({std::vector<int>(50, 4), {}, 0}), nullptr).status,
              ExactStatus::too_many);
}

// Left to decide its threads, a count of fewer arrangements than its
// limit runs on the calling thread alone; one of as many shares them, up
// to the most it may take. Either way the same count.
TEST(ExactCount, FewArrangementsCountedAlone) {
    const Chiasm chiasm = make({{2, 2, 3}, {2}, 0});  // 1260 arrangements
    ExactOptions options;
    options.most_threads = 3;
    options.alone_below = 1261;
    const ExactLikelihood alone = count_reordering_likelihood(chiasm, nullptr, options);
    EXPECT_EQ(alone.threads, 1);
    options.alone_below = 1260;
    const ExactLikelihood shared = count_reordering_likelihood(chiasm, nullptr, options);
    // Threads that cannot be started leave their share to the others.
    EXPECT_GT(shared.threads, 1);
    EXPECT_LE(shared.threads, 3);
    EXPECT_EQ(alone.reached, 435U);
    EXPECT_EQ(shared.reached, 435U);
    // By default the limit is alone_arrangements.
    EXPECT_EQ(count_reordering_likelihood(chiasm, nullptr).threads, 1);
}

// Progress starts at none and reaches every arrangement once, at the end.
TEST(ExactCount, ReportsEveryArrangementSettled) {
    for (const int threads : {1, 4}) {
        testing::RecordingProgress progress;
        const ExactLikelihood exact =
            count_reordering_likelihood(make({{2, 2}, {3, 3}, 0}), &progress, {threads});
        EXPECT_EQ(exact.status, ExactStatus::done);
        EXPECT_TRUE(progress.told_whole(exact.arrangements)) << threads << " threads";
    }
}

}  // namespace
}  // namespace chiasm
