// A search over elements rather than positions, pruned against the target.
//
// A nesting of distinct elements needs, in the window it must fit, a pair of
// each of its elements; the search takes an outermost pair, then looks for
// the rest strictly inside it. Before it branches it asks whether the window
// can hold the levels at all: by the elements left, by the window's bound
// with no element at neighbouring levels, by the order in which the elements'
// pairs can nest, and split by split by the elements whose pairs span the
// split and by the common subsequences of its two sides.
//
// The whole search is one body compiled twice, for the bit count
// instruction and without, so that every set it counts is counted the
// fastest way the CPU allows.
#include "likelihood/distinct_search.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>

#include "likelihood/bit_counting.h"
#include "likelihood/distinct_pair_table.h"
#include "likelihood/rearrangement.h"
#include "likelihood/window_common.h"
#include "likelihood/window_elements.h"

namespace chiasm {

namespace {

using Set = std::uint64_t;

// ------------------------------------------------------ failed windows

// What the search finds in a window depends only on the elements that have
// a pair there and not in use (the available set), and on the levels
// needed; their pairs all lie between the first and the last of their
// occurrences, so the window shrinks to those ends. A window and available
// set that failed for some levels fail for any more levels.
std::uint32_t window_key(int lo, int hi) { return static_cast<std::uint32_t>(lo | hi << 8); }

std::size_t failure_slot(std::uint32_t window, Set available) {
    // The golden-ratio multiplier of multiplicative hashing, 2^64 / phi made
    // odd: the high bits it leaves depend on every bit of the key.
    const std::uint64_t mixed = (available ^ window) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(mixed >> (64 - DecisionWorkspace::memo_bits));
}

bool failed_before(const DecisionWorkspace& w, std::uint32_t window, Set available, int need) {
    const DecisionWorkspace::FailedNesting& entry = w.failed[failure_slot(window, available)];
    return entry.stamp == w.memo_stamp && entry.available == available &&
           (entry.window & 0xFFFFU) == window && static_cast<int>(entry.window >> 16) <= need;
}

void remember_failure(DecisionWorkspace& w, std::uint32_t window, Set available, int need) {
    w.failed[failure_slot(window, available)] = {
        available, window | static_cast<std::uint32_t>(need) << 16, w.memo_stamp};
}

// ------------------------------------------------------ candidates

// The elements with two occurrences strictly inside the pair of e's
// occurrences i < j at positions first < last.
CHIASM_ALWAYS_INLINE Set twice_inside_pair(DecisionWorkspace& w, int e, int i, int j, int first,
                                           int last) {
    const int slot = w.twice_slot[e];
    if (slot < 0) {
        return elements_twice_in(w, first + 1, last - 1);
    }
    const int at = slot + i * w.appearances[e] + j;
    if (w.twice_stamp[at] != w.memo_stamp) {
        w.twice_inner[at] = elements_twice_in(w, first + 1, last - 1);
        w.twice_stamp[at] = w.memo_stamp;
    }
    return w.twice_inner[at];
}

// The outermost pair in lo..hi of every element of `available` (each has
// two occurrences there at least), into w.candidates in element order,
// each with the other elements of `available` twice inside it.
CHIASM_ALWAYS_INLINE void collect_candidates(DecisionWorkspace& w, int lo, int hi, Set available) {
    int count = 0;
    for (Set rest = available; rest != 0; rest &= rest - 1) {
        const int e = std::countr_zero(rest);
        const int before = w.appearances[e] - w.count[lo - 1][e];
        const int inside = window_count(w.count, lo, hi, e);
        const int base = w.first_occurrence[e] + before;
        Candidate& c = w.candidates[count++];
        c.first = w.occurrence[base];
        c.last = w.occurrence[base + inside - 1];
        c.element = e;
        c.below = twice_inside_pair(w, e, before, before + inside - 1, c.first, c.last) &
                  available & ~(Set{1} << e);
    }
}

// A pair that lies inside the inner window of another candidate's pair is
// never needed first: taking the wider one and then it gives at least as
// many levels. The pairs left go to `widest`, those that keep the most
// other candidates inside first (the likeliest to hold the rest), then the
// widest; returns how many. The candidates are read in the order of their
// first positions off a bit set of them, with no sort: their first
// positions differ, and the few pairs kept are placed in order as found.
int keep_widest(DecisionWorkspace& w, const Candidate* candidates, int count, Candidate* widest) {
    static_assert(max_occurrences < 4 * 64, "positions fit a set of four words");
    std::uint64_t firsts[4] = {};
    for (int i = 0; i < count; ++i) {
        const int p = candidates[i].first;
        firsts[p >> 6] |= std::uint64_t{1} << (p & 63);
        w.at_first[p] = static_cast<std::uint8_t>(i);
    }
    const auto before = [](const Candidate& x, const Candidate& y) {
        if (x.keeps != y.keeps) {
            return x.keeps > y.keeps;
        }
        return x.last - x.first > y.last - y.first;
    };
    // Ordered by first position, the pairs left have ascending last
    // positions too.
    int kept = 0;
    int reach = 0;
    for (int k = 0; k < 4; ++k) {
        for (std::uint64_t rest = firsts[k]; rest != 0; rest &= rest - 1) {
            const Candidate& c = candidates[w.at_first[64 * k + std::countr_zero(rest)]];
            if (c.last <= reach) {
                continue;
            }
            reach = c.last;
            int slot = kept++;
            for (; slot > 0 && before(c, widest[slot - 1]); --slot) {
                widest[slot] = widest[slot - 1];
            }
            widest[slot] = c;
        }
    }
    return kept;
}

// ------------------------------------------------------ bounds

// Both bounds split by split. Every level of a nesting has one occurrence
// at or before the innermost left position m and one after it, and the
// levels' elements differ, so `need` candidates must span m (first <= m <
// last of their outermost pairs). And the levels left of m and right of it
// form a common subsequence of lo..m and the reverse of m+1..hi, so that
// has `need` elements too. One bit-parallel pass gives the latter for every
// m, each row read off after it is added; the first split that allows the
// levels ends it. Past the (count - need + 1)-th smallest last position
// fewer than `need` candidates span any m, so the pass ends there.
//
// A split that allows `need` levels here allows need + 1 in the window
// above: the pair around this window spans it and adds one to both counts.
// So no split before the first that allowed the window above allows this
// one; that split is handed down in w.first_split, the pass asks only from
// it, and a window that ends before it is not searched at all.
template <int Words>
CHIASM_ALWAYS_INLINE bool split_pass(DecisionWorkspace& w, Set allowed, int lo, int start, int hi,
                                     int end, int need) {
    // A position of another element adds nothing and leaves the split as
    // the one before it, so every position is added and asked alike.
    WindowCommon<Words> reader(w, allowed, start + 1, hi);
    const int asked = std::min(std::max(start, w.first_split[need + 1]), end);
    int spanning = 0;
    int m = lo;
    for (; m < asked; ++m) {
        reader.add(m);
        spanning += w.span_step[m];
    }
    for (; m < end; ++m) {
        reader.add(m);
        spanning += w.span_step[m];
        if (spanning >= need && reader.common_after(m) >= need) {
            w.first_split[need] = m;
            return true;
        }
    }
    return false;
}

// The position of the (k + 1)-th lowest bit of a set of four words, which
// has more than k bits.
CHIASM_ALWAYS_INLINE int kth_lowest(const std::uint64_t* set, int k) {
    for (int word = 0;; ++word) {
        const int here = std::popcount(set[word]);
        if (k >= here) {
            k -= here;
            continue;
        }
        std::uint64_t bits = set[word];
        for (; k > 0; --k) {
            bits &= bits - 1;
        }
        return 64 * word + std::countr_zero(bits);
    }
}

// The range of splits that `spare` candidates leave: from the (spare + 1)-th
// latest first to before the (spare + 1)-th earliest last. The pairs' ends
// are distinct positions, read off sets of them, the firsts counted from
// the end.
CHIASM_ALWAYS_INLINE void split_range(const Candidate* candidates, int count, int spare, int& start,
                                      int& end) {
    static_assert(max_occurrences < 4 * 64, "positions fit a set of four words");
    constexpr int last_position = 4 * 64 - 1;
    std::uint64_t firsts[4] = {};  // bit last_position - first
    std::uint64_t lasts[4] = {};
    for (int i = 0; i < count; ++i) {
        const int f = last_position - candidates[i].first;
        const int l = candidates[i].last;
        firsts[f >> 6] |= std::uint64_t{1} << (f & 63);
        lasts[l >> 6] |= std::uint64_t{1} << (l & 63);
    }
    start = last_position - kth_lowest(firsts, spare);
    end = kth_lowest(lasts, spare);
}

CHIASM_ALWAYS_INLINE bool split_allows(DecisionWorkspace& w, const Candidate* candidates, int count,
                                       Set allowed, int lo, int hi, int need) {
    // Splits before the need-th first position have fewer than `need`
    // candidates begun, so the reverse is read only after it.
    const int spare = count - need;
    int start = 0;
    int end = 0;
    split_range(candidates, count, spare, start, end);
    if (start >= end) {
        return false;
    }
    // The candidates' pairs start and end at distinct positions, each
    // marked for the pass and unmarked after it.
    for (int i = 0; i < count; ++i) {
        const Candidate& c = candidates[i];
        w.span_step[c.first] = 1;
        w.span_step[c.last] = -1;
    }
    static_assert(max_occurrences <= 4 * 64, "a window fits four words");
    bool allows = false;
    switch ((hi - start + 63) / 64) {
    case 1:
        allows = split_pass<1>(w, allowed, lo, start, hi, end, need);
        break;
    case 2:
        allows = split_pass<2>(w, allowed, lo, start, hi, end, need);
        break;
    case 3:
        allows = split_pass<3>(w, allowed, lo, start, hi, end, need);
        break;
    default:
        allows = split_pass<4>(w, allowed, lo, start, hi, end, need);
        break;
    }
    for (int i = 0; i < count; ++i) {
        w.span_step[candidates[i].first] = 0;
        w.span_step[candidates[i].last] = 0;
    }
    return allows;
}

// The levels of a nesting, outermost first, each have a pair inside the
// outermost pair of every level above: an element can stand below another
// only if it has two occurrences inside that one's outermost pair
// (inside[e], the elements that can stand below e). Whether `need` of the
// elements of `left` can be so ordered. An element that can stand above all
// the others can always come first; where none can, each choice of the
// first drops the elements it cannot stand above. Past `budget` choices it
// gives up and allows the levels.
template <class Way>
CHIASM_ALWAYS_INLINE bool chain_body(const Set* inside, const Set* not_below, Set left, int need,
                                     int& budget) {
    for (;;) {
        const int have = std::popcount(left);
        if (have < need) {
            return false;
        }
        if (need <= 1) {
            return true;
        }
        // Each element taken first leaves the others as able to follow as
        // before, so every element that can stand above all the others is
        // taken at once; the pass has no branch on what it finds.
        Set first = 0;
        for (Set rest = left; rest != 0; rest &= rest - 1) {
            const int e = std::countr_zero(rest);
            first |= static_cast<Set>((left & not_below[e]) == 0) << e;
        }
        if (first != 0) {
            const int took = std::popcount(first);
            if (took >= need - 1) {
                return true;
            }
            left &= ~first;
            need -= took;
            continue;
        }
        // With none to spare every element must stand, and none can first.
        const int slack = have - need;
        if (slack == 0) {
            return false;
        }
        for (Set rest = left; rest != 0; rest &= rest - 1) {
            const int e = std::countr_zero(rest);
            if (std::popcount(left & not_below[e]) > slack) {
                continue;
            }
            if (--budget < 0) {
                return true;
            }
            if (Way::chain(inside, not_below, left & inside[e], need - 1, budget)) {
                return true;
            }
        }
        return false;
    }
}

// How many choices of a first element the order bound may try in one
// window before it allows the levels.
constexpr int chain_budget = 64;

// The order bound is asked only where at most this many candidates may be
// left unused.
constexpr int order_spare = 1;

// w.inside and each candidate's `keeps`, for the order bound and the order
// of the search.
CHIASM_ALWAYS_INLINE void find_inside(DecisionWorkspace& w, int count) {
    for (int i = 0; i < count; ++i) {
        Candidate& c = w.candidates[i];
        w.inside[c.element] = c.below;
        w.not_below[c.element] = ~(c.below | Set{1} << c.element);
        c.keeps = std::popcount(c.below);
    }
}

// Whether the window lo..hi, with the `count` candidates collected for it
// from `available`, may still hold `need` >= 2 levels; if so,
// w.inside and the candidates' `keeps` are filled in.
template <class Way>
CHIASM_ALWAYS_INLINE bool bounds_allow(DecisionWorkspace& w, int lo, int hi, int need,
                                       Set available, int count) {
    // The whole sequence's nesting was bounded before the search began.
    const bool whole = lo == 1 && hi == w.s;
    if (!whole && distinct_window_pairs(w, lo, hi) < need) {
        return false;
    }
    // With more elements to spare the order bound rarely fails and costs
    // more than it saves: asked only here, it took 14% fewer instructions
    // on the hardest description with three elements to spare, and as many
    // on the one with one to spare.
    const bool ordered = count - need <= order_spare;
    if (ordered) {
        find_inside(w, count);
        int budget = chain_budget;
        if (!Way::chain(w.inside, w.not_below, available, need, budget)) {
            return false;
        }
    }
    if (!Way::split(w, w.candidates, count, available, lo, hi, need)) {
        return false;
    }
    if (!ordered) {
        find_inside(w, count);
    }
    return true;
}

// ------------------------------------------------------ the search

// Is there a nesting of `need` more distinct levels inside lo..hi, using
// only elements of `available`: those with a pair in lo..hi not used by a
// level above? (A level's candidate brings the set for its inner window.)
template <class Way>
CHIASM_ALWAYS_INLINE bool nesting_body(DecisionWorkspace& w, int lo, int hi, int need,
                                       Set available) {
    if (hi - lo + 1 < 2 * need) {
        return false;
    }
    const int count = std::popcount(available);
    if (count < need) {
        return false;
    }
    if (need == 1) {
        return true;
    }
    collect_candidates(w, lo, hi, available);
    int first = hi;
    int last = lo;
    for (int i = 0; i < count; ++i) {
        first = std::min(first, w.candidates[i].first);
        last = std::max(last, w.candidates[i].last);
    }
    const std::uint32_t window = window_key(first, last);
    if (failed_before(w, window, available, need)) {
        return false;
    }
    if (!bounds_allow<Way>(w, first, last, need, available, count)) {
        remember_failure(w, window, available, need);
        return false;
    }
    assert(need <= max_elements);
    // Each level still needed has a list of its own: the calls below fill
    // only lists of fewer levels.
    Candidate* widest = w.widest[need];
    const int kept = keep_widest(w, w.candidates, count, widest);
    for (int i = 0; i < kept; ++i) {
        const Candidate& c = widest[i];
        // The pair's inner window offers its `keeps` candidates only, once
        // the table is there its bound costs one look, and its splits must
        // lie from the first that allowed this window on.
        if (c.keeps < need - 1 ||
            (w.pairs_ready && filled_window_pairs(w, c.first + 1, c.last - 1) < need - 1) ||
            c.last - 2 < w.first_split[need]) {
            continue;
        }
        if (Way::nesting(w, c.first + 1, c.last - 1, need - 1, c.below)) {
            return true;
        }
    }
    remember_failure(w, window, available, need);
    return false;
}

// The two ways the body recurses, each into its own compiled copy. Each
// function stays out of line: the split and order bounds' working storage is
// then on the stack only while they run, not at every level of the search.
struct Portable {
    [[gnu::noinline]] static bool nesting(DecisionWorkspace& w, int lo, int hi, int need,
                                          Set available) {
        return nesting_body<Portable>(w, lo, hi, need, available);
    }
    [[gnu::noinline]] static bool split(DecisionWorkspace& w, const Candidate* candidates,
                                        int count, Set allowed, int lo, int hi, int need) {
        return split_allows(w, candidates, count, allowed, lo, hi, need);
    }
    [[gnu::noinline]] static bool chain(const Set* inside, const Set* not_below, Set left, int need,
                                        int& budget) {
        return chain_body<Portable>(inside, not_below, left, need, budget);
    }
};

struct Counting {
    [[gnu::noinline]] CHIASM_BIT_COUNT_INSTRUCTION static bool nesting(DecisionWorkspace& w, int lo,
                                                                       int hi, int need,
                                                                       Set available) {
        return nesting_body<Counting>(w, lo, hi, need, available);
    }
    [[gnu::noinline]] CHIASM_BIT_COUNT_INSTRUCTION static bool split(DecisionWorkspace& w,
                                                                     const Candidate* candidates,
                                                                     int count, Set allowed, int lo,
                                                                     int hi, int need) {
        return split_allows(w, candidates, count, allowed, lo, hi, need);
    }
    [[gnu::noinline]] CHIASM_BIT_COUNT_INSTRUCTION static bool chain(const Set* inside,
                                                                     const Set* not_below, Set left,
                                                                     int need, int& budget) {
        return chain_body<Counting>(inside, not_below, left, need, budget);
    }
};

}  // namespace

bool distinct_nesting_reaches(DecisionWorkspace& w, int target) {
    assert(target >= 1 && target <= w.elements);
    int slot = 0;
    for (int e = 1; e <= w.elements; ++e) {
        const int a = w.appearances[e];
        const bool few = a <= DecisionWorkspace::few_occurrences;
        w.twice_slot[e] = static_cast<std::int16_t>(few ? slot : -1);
        slot += few ? a * a : 0;
    }
    assert(slot <= DecisionWorkspace::twice_slots);
    w.first_split[target + 1] = 0;
    const Set all = elements_twice_in(w, 1, w.s);
    return bit_counting() == BitCounting::instruction ? Counting::nesting(w, 1, w.s, target, all)
                                                      : Portable::nesting(w, 1, w.s, target, all);
}

}  // namespace chiasm
