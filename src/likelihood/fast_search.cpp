// The fast decision whether a rearrangement reaches the target level count.
//
// Both modes first ask for the most nested pairs that exist at all, elements
// repeating freely: half the longest palindromic subsequence, found as the
// longest common subsequence of the rearrangement and its reverse with the
// bit-parallel recurrence. Every level that the search places closes a real
// nesting, so a rearrangement whose nesting stays below the target cannot
// reach it in either mode. Most rearrangements end there.
//
// Without reuse the depth is the largest nesting of distinct elements, and
// any exact method may decide it: a search over elements rather than
// positions, pruned against the target. With reuse the depth is what the
// stepwise search returns, so those steps run as they are, only cheaper,
// and stop once the best level reaches the target.
#include "likelihood/fast_search.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace chiasm {

namespace {

constexpr int words = DecisionWorkspace::words;

// The bit-parallel longest common subsequence of a window lo..hi and its
// reverse, taken one position of the window at a time. The window of the
// reverse occupies bits s-hi .. s-lo. Bits outside that range see no match,
// so below it nothing changes and no carry enters it, and what a carry does
// above it is not counted.
class CommonWithReverse {
public:
    CommonWithReverse(const DecisionWorkspace& w, int lo, int hi)
        : w_(w), first_word_((w.s - hi) / 64), last_word_((w.s - lo) / 64) {
        const int low_bit = w.s - hi;
        const int high_bit = w.s - lo;
        for (int k = first_word_; k <= last_word_; ++k) {
            range_[k] = bits_up_to(high_bit - 64 * k) & ~bits_up_to(low_bit - 64 * k - 1);
            v_[k] = ~std::uint64_t{0};
        }
    }

    // Adds position p of the window to the sequence read so far.
    void add(int p) {
        const std::uint64_t* match = w_.match[w_.label[p]];
        if (first_word_ == last_word_) {
            // Most windows fit one word: no carry to pass on.
            const std::uint64_t m = match[first_word_] & range_[first_word_];
            const std::uint64_t v = v_[first_word_];
            v_[first_word_] = (v + (v & m)) | (v & ~m);
            return;
        }
        std::uint64_t carry = 0;
        for (int k = first_word_; k <= last_word_; ++k) {
            const std::uint64_t m = match[k] & range_[k];
            const std::uint64_t u = v_[k] & m;
            const std::uint64_t partial = v_[k] + u;
            const std::uint64_t sum = partial + carry;
            carry = (partial < u ? 1U : 0U) | (sum < partial ? 1U : 0U);
            v_[k] = sum | (v_[k] & ~m);
        }
    }

    // The common subsequence of what was read and the reverse of the window
    // up to bit `top` (its first top - (s-hi) + 1 positions from the right).
    int common_up_to(int top) const {
        int common = 0;
        for (int k = first_word_; k <= last_word_ && 64 * k <= top; ++k) {
            common += std::popcount(~v_[k] & range_[k] & bits_up_to(top - 64 * k));
        }
        return common;
    }

private:
    // Bits 0..to of a word (none for a negative `to`, all from 63 up).
    static std::uint64_t bits_up_to(int to) {
        if (to < 0) {
            return 0;
        }
        return to >= 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (to + 1)) - 1;
    }

    const DecisionWorkspace& w_;
    int first_word_;
    int last_word_;
    std::uint64_t range_[words];  // only words first_word_..last_word_ are used
    std::uint64_t v_[words];
};


// Occurrences of e in positions lo..hi.
inline int window_count(const DecisionWorkspace& w, int lo, int hi, int e) {
    return w.count[lo - 1][e] - w.count[hi][e];
}

// ------------------------------------------------------------ without reuse

struct Candidate {
    int first;  // first occurrence of the element in the window
    int last;   // last occurrence in the window
    int element;
};

// A search that asks for the nesting bound of many windows gets a table of
// all of them: one pass over all windows costs about as much as a few dozen
// windows asked one by one.
constexpr int windows_before_table = 32;
constexpr int tight_slack = 2;
constexpr int tight_minimum = 8;  // below this the search is short anyway

void fill_pair_table(DecisionWorkspace& w) {
    // Longest palindromic subsequence of every window, row by row from the
    // right; a row needs only the one below it.
    std::uint8_t* below = w.palindrome_length[0];
    std::uint8_t* row = w.palindrome_length[1];
    for (int lo = w.s; lo >= 1; --lo) {
        row[lo] = 1;
        w.pairs[lo][lo] = 0;
        for (int hi = lo + 1; hi <= w.s; ++hi) {
            const int inner = hi - 1 >= lo + 1 ? below[hi - 1] : 0;
            row[hi] = static_cast<std::uint8_t>(
                w.label[lo] == w.label[hi] ? inner + 2 : std::max(below[hi], row[hi - 1]));
            w.pairs[lo][hi] = static_cast<std::uint8_t>(row[hi] / 2);
        }
        std::swap(below, row);
    }
    w.pairs_ready = true;
}

