// The split bound's readers against the plain ones: the elements twice in
// a window against the count table, and the common subsequence in the
// window's own words against the one in the rearrangement's, for every
// window and split of long rearrangements.
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "likelihood/fast_draw.h"
#include "likelihood/nesting_bound.h"
#include "likelihood/rearrangement.h"
#include "likelihood/window_common.h"
#include "likelihood/window_elements.h"
#include "likelihood_fixtures.h"

namespace chiasm {
namespace {

// The common subsequence of lo..m, elements of `allowed` only, with the
// reverse of m+1..hi, for every m from `start` on, the window's own way: the
// split bound reads the reverse only from the first split it may allow, so
// the reader's window starts there, and positions before it are added all
// the same.
template <int Words>
std::vector<int> from_split(DecisionWorkspace& w, std::uint64_t allowed, int lo, int start,
                            int hi) {
    WindowCommon<Words> reader(w, allowed, start + 1, hi);
    std::vector<int> common;
    for (int m = lo; m < hi; ++m) {
        if ((allowed >> w.label[m] & 1U) != 0) {
            reader.add(m);
        }
        if (m >= start) {
            common.push_back(reader.common_after(m));
        }
    }
    return common;
}

std::vector<int> from_split(DecisionWorkspace& w, std::uint64_t allowed, int lo, int start,
                            int hi) {
    switch ((hi - start + 63) / 64) {
    case 1:
        return from_split<1>(w, allowed, lo, start, hi);
    case 2:
        return from_split<2>(w, allowed, lo, start, hi);
    case 3:
        return from_split<3>(w, allowed, lo, start, hi);
    default:
        return from_split<4>(w, allowed, lo, start, hi);
    }
}

// The same for every m of the window.
std::vector<int> own_words(DecisionWorkspace& w, std::uint64_t allowed, int lo, int hi) {
    return from_split(w, allowed, lo, lo - 1, hi);
}

std::vector<int> rearrangement_words(const DecisionWorkspace& w, std::uint64_t allowed, int lo,
                                     int hi) {
    CommonWithReverse reader(w, lo, hi);
    std::vector<int> common;
    for (int m = lo; m < hi; ++m) {
        if ((allowed >> w.label[m] & 1U) != 0) {
            reader.add(m);
        }
        common.push_back(reader.common_up_to(w.s - m - 1));
    }
    return common;
}

// The elements that occur at least twice in lo..hi, read off the count table.
std::uint64_t twice_by_counts(const DecisionWorkspace& w, int lo, int hi) {
    std::uint64_t twice = 0;
    for (int e = 1; e <= w.elements; ++e) {
        twice |= static_cast<std::uint64_t>(window_count(w.count, lo, hi, e) >= 2) << e;
    }
    return twice;
}

TEST(WindowReaders, AgreeWithThePlainOnesOnEveryWindow) {
    // 200 positions, all four words; the allowed sets leave some elements
    // out, as the search's used elements are.
    const testing::GivenChiasm chiasm(std::vector<int>{5, 9, 40, 3, 60, 7, 2, 30, 44});
    ASSERT_EQ(chiasm.s, 200);
    testing::FastDraws draws(chiasm.built);
    const auto& w = draws.w;
    const std::uint64_t allowed_sets[] = {0x3FEU, 0x2AAU, 0x154U};
    for (int i = 0; i < 2; ++i) {
        draws.next();
        build_count_table(*w);
        for (int lo = 1; lo <= w->s; ++lo) {
            for (int hi = lo; hi <= w->s; ++hi) {
                ASSERT_EQ(elements_twice_in(*w, lo, hi), twice_by_counts(*w, lo, hi))
                    << lo << ".." << hi;
                for (std::uint64_t allowed : allowed_sets) {
                    ASSERT_EQ(own_words(*w, allowed, lo, hi),
                              rearrangement_words(*w, allowed, lo, hi))
                        << "rearrangement " << i << " window " << lo << ".." << hi << " allowed "
                        << allowed;
                }
            }
        }
        EXPECT_EQ(elements_twice_in(*w, 5, 4), 0U);  // an empty window
        EXPECT_EQ(elements_twice_count(*w, 5, 4), 0);
    }
}

TEST(WindowReaders, ReadFromASplitAsFromTheWindowsStart) {
    const testing::GivenChiasm chiasm(std::vector<int>{5, 9, 40, 3, 60, 7, 2, 30, 44});
    testing::FastDraws draws(chiasm.built);
    const auto& w = draws.w;
    draws.next();
    build_count_table(*w);
    const std::uint64_t allowed = 0x2AAU;
    // Windows of every word count, splits at and around the words' edges.
    const int windows[][2] = {{1, 200}, {3, 190}, {60, 140}, {1, 70}, {100, 200}};
    for (const auto& window : windows) {
        const int lo = window[0];
        const int hi = window[1];
        const std::vector<int> whole = rearrangement_words(*w, allowed, lo, hi);
        for (int start = lo; start < hi; ++start) {
            const std::vector<int> tail(whole.begin() + (start - lo), whole.end());
            ASSERT_EQ(from_split(*w, allowed, lo, start, hi), tail)
                << "window " << lo << ".." << hi << " from split " << start;
        }
    }
}

TEST(WindowReaders, ElementsTwiceAgreeWithTheCountsForEveryRowWidth) {
    // Up to 15 elements the reader looks at one 16-byte piece of a count
    // row, up to 31 at two, beyond that at all four; each case has its last
    // element right below or at a piece's edge.
    const std::vector<int> cases[] = {
        std::vector<int>(15, 6), std::vector<int>(16, 6), std::vector<int>(31, 4),
        std::vector<int>(32, 4), std::vector<int>(50, 4),
    };
    for (const std::vector<int>& counts : cases) {
        const testing::GivenChiasm chiasm(counts);
        testing::FastDraws draws(chiasm.built);
        const auto& w = draws.w;
        for (int i = 0; i < 2; ++i) {
            draws.next();
            build_count_table(*w);
            for (int lo = 1; lo <= w->s; ++lo) {
                for (int hi = lo; hi <= w->s; ++hi) {
                    const std::uint64_t twice = twice_by_counts(*w, lo, hi);
                    ASSERT_EQ(elements_twice_in(*w, lo, hi), twice)
                        << counts.size() << " elements, window " << lo << ".." << hi;
                    ASSERT_EQ(elements_twice_count(*w, lo, hi), std::popcount(twice))
                        << counts.size() << " elements, window " << lo << ".." << hi;
                }
            }
        }
    }
}

}  // namespace
}  // namespace chiasm
