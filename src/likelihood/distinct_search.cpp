// A search over elements rather than positions, pruned against the target.
//
// A nesting of distinct elements needs, in the window it must fit, a pair of
// each of its elements; the search takes an outermost pair, then looks for
// the rest strictly inside it. Before it branches it asks whether the window
// can hold the levels at all: by the elements left, by the window's nesting
// bound, by the elements whose pairs span a split point, and where nearly
// every element must be used, split by split.
#include "likelihood/distinct_search.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "likelihood/nesting_bound.h"
#include "likelihood/rearrangement.h"

namespace chiasm {

namespace {

// The split-by-split bound pays only where nearly every candidate must be
// used (at most this many to spare) and the search is long enough to
// matter. Without it the hardest descriptions (24 elements near 8) took 15%
// longer, though 13-33% fewer instructions; a minimum of 12 or 16 was
// within 10% of 8 either way, and a slack of 1 or 4 changed nothing
// measurable.
constexpr int tight_slack = 2;
constexpr int tight_minimum = 8;

// ------------------------------------------------------ failed windows

// The levels still needed follow from the used set, so a window and a used
// set that failed once fail again within the same rearrangement.
std::uint32_t window_key(int lo, int hi) { return static_cast<std::uint32_t>(lo | hi << 8); }

std::size_t failure_slot(std::uint32_t window, std::uint64_t used) {
    // The golden-ratio multiplier of multiplicative hashing, 2^64 / phi made
    // odd: the high bits it leaves depend on every bit of the key.
    const std::uint64_t mixed = (used ^ window) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(mixed >> (64 - DecisionWorkspace::memo_bits));
}

bool failed_before(const DecisionWorkspace& w, std::uint32_t window, std::uint64_t used) {
    const DecisionWorkspace::FailedNesting& entry = w.failed[failure_slot(window, used)];
    return entry.stamp == w.memo_stamp && entry.window == window && entry.used == used;
}

void remember_failure(DecisionWorkspace& w, std::uint32_t window, std::uint64_t used) {
    w.failed[failure_slot(window, used)] = {used, window, w.memo_stamp};
}

// ------------------------------------------------------ candidates

// The outermost pair in lo..hi of every element not in `used` that occurs
// there at least twice, into w.candidates; returns how many.
int collect_candidates(DecisionWorkspace& w, int lo, int hi, std::uint64_t used) {
    int count = 0;
    for (int e = 1; e <= w.elements; ++e) {
        if ((used >> e & 1U) != 0) {
            continue;
        }
        const int inside = window_count(w.count, lo, hi, e);
        if (inside >= 2) {
            const int before = w.appearances[e] - w.count[lo - 1][e];
            const int base = w.first_occurrence[e];
            w.candidates[count++] = {w.occurrence[base + before],
                                     w.occurrence[base + before + inside - 1], e};
        }
    }
    return count;
}

// A pair that lies inside the inner window of another candidate's pair is
// never needed first: taking the wider one and then it gives at least as
// many levels. The pairs left, widest inner window first (the likeliest to
// hold the rest), go to `widest`; returns how many.
int keep_widest(Candidate* candidates, int count, Candidate* widest) {
    // Ordered by first position, the pairs left have ascending last
    // positions too.
    std::sort(candidates, candidates + count,
              [](const Candidate& x, const Candidate& y) { return x.first < y.first; });
    int kept = 0;
    int reach = 0;
    for (int i = 0; i < count; ++i) {
        if (candidates[i].last > reach) {
            widest[kept++] = candidates[i];
            reach = candidates[i].last;
        }
    }
    std::sort(widest, widest + kept, [](const Candidate& x, const Candidate& y) {
        return x.last - x.first > y.last - y.first;
    });
    return kept;
}

// ------------------------------------------------------ bounds

// spanning[m] for m = lo..hi: the candidates whose outermost pair in the
// window spans m (first <= m < last). Returns the largest of them, itself a
// bound: every level of a nesting has one occurrence at or before the
// innermost left position m and one after it, and the levels' elements
// differ, so there are no more levels than elements that span some m.
int count_spanning(const Candidate* candidates, int count, int lo, int hi, int* spanning) {
    std::fill(spanning + lo, spanning + hi + 1, 0);
    for (int i = 0; i < count; ++i) {
        ++spanning[candidates[i].first];
        --spanning[candidates[i].last];
    }
    int most = spanning[lo];
    for (int m = lo + 1; m <= hi; ++m) {
        spanning[m] += spanning[m - 1];
        most = std::max(most, spanning[m]);
    }
    return most;
}

// Both bounds at once, split by split: the levels of a nesting left of the
// innermost left position m and right of it form a common subsequence of
// lo..m and the reverse of m+1..hi with distinct elements, so at every m
// there are no more of them than the longest common subsequence there and
// the elements spanning m. One bit-parallel pass gives the former for every
// m, each row read off after it is added.
int split_bound(const DecisionWorkspace& w, const Candidate* candidates, int count,
                const int* spanning, int lo, int hi) {
    std::uint64_t allowed = 0;
    for (int i = 0; i < count; ++i) {
        allowed |= std::uint64_t{1} << candidates[i].element;
    }
    CommonWithReverse reader(w, lo, hi);
    int most = 0;
    for (int m = lo; m < hi; ++m) {
        if ((allowed >> w.label[m] & 1U) != 0) {
            reader.add(m);
        }
        if (spanning[m] <= most) {
            continue;
        }
        // The reverse of m+1..hi is bits s-hi .. s-m-1.
        const int common = reader.common_up_to(w.s - m - 1);
        most = std::max(most, std::min(common, spanning[m]));
    }
    return most;
}

// Whether the window lo..hi, with the `count` candidates collected for it,
// may still hold `need` >= 2 levels.
bool bounds_allow(DecisionWorkspace& w, int lo, int hi, int need, int count) {
    // The whole sequence's nesting was bounded before the search began.
    const bool whole = lo == 1 && hi == w.s;
    if (!whole && window_pairs(w, lo, hi) < need) {
        return false;
    }
    if (count_spanning(w.candidates, count, lo, hi, w.spanning) < need) {
        return false;
    }
    return !(need >= tight_minimum && count - need <= tight_slack &&
             split_bound(w, w.candidates, count, w.spanning, lo, hi) < need);
}

// ------------------------------------------------------ the search

// Is there a nesting of `need` more distinct levels inside lo..hi, none of
// them using an element of `used`?
bool distinct_nesting(DecisionWorkspace& w, int lo, int hi, int need, std::uint64_t used) {
    if (hi - lo + 1 < 2 * need) {
        return false;
    }
    const std::uint32_t window = window_key(lo, hi);
    if (failed_before(w, window, used)) {
        return false;
    }
    const int count = collect_candidates(w, lo, hi, used);
    if (count < need) {
        return false;
    }
    if (need == 1) {
        return true;
    }
    if (!bounds_allow(w, lo, hi, need, count)) {
        return false;
    }
    assert(need <= max_elements);
    // Each level still needed has a list of its own: the calls below fill
    // only lists of fewer levels.
    Candidate* widest = w.widest[need];
    const int kept = keep_widest(w.candidates, count, widest);
    for (int i = 0; i < kept; ++i) {
        const Candidate& c = widest[i];
        if (distinct_nesting(w, c.first + 1, c.last - 1, need - 1,
                             used | (std::uint64_t{1} << c.element))) {
            return true;
        }
    }
    remember_failure(w, window, used);
    return false;
}

}  // namespace

bool distinct_nesting_reaches(DecisionWorkspace& w, int target) {
    assert(target >= 1 && target <= w.elements);
    return distinct_nesting(w, 1, w.s, target, 0);
}

}  // namespace chiasm