int window_pairs(DecisionWorkspace& w, int lo, int hi) {
    if (!w.pairs_ready && ++w.window_bounds_asked > windows_before_table) {
        fill_pair_table(w);
    }
    return w.pairs_ready ? w.pairs[lo][hi] : nested_pair_bound(w, lo, hi);
}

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

// Is there a nesting of `need` more distinct levels inside lo..hi, none of
// them using an element of `used`?
bool distinct_nesting(DecisionWorkspace& w, int lo, int hi, int need, std::uint64_t used) {
    if (hi - lo + 1 < 2 * need) {
        return false;
    }
    // The levels still needed follow from the used set, so a window and a
    // used set that failed once fail again.
    const auto window = static_cast<std::uint32_t>(lo | hi << 8);
    const std::uint64_t mixed = (used ^ window) * 0x9E3779B97F4A7C15ULL;
    const std::size_t slot = mixed >> (64 - DecisionWorkspace::memo_bits);
    if (w.failed[slot].stamp == w.memo_stamp && w.failed[slot].window == window &&
        w.failed[slot].used == used) {
        return false;
    }
    Candidate candidates[max_elements];
    int count = 0;
    for (int e = 1; e <= w.elements; ++e) {
        if ((used >> e & 1U) != 0) {
            continue;
        }
        const int inside = window_count(w, lo, hi, e);
        if (inside >= 2) {
            const int before = w.appearances[e] - w.count[lo - 1][e];
            const int base = w.first_occurrence[e];
            candidates[count++] = {w.occurrence[base + before], w.occurrence[base + before + inside - 1],
                                   e};
        }
    }
    if (count < need) {
        return false;
    }
    if (need == 1) {
        return true;
    }
    // The whole sequence's nesting was bounded before the search began.
    const bool whole = lo == 1 && hi == w.s;
    if (!whole && window_pairs(w, lo, hi) < need) {
        return false;
    }
    int spanning[max_occurrences + 2];
    if (count_spanning(candidates, count, lo, hi, spanning) < need) {
        return false;
    }
    // The costlier bound pays where nearly every candidate must be used.
    if (need >= tight_minimum && count - need <= tight_slack &&
        split_bound(w, candidates, count, spanning, lo, hi) < need) {
        return false;
    }
    // A pair that lies inside the inner window of another candidate's pair
    // is never needed first: taking the wider one and then it gives at
    // least as many levels. The pairs left, ordered by first position, also
    // have ascending last positions.
    std::sort(candidates, candidates + count,
              [](const Candidate& x, const Candidate& y) { return x.first < y.first; });
    Candidate widest[max_elements];
    int kept = 0;
    int reach = 0;
    for (int i = 0; i < count; ++i) {
        if (candidates[i].last > reach) {
            widest[kept++] = candidates[i];
            reach = candidates[i].last;
        }
    }
    // Wide inner windows first: they are the likeliest to hold the rest.
    std::sort(widest, widest + kept, [](const Candidate& x, const Candidate& y) {
        return x.last - x.first > y.last - y.first;
    });
    for (int i = 0; i < kept; ++i) {
        const Candidate& c = widest[i];
        if (distinct_nesting(w, c.first + 1, c.last - 1, need - 1,
                             used | (std::uint64_t{1} << c.element))) {
            return true;
        }
    }
    w.failed[slot] = {used, window, w.memo_stamp};
    return false;
}

// ------------------------------------------------------------ with reuse

// Elements with at least two occurrences in lo..hi (no element is ever in
// use with reuse on).
int available_elements(const DecisionWorkspace& w, int lo, int hi) {
    int available = 0;
    for (int e = 1; e <= w.elements; ++e) {
        available += window_count(w, lo, hi, e) >= 2 ? 1 : 0;
    }
    return available;
}

// The stepwise search with reuse, step for step, stopping once the best
// level reaches the target.
//
// No element is ever in use with reuse on, so what the steps do below a
// level depends only on where the level starts and must end and on the best
// level found so far, both counted from the level: the steps there return
// the same best level whenever they meet the same four numbers. They are
// kept per rearrangement and not taken again. Reaching level q always
// reaches the target first, so the depth limit never needs checking.
//
// `beta` is the best level less the levels above this one, `tau` the target
// less those levels. Returns the new relative best level, at least `tau`
// once the target is reached. Each level keeps its count of available
// elements and updates it as its left position moves, so a step costs a
// few operations instead of a pass over the elements.
int explore_with_reuse(DecisionWorkspace& w, int a, int b, int beta, int tau) {
    const auto key = static_cast<std::uint32_t>(a | b << 8 | beta << 16 | tau << 24);
    const auto slot_of = [](std::uint32_t k) {
        return (k * 0x9E3779B1U) >> (32 - DecisionWorkspace::memo_bits);
    };
    const DecisionWorkspace::StepMemo& seen = w.memo[slot_of(key)];
    if (seen.stamp == w.memo_stamp && seen.key == key) {
        return seen.result;
    }
    int available = a < b ? available_elements(w, a, b) : 0;
    // The level gives up once it cannot pass the best level (its bound k is
    // the levels above plus the available elements).
    while (a < b && available > beta) {
        const int e = w.label[a];
        const int inside = window_count(w, a, b, e);
        if (inside >= 2) {
            // The partner is the last occurrence of e at or before b.
            const int p = w.occurrence[w.first_occurrence[e] + w.appearances[e] - w.count[b][e] - 1];
            beta = std::max(beta, 1);
            if (beta >= tau) {
                return beta;
            }
            beta = explore_with_reuse(w, a + 1, p - 1, beta - 1, tau - 1) + 1;
            if (beta >= tau) {
                return beta;
            }
        }
        // The label at a leaves the window; with two in it, it was available.
        if (inside == 2) {
            --available;
        }
        ++a;
    }
    DecisionWorkspace::StepMemo& entry = w.memo[slot_of(key)];
    entry = {key, w.memo_stamp, static_cast<std::int16_t>(beta)};
    return beta;
}

