// The prefix bound, in one pass over the prefix per node.
#include "likelihood/prefix_bound.h"

#include <algorithm>
#include <cassert>

namespace chiasm {

namespace {

// Column k of `nesting` from its column k - 1: window i..k holds what
// i..k-1 does (a wider window holds no fewer pairs), or one more than
// column k - 1 of `inside` holds inside the first label[k] from i on,
// paired with k: a floor that rises at each match as i falls.
void extend_column(PrefixNesting& nesting, const PrefixNesting& inside_nesting,
                   const std::uint8_t* label, int k) {
    assert(k >= 0 && k <= max_occurrences);
    std::uint8_t* now = nesting.column[k];
    now[k + 1] = 0;
    if (k == 0) {
        return;
    }
    now[k] = 0;
    const std::uint8_t* before = nesting.column[k - 1];  // windows i..k-1; before[k] is empty
    const std::uint8_t* inside = inside_nesting.column[k - 1];
    const std::uint8_t placed = label[k];
    std::uint8_t floor = 0;
    for (int i = k - 1; i >= 1; --i) {
        if (label[i] == placed) {
            floor = static_cast<std::uint8_t>(inside[i + 1] + 1);
        }
        now[i] = std::max(before[i], floor);
    }
}

}  // namespace

void extend_nesting(PrefixNesting& nesting, const std::uint8_t* label, int k) {
    extend_column(nesting, nesting, label, k);
}

void extend_nesting_one_big(PrefixNesting& one_big, const PrefixNesting& no_big,
                            const std::uint8_t* label, int k, bool placed_big) {
    // A big pair closed at k leaves none inside it.
    const PrefixNesting& inside = placed_big ? no_big : one_big;
    extend_column(one_big, inside, label, k);
}

int completion_bound(const PrefixNesting& nesting, const std::uint8_t* label, int k, int s,
                     const std::uint8_t* left, int elements, bool reuse_elements) {
    assert(k >= 0 && k <= s);
    const int rest = s - k;  // each crossing level takes one of these positions
    const std::uint8_t* window = nesting.column[k];
    // Crossing levels with left ends before i: without reuse, elements seen
    // there with occurrences left; with reuse, occurrences matched one to
    // one with those left.
    std::uint8_t seen[max_elements + 1]{};
    int crossing = 0;
    int best = window[1];
    for (int i = 1; i <= k; ++i) {
        const int e = label[i];
        if (reuse_elements ? seen[e] < left[e] : (seen[e] == 0 && left[e] != 0)) {
            ++crossing;
        }
        ++seen[e];
        best = std::max(best, std::min(crossing, rest) + window[i + 1]);
    }
    // Crossing levels with levels wholly after the prefix inside them.
    int whole_after = 0;  // without reuse: elements begun nowhere with two left
    for (int e = 1; e <= elements; ++e) {
        if (reuse_elements) {
            const int crossed = std::min<int>(seen[e], left[e]);
            whole_after += (left[e] - crossed) / 2;
        } else if (seen[e] == 0 && left[e] >= 2) {
            ++whole_after;
        }
    }
    const int crossed = std::min(crossing, rest);
    if (reuse_elements) {
        // Per element: crossed plus pairs of the rest; in all, each pair
        // after the prefix takes two of its positions.
        best = std::max(best, std::min(crossing + whole_after, crossed + (rest - crossed) / 2));
    } else {
        // Elements begun with two left may stand wholly after instead of
        // crossing, so the levels are at most the distinct elements usable.
        best = std::max(best,
                        crossed + std::min(crossing - crossed + whole_after, (rest - crossed) / 2));
    }
    return best;
}

}  // namespace chiasm
