// The prefix nesting's columns against the search, window by window: with
// at most one element of 4 or more occurrences, the nesting with one such
// pair is the depth without reuse (the exact count decides by it alone);
// with more, it stays below the depth and the free nesting above.
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "likelihood/fast_decision.h"
#include "likelihood/fast_draw.h"
#include "likelihood/prefix_bound.h"
#include "likelihood/storage.h"

namespace chiasm {
namespace {

// The depth without reuse of positions lo..hi of `label`, as a sequence
// of its own.
int window_depth(DecisionWorkspace& w, const std::vector<std::uint8_t>& label, int lo, int hi,
                 int elements) {
    LabelSequence x;
    Appearances counts{};
    int length = 0;
    for (int p = lo; p <= hi; ++p) {
        x.label[static_cast<std::size_t>(++length)] = label[static_cast<std::size_t>(p)];
        ++counts[label[static_cast<std::size_t>(p)]];
    }
    if (length < 2) {
        return 0;
    }
    load_rearrangement(w, x, counts, length, elements);
    return fast_deepest_level(w, elements, false);
}

struct Columns {
    PrefixNesting free;     // elements repeating freely
    PrefixNesting no_big;   // big positions matching nothing
    PrefixNesting one_big;  // at most one big pair
};

// Every window of one random arrangement of `counts`, against the search.
void expect_windows(const std::vector<int>& counts, std::mt19937& random, DecisionWorkspace& w,
                    Columns& c) {
    const int elements = static_cast<int>(counts.size());
    std::vector<std::uint8_t> label{0};
    for (int e = 1; e <= elements; ++e) {
        label.insert(label.end(), static_cast<std::size_t>(counts[static_cast<std::size_t>(e - 1)]),
                     static_cast<std::uint8_t>(e));
    }
    std::shuffle(label.begin() + 1, label.end(), random);
    const int s = static_cast<int>(label.size()) - 1;
    const int big = static_cast<int>(
        std::count_if(counts.begin(), counts.end(), [](int count) { return count >= 4; }));
    std::vector<std::uint8_t> no_big_label(label.size() + 1, 0);
    extend_nesting(c.free, label.data(), 0);
    extend_nesting(c.no_big, no_big_label.data(), 0);
    extend_nesting_one_big(c.one_big, c.no_big, label.data(), 0, false);
    for (int k = 1; k <= s; ++k) {
        const int e = label[static_cast<std::size_t>(k)];
        const bool is_big = counts[static_cast<std::size_t>(e - 1)] >= 4;
        no_big_label[static_cast<std::size_t>(k)] =
            static_cast<std::uint8_t>(is_big ? max_elements + k : e);
        extend_nesting(c.free, label.data(), k);
        extend_nesting(c.no_big, no_big_label.data(), k);
        extend_nesting_one_big(c.one_big, c.no_big, label.data(), k, is_big);
        for (int i = 1; i <= k; ++i) {
            const int depth = window_depth(w, label, i, k, elements);
            const int one = c.one_big.column[k][i];
            if (big <= 1) {
                ASSERT_EQ(one, depth) << "window " << i << ".." << k << " of " << s;
            } else {
                ASSERT_LE(one, depth) << "window " << i << ".." << k << " of " << s;
                ASSERT_LE(depth, c.free.column[k][i]) << "window " << i << ".." << k;
            }
            ASSERT_LE(c.no_big.column[k][i], one);
        }
    }
}

TEST(PrefixNesting, OneBigPairIsTheDepthWhereOneElementIsBig) {
    std::mt19937 random(20261226);
    const Storage<DecisionWorkspace> w = make_storage<DecisionWorkspace>();
    const Storage<Columns> columns = make_storage<Columns>();
    ASSERT_TRUE(w && columns);
    for (int round = 0; round < 300; ++round) {
        std::vector<int> counts;
        counts.reserve(8);
        const int small = std::uniform_int_distribution<int>(1, 6)(random);
        for (int e = 0; e < small; ++e) {
            counts.push_back(std::uniform_int_distribution<int>(2, 3)(random));
        }
        // None, one or two big elements, anywhere among the labels.
        const int big = round % 3;
        for (int b = 0; b < big; ++b) {
            counts.push_back(std::uniform_int_distribution<int>(4, 6)(random));
        }
        std::shuffle(counts.begin(), counts.end(), random);
        SCOPED_TRACE(::testing::Message() << "round " << round);
        expect_windows(counts, random, *w, *columns);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

}  // namespace
}  // namespace chiasm