bool stepwise_reaches(DecisionWorkspace& w, int target) {
    return explore_with_reuse(w, 1, w.s, 0, target) >= target;
}

// Starts a rearrangement's memos afresh without clearing them.
void new_memo_stamp(DecisionWorkspace& w) {
    if (++w.memo_stamp == 0) {
        for (DecisionWorkspace::StepMemo& entry : w.memo) {
            entry.stamp = 0;
        }
        for (DecisionWorkspace::FailedNesting& entry : w.failed) {
            entry.stamp = 0;
        }
        w.memo_stamp = 1;
    }
}

}  // namespace

namespace {

// Occurrence lists and match masks of the labels in w.label[1..s].
void index_labels(DecisionWorkspace& w, const Appearances& appearances) {
    int start = 0;
    int fill[max_elements + 1];
    for (int e = 1; e <= w.elements; ++e) {
        w.appearances[e] = appearances[e];
        w.first_occurrence[e] = start;
        fill[e] = start;
        start += appearances[e];
        std::memset(w.match[e], 0, sizeof w.match[e]);
    }
    for (int p = 1; p <= w.s; ++p) {
        const int e = w.label[p];
        w.occurrence[fill[e]++] = static_cast<std::uint8_t>(p);
        const int bit = w.s - p;  // the reverse, read from bit 0
        w.match[e][bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
}

}  // namespace

void build_count_table(DecisionWorkspace& w) {
    std::memset(w.count[0], 0, DecisionWorkspace::row);
    for (int e = 1; e <= w.elements; ++e) {
        w.count[0][e] = static_cast<std::uint8_t>(w.appearances[e]);
    }
    for (int c = 1; c <= w.s; ++c) {
        std::memcpy(w.count[c], w.count[c - 1], DecisionWorkspace::row);
        --w.count[c][w.label[c]];
    }
}

DrawPlan make_draw_plan(const LabelSequence& labels, const Appearances& appearances, int s,
                        int element_count) {
    DrawPlan plan;
    plan.s = s;
    plan.elements = element_count;
    for (int p = 1; p <= s; ++p) {
        plan.label[p] = static_cast<std::uint8_t>(labels.label[p]);
    }
    plan.appearances = appearances;
    return plan;
}

void draw_rearrangement(DecisionWorkspace& w, const DrawPlan& plan, UniformGenerator& generator) {
    // The gap-closing draw of rearrange(), on bytes: closing a gap is one
    // short memmove.
    std::uint8_t unplaced[max_occurrences + 1];
    std::memcpy(unplaced + 1, plan.label + 1, static_cast<std::size_t>(plan.s));
    for (int a = plan.s; a >= 1; --a) {
        const float u = fast_next_uniform(generator);
        const int j = static_cast<int>(1.0 + static_cast<double>(u) * a);
        w.label[a] = unplaced[j];
        std::memmove(unplaced + j, unplaced + j + 1, static_cast<std::size_t>(a - j));
    }
    w.s = plan.s;
    w.elements = plan.elements;
    index_labels(w, plan.appearances);
}

void load_rearrangement(DecisionWorkspace& w, const LabelSequence& x, const Appearances& appearances,
                        int s, int element_count) {
    w.s = s;
    w.elements = element_count;
    for (int p = 1; p <= s; ++p) {
        w.label[p] = static_cast<std::uint8_t>(x.label[p]);
    }
    index_labels(w, appearances);
}

int nested_pair_bound(const DecisionWorkspace& w, int lo, int hi) {
    if (hi - lo < 1) {
        return 0;
    }
    CommonWithReverse reader(w, lo, hi);
    for (int p = lo; p <= hi; ++p) {
        reader.add(p);
    }
    return reader.common_up_to(w.s - lo) / 2;
}

bool reaches_target(DecisionWorkspace& w, int target_levels, bool reuse_elements) {
    if (nested_pair_bound(w, 1, w.s) < target_levels) {
        return false;
    }
    build_count_table(w);
    w.pairs_ready = false;
    w.window_bounds_asked = 0;
    new_memo_stamp(w);
    if (reuse_elements) {
        return stepwise_reaches(w, target_levels);
    }
    return distinct_nesting(w, 1, w.s, target_levels, 0);
}

}  // namespace chiasm
