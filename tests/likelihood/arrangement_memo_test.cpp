// The memo of arrangements: on only where the distinct arrangements and
// their keys fit, every arrangement kept and found again, and estimates in
// a row (other targets, a histogram, duplicate levels, threads) counting as
// the reference search does.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "likelihood/arrangement_memo.h"
#include "likelihood/likelihood.h"
#include "likelihood_fixtures.h"

namespace chiasm {
namespace {

std::unique_ptr<ArrangementMemo> started(const std::vector<int>& counts) {
    auto memo = std::make_unique<ArrangementMemo>();
    Appearances appearances{};
    int s = 0;
    for (std::size_t e = 0; e < counts.size(); ++e) {
        appearances[e + 1] = counts[e];
        s += counts[e];
    }
    start_arrangement_memo(*memo, s, static_cast<int>(counts.size()), appearances.data());
    return memo;
}

TEST(ArrangementMemo, OnOnlyWhereTheArrangementsAndTheirKeysFit) {
    struct OnCase {
        std::vector<int> counts;
        bool on;
    };
    const OnCase cases[] = {
        {{2, 2, 3, 2}, true},        // 7,560 arrangements
        {{2, 2, 11}, true},          // 8,190: the most of any shape up to 2^13
        {{5, 13}, false},            // 8,568: the fewest past it
        {{56}, true},                // one element: 56 key bits
        {{57}, false},               // 57 key bits
        {{7, 8, 9, 10, 11}, false},  // 45 positions of 3 bits, far too many arrangements
        {std::vector<int>(50, 4), false},
    };
    for (const OnCase& c : cases) {
        const auto memo = started(c.counts);
        EXPECT_EQ(memo->label_bits != 0, c.on) << ::testing::PrintToString(c.counts);
    }
    EXPECT_EQ(started({2, 2, 3, 2})->label_bits, 3);
}

// Every arrangement of the counts, in order.
std::vector<std::vector<std::uint8_t>> every_arrangement(const std::vector<int>& counts) {
    std::vector<std::uint8_t> labels(1, 0);  // position 0 unused
    for (std::size_t e = 0; e < counts.size(); ++e) {
        labels.insert(labels.end(), static_cast<std::size_t>(counts[e]),
                      static_cast<std::uint8_t>(e + 1));
    }
    std::vector<std::vector<std::uint8_t>> all;
    do {
        all.push_back(labels);
    } while (std::next_permutation(labels.begin() + 1, labels.end()));
    return all;
}

TEST(ArrangementMemo, KeepsEveryArrangementAndFindsItAgain) {
    for (const std::vector<int>& counts :
         {std::vector<int>{2, 2, 3, 2}, std::vector<int>{2, 2, 11}}) {
        const auto memo = started(counts);
        ASSERT_NE(memo->label_bits, 0);
        const auto all = every_arrangement(counts);
        const int s = static_cast<int>(all[0].size()) - 1;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const std::uint64_t key = arrangement_key(*memo, all[i].data(), s);
            ASSERT_EQ(recalled_decision(*memo, key), -1) << "arrangement " << i;
            remember_decision(*memo, key, static_cast<int>(i % 255));
        }
        for (std::size_t i = 0; i < all.size(); ++i) {
            const std::uint64_t key = arrangement_key(*memo, all[i].data(), s);
            ASSERT_EQ(recalled_decision(*memo, key), static_cast<int>(i % 255))
                << "arrangement " << i;
        }
        // A new estimate forgets them.
        Appearances appearances{};
        for (std::size_t e = 0; e < counts.size(); ++e) {
            appearances[e + 1] = counts[e];
        }
        start_arrangement_memo(*memo, s, static_cast<int>(counts.size()), appearances.data());
        EXPECT_EQ(recalled_decision(*memo, arrangement_key(*memo, all[0].data(), s)), -1);
    }
}

// One run's estimates after each other, each against the reference search
// from the same generator state: a decision kept for one estimate must not
// count for the next, on the calling thread or on the pool's.
TEST(ArrangementMemo, EstimatesInARowCountAsTheReference) {
    struct InRow {
        std::vector<int> counts;
        int target;
        bool reuse;
        bool histogram;
    };
    const InRow row[] = {
        {{2, 2, 3, 2}, 3, false, false}, {{2, 2, 3, 2}, 4, false, false},
        {{2, 2, 3, 2}, 2, false, true},  {{2, 2, 3, 2}, 3, false, false},
        {{2, 4, 4}, 4, true, false},     {{2, 4, 4}, 5, true, true},
        {{2, 2, 3, 2}, 4, false, true},
    };
    UniformGenerator fast;
    for (const int threads : {1, 3}) {
        for (const InRow& c : row) {
            const testing::GivenChiasm given(c.counts);
            const Chiasm chiasm = given.with_target(c.target, c.reuse);
            UniformGenerator reference = fast;
            const ReorderingEstimate expected =
                testing::estimate_of(chiasm, 30000, reference, {SearchMethod::reference, 1});
            EstimateOptions options{SearchMethod::fast, threads};
            options.histogram = c.histogram;
            const ReorderingEstimate got = testing::estimate_of(chiasm, 30000, fast, options);
            const std::string where = ::testing::PrintToString(c.counts) + " target " +
                                      std::to_string(c.target) + " threads " +
                                      std::to_string(threads);
            EXPECT_EQ(got.reached, expected.reached) << where;
            if (c.histogram) {
                EXPECT_EQ(got.histogram.exactly, expected.histogram.exactly) << where;
            }
            EXPECT_EQ(fast.seed_word, reference.seed_word) << where;
        }
    }
}

}  // namespace
}  // namespace chiasm
