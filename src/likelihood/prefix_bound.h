// The prefix bound of the exact count: with positions 1..k of an
// arrangement placed, how deep a structure can any completion hold? Every
// level of a structure either crosses k (left end placed, right end still
// to come) or lies wholly on one side, and the levels within the prefix
// are the innermost, below every crossing one. So a completion holds at
// most the crossing levels whose left ends come before some position i,
// plus the nested pairs of the prefix from i on; or the crossing levels
// plus pairs still to be placed. Both modes: a level that repeats an
// element is still a nested pair. Internal to the likelihood library and
// its tests.
#pragma once

#include <cstdint>

#include "likelihood/limits.h"

namespace chiasm {

// The most nested pairs of every window i..k of the prefix, elements
// repeating freely (half the longest palindromic subsequence), one column
// per prefix length, each made from the one before as a position is
// placed.
struct PrefixNesting {
    // column[k][i]: the most nested pairs within i..k, for 1 <= i <= k + 1
    // (an empty window, i = k + 1, holds none).
    std::uint8_t column[max_occurrences + 1][max_occurrences + 2];
};

// Column k from column k - 1, with label[1..k] placed. Column 0 needs no
// filling: call with k = 0 once to set it.
void extend_nesting(PrefixNesting& nesting, const std::uint8_t* label, int k);

// The same with at most one pair of big elements (those of 4 or more
// occurrences) among the nested pairs of a window, from `no_big`, the
// nesting of the same labels with every big position matching nothing,
// whose column k must be made first. Without reuse, where at most one
// element is big, this is the depth of every window: an element of 3
// occurrences or fewer gives one level at most anyway.
void extend_nesting_one_big(PrefixNesting& one_big, const PrefixNesting& no_big,
                            const std::uint8_t* label, int k, bool placed_big);

// What one completion of the prefix label[1..k] of an arrangement of s
// positions can reach at most: `left[e]` occurrences of element e
// (1..elements) are still to be placed. Without reuse each element gives
// one level at most.
int completion_bound(const PrefixNesting& nesting, const std::uint8_t* label, int k, int s,
                     const std::uint8_t* left, int elements, bool reuse_elements);

}  // namespace chiasm
