// The exact count. Arrangements are enumerated position by position in a
// canonical form: among elements of equal count, the one with the lower
// label always appears first, so each class of relabellings is visited
// once. A prefix that no completion can bring to the target (the prefix
// bound) settles all its completions as not reaching it; without reuse the
// depth of a prefix never falls as it grows, so a prefix that already
// reaches the target settles all of them as reaching it. What the decision
// reads of an arrangement is kept up as each position is placed. The work is split into subtrees of
// a short common prefix, taken by the calling thread and the helpers of a pool job, one thread per
// CPU.
#include "likelihood/exact_count.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "likelihood/decision_workspace.h"
#include "likelihood/fast_decision.h"
#include "likelihood/fast_draw.h"
#include "likelihood/prefix_bound.h"
#include "likelihood/storage.h"
#include "likelihood/wide_count.h"
#include "runtime/usable_cpus.h"
#include "runtime/worker_pool.h"

namespace chiasm {

namespace {

using Wide = WideCount;

// Enough subtrees per thread that the last ones end together.
constexpr std::size_t subtrees_per_thread = 256;
// A prefix is decided alone only with this many positions still to fill:
// nearer the leaves that costs about what it can save.
constexpr int whole_remaining = 3;
// The progress is told at least this often, and a stop heard as soon.
constexpr auto progress_interval = std::chrono::milliseconds(50);
// Nodes visited between two looks at the stop flag (and, on the calling
// thread, at the clock): well under a millisecond of counting.
constexpr std::uint64_t nodes_between_looks = 1024;

// The chiasm with its elements sorted by count, so that each class of equal
// counts is one range of labels.
struct CountPlan {
    int s = 0;
    int elements = 0;
    int target = 0;
    bool reuse = false;
    // Without reuse, an element of 3 occurrences or fewer gives one level
    // at most even when elements repeat freely; only elements of 4 or more
    // (big ones) can make the nested pairs more than the depth.
    bool has_big = false;
    bool one_big = false;  // just one: the nesting with one big pair is the depth
    Appearances appearances{};
    int classes = 0;
    std::array<int, max_elements + 1> class_first{};  // first label of class c
    std::array<int, max_elements + 1> class_size{};
    DrawPlan draw;
};

struct Node {
    int length = 0;  // positions 1..length filled
    std::array<std::uint8_t, max_occurrences + 2> label{};
    std::array<std::uint8_t, max_elements + 1> left{};     // occurrences still to place
    std::array<std::uint8_t, max_elements + 1> started{};  // per class: labels begun
};

CountPlan make_plan(const Chiasm& chiasm) {
    CountPlan plan;
    plan.s = chiasm.s;
    plan.elements = chiasm.elements;
    plan.target = chiasm.target_levels;
    plan.reuse = chiasm.reuse_elements;
    std::vector<std::int32_t> counts(chiasm.appearances.begin() + 1,
                                     chiasm.appearances.begin() + 1 + chiasm.elements);
    std::sort(counts.begin(), counts.end());
    Chiasm sorted;
    Appearances appearances{};
    for (int e = 1; e <= plan.elements; ++e) {
        appearances[static_cast<std::size_t>(e)] = counts[static_cast<std::size_t>(e - 1)];
        if (e == 1 ||
            counts[static_cast<std::size_t>(e - 1)] != counts[static_cast<std::size_t>(e - 2)]) {
            plan.class_first[static_cast<std::size_t>(plan.classes++)] = e;
        }
        ++plan.class_size[static_cast<std::size_t>(plan.classes - 1)];
    }
    plan.appearances = appearances;
    plan.has_big = !plan.reuse && plan.elements > 0 &&
                   appearances[static_cast<std::size_t>(plan.elements)] >= 4;
    plan.one_big = plan.has_big && (plan.elements == 1 ||
                                    appearances[static_cast<std::size_t>(plan.elements - 1)] < 4);
    build_chiasm(plan.elements, 0, appearances, sorted);
    plan.draw = make_draw_plan(sorted);
    return plan;
}

// C(n, k) exactly, or nothing once it passes 128 bits.
std::optional<Wide> binomial(int n, int k) {
    Wide value = 1;
    for (int i = 1; i <= k; ++i) {
        // value * (n - k + i) / i stays an integer: it is C(n - k + i, i).
        const auto term = static_cast<unsigned>(n - k + i);  // 1 <= term <= n
        const Wide factor = term;
        if (value > ~Wide{0} / factor) {
            return std::nullopt;
        }
        value = value * factor / static_cast<Wide>(i);
    }
    return value;
}

// The canonical completions of a node: the arrangements of what is left,
// over the relabellings of the labels not yet begun.
// k! for k <= 20, the last that fits in 64 bits.
constexpr int small_factorials = 21;
constexpr std::array<std::uint64_t, small_factorials> factorial = [] {
    std::array<std::uint64_t, small_factorials> table{};
    table[0] = 1;
    for (std::size_t i = 1; i < table.size(); ++i) {
        table[i] = table[i - 1] * i;
    }
    return table;
}();

std::optional<Wide> completions(int length, const std::uint8_t* left_of,
                                const std::array<std::uint8_t, max_elements + 1>& started,
                                const CountPlan& plan) {
    if (plan.s - length < small_factorials) {
        // Near the leaves, where most prefixes are settled: f! over the
        // product of the parts' factorials, which divides it, so fits.
        std::uint64_t below = 1;
        for (int e = 1; e <= plan.elements; ++e) {
            below *= factorial[left_of[e]];
        }
        for (int c = 0; c < plan.classes; ++c) {
            below *=
                factorial[static_cast<std::size_t>(plan.class_size[static_cast<std::size_t>(c)] -
                                                   started[static_cast<std::size_t>(c)])];
        }
        return factorial[static_cast<std::size_t>(plan.s - length)] / below;
    }
    Wide value = 1;
    int free = plan.s - length;
    for (int e = 1; e <= plan.elements; ++e) {
        const int left = left_of[e];
        const std::optional<Wide> choose = binomial(free, left);
        if (!choose || (*choose != 0 && value > ~Wide{0} / *choose)) {
            return std::nullopt;
        }
        value *= *choose;
        free -= left;
    }
    for (int c = 0; c < plan.classes; ++c) {
        const int unstarted =
            plan.class_size[static_cast<std::size_t>(c)] - started[static_cast<std::size_t>(c)];
        for (int i = 2; i <= unstarted; ++i) {
            value /= static_cast<Wide>(i);  // exact: the relabellings act freely
        }
    }
    return value;
}

Node root(const CountPlan& plan) {
    Node node;
    for (int e = 1; e <= plan.elements; ++e) {
        node.left[static_cast<std::size_t>(e)] =
            static_cast<std::uint8_t>(plan.appearances[static_cast<std::size_t>(e)]);
    }
    return node;
}

// Calls visit(child) for every canonical child of `node`: an element begun
// and not used up, or the next label of a class.
template <class Visit>
void for_each_child(const Node& node, const CountPlan& plan, Visit&& visit) {
    Node child = node;
    ++child.length;
    for (int c = 0; c < plan.classes; ++c) {
        const auto ci = static_cast<std::size_t>(c);
        const int first = plan.class_first[ci];
        const int begun = node.started[ci];
        for (int e = first; e < first + begun + (begun < plan.class_size[ci] ? 1 : 0); ++e) {
            const auto ei = static_cast<std::size_t>(e);
            if (node.left[ei] == 0) {
                continue;
            }
            child.label[static_cast<std::size_t>(child.length)] = static_cast<std::uint8_t>(e);
            --child.left[ei];
            if (e == first + begun) {
                ++child.started[ci];
            }
            visit(child);
            ++child.left[ei];
            child.started[ci] = node.started[ci];
        }
    }
}

struct SharedCount {
    SharedCount(const CountPlan& plan, const std::vector<Node>& subtrees)
        : plan(plan), subtrees(subtrees) {}

    const CountPlan& plan;
    const std::vector<Node>& subtrees;
    std::atomic<std::size_t> next{0};      // the next subtree to claim
    std::atomic<std::size_t> finished{0};  // subtrees counted, or dropped after a stop
    std::atomic<bool> stop{false};
    // The sums, which pass 64 bits and so take a lock; a thread adds to
    // them only every subtree or nodes_between_looks nodes.
    std::mutex sums;
    Wide reached = 0;
    Wide settled = 0;

    void add(Wide more_reached, Wide more_settled) {
        const std::lock_guard<std::mutex> lock(sums);
        reached += more_reached;
        settled += more_settled;
    }
    Wide settled_so_far() {
        const std::lock_guard<std::mutex> lock(sums);
        return settled;
    }
    std::mutex mutex;
    std::condition_variable all_finished;
};

// The calling thread's look at the clock: the progress told every
// progress_interval, from this thread only.
class Watch {
public:
    Watch(WorkProgress* progress, Wide total) : progress_(progress), total_(total) {}

    // False when the progress asked to stop.
    bool look(SharedCount& shared) {
        if (progress_ == nullptr) {
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - told_ < progress_interval) {
            return true;
        }
        told_ = now;
        const auto [done, total] = progress_units(shared.settled_so_far(), total_);
        return progress_->advanced(done, total);
    }

private:
    WorkProgress* progress_;
    Wide total_;
    std::chrono::steady_clock::time_point told_ = std::chrono::steady_clock::now();
};

// One thread's working storage: the arrangement being built, kept indexed
// for the decision as each position is placed (labels, occurrence lists,
// match masks and count rows: row k is what is left after position k), the
// nesting of its prefixes, and a workspace for a prefix decided alone.
struct CountWorkspace {
    DecisionWorkspace leaf;
    DecisionWorkspace prefix;
    PrefixNesting nesting;
    // Kept only where the plan has big elements (else `nesting` is the
    // depth already): the nesting with big elements left out, and with at
    // most one big pair, both depths of what they hold without reuse, so
    // lower bounds one may rely on.
    PrefixNesting no_big;
    PrefixNesting one_big;
    std::uint8_t no_big_label[max_occurrences + 2];
};

// One thread's counting: its workspace, its sums not yet added to the
// shared ones, and, on the calling thread, the watch.
class Counter {
public:
    Counter(SharedCount& shared, CountWorkspace& workspace, Watch* watch)
        : shared_(shared),
          plan_(shared.plan),
          w_(workspace.leaf),
          prefix_(workspace.prefix),
          nesting_(workspace.nesting),
          no_big_(plan_.has_big ? workspace.no_big : workspace.nesting),
          lower_(plan_.has_big ? workspace.one_big : workspace.nesting),
          no_big_label_(workspace.no_big_label),
          watch_(watch) {
        prepare_workspace(w_, plan_.draw);
        std::memset(w_.count[0], 0, DecisionWorkspace::row);
        for (int e = 1; e <= plan_.elements; ++e) {
            w_.count[0][e] =
                static_cast<std::uint8_t>(plan_.appearances[static_cast<std::size_t>(e)]);
        }
        extend_nesting(nesting_, w_.label, 0);
        extend_nesting(workspace.no_big, no_big_label_, 0);
        extend_nesting(workspace.one_big, w_.label, 0);
    }

    void count_subtree(const Node& node) {
        if (stopped_) {
            return;
        }
        // The subtree's prefix placed afresh: what the last one left is
        // overwritten, but for the match masks.
        for (int e = 1; e <= plan_.elements; ++e) {
            std::memset(w_.match[e], 0, sizeof w_.match[e]);
            used_[static_cast<std::size_t>(e)] = 0;
        }
        for (int p = 1; p <= node.length; ++p) {
            place(p, node.label[static_cast<std::size_t>(p)]);
        }
        started_ = node.started;
        count(node.length);
        add_to_shared();
    }

private:
    // Positions 1..k are placed.
    void count(int k) {
        if (stopped_ || (++visits_ % nodes_between_looks == 0 && !go_on())) {
            return;
        }
        if (k == plan_.s) {
            const bool reached = plan_.reuse ? nesting_.column[k][1] >= plan_.target &&
                                                   indexed_reaches_target(w_, plan_.target, true)
                                             : distinct_reaches(k);
            reached_ += reached ? 1 : 0;
            ++settled_;
            return;
        }
        if (!plan_.reuse && k + 1 == plan_.s && last_reaches(k)) {
            ++reached_;  // the one completion
            ++settled_;
            return;
        }
        if (completion_bound(nesting_, w_.label, k, plan_.s, w_.count[k], plan_.elements,
                             plan_.reuse) < plan_.target) {
            settle(k, false);
            return;
        }
        // Without reuse the depth never falls as positions are added.
        if (!plan_.reuse && must_reach(k)) {
            settle(k, true);
            return;
        }
        // Where the nesting is the depth, the two last positions are
        // decided from this column alone.
        const bool two_left = !plan_.reuse && !plan_.has_big && k + 2 == plan_.s;
        for (int c = 0; c < plan_.classes; ++c) {
            const auto ci = static_cast<std::size_t>(c);
            const int first = plan_.class_first[ci];
            const int begun = started_[ci];
            const int last = first + begun - (begun < plan_.class_size[ci] ? 0 : 1);
            for (int e = first; e <= last; ++e) {
                if (w_.count[k][e] == 0) {
                    continue;
                }
                if (two_left) {
                    reached_ += last_two_reach(k, e) ? 1 : 0;  // the one completion
                    ++settled_;
                    continue;
                }
                if (e == first + begun) {
                    ++started_[ci];
                }
                place(k + 1, e);
                count(k + 1);
                unplace(k + 1, e);
                started_[ci] = static_cast<std::uint8_t>(begun);
            }
        }
    }

    void place(int k, int e) {
        const auto ei = static_cast<std::size_t>(e);
        w_.label[k] = static_cast<std::uint8_t>(e);
        w_.occurrence[w_.first_occurrence[e] + used_[ei]] = static_cast<std::uint8_t>(k);
        ++used_[ei];
        std::memcpy(w_.count[k], w_.count[k - 1], DecisionWorkspace::row);
        --w_.count[k][e];
        const int bit = plan_.s - k;  // the reverse, read from bit 0
        w_.match[e][bit / 64] |= std::uint64_t{1} << (bit % 64);
        extend_nesting(nesting_, w_.label, k);
        if (plan_.has_big) {
            // A big element's position gets a label of its own, which
            // matches nothing: 50 + k is above every element.
            const bool big = plan_.appearances[ei] >= 4;
            no_big_label_[k] = static_cast<std::uint8_t>(big ? max_elements + k : e);
            extend_nesting(no_big_, no_big_label_, k);
            extend_nesting_one_big(lower_, no_big_, w_.label, k, big);
        }
    }

    void unplace(int k, int e) {
        --used_[static_cast<std::size_t>(e)];
        const int bit = plan_.s - k;
        w_.match[e][bit / 64] &= ~(std::uint64_t{1} << (bit % 64));
    }

    // Every completion of the prefix 1..k settled at once.
    void settle(int k, bool reached) {
        const std::optional<Wide> whole = completions(k, w_.count[k], started_, plan_);
        // Within the whole count, which fits.
        assert(whole.has_value());
        settled_ += *whole;
        reached_ += reached ? *whole : 0;
    }

    // A subtree may take long: its counts so far are shared, and the count
    // stops once asked to.
    bool go_on() {
        add_to_shared();
        if (watch_ != nullptr && !watch_->look(shared_)) {
            shared_.stop.store(true);
        }
        stopped_ = shared_.stop.load(std::memory_order_relaxed);
        return !stopped_;
    }

    void add_to_shared() {
        if (settled_ != 0) {
            shared_.add(reached_, settled_);
        }
        reached_ = settled_ = 0;
    }

    // Without reuse, whether the whole arrangement 1..k reaches the target:
    // the lower bound holds it, or the search finds it where several big
    // elements may make up the rest.
    bool distinct_reaches(int k) {
        return lower_.column[k][1] >= plan_.target ||
               (searched() && nesting_.column[k][1] >= plan_.target &&
                indexed_reaches_target(w_, plan_.target, false));
    }

    // Whether the lower bound may fall short of the depth.
    bool searched() const { return plan_.has_big && !plan_.one_big; }

    // Whether a window after position `first` of element e holds `levels`
    // levels without e, by the lower bound: a small e has at most one
    // occurrence there when it has one still to place, so none of its
    // levels; a big one is left out by the nesting without big pairs.
    bool inside_holds(int k, int e, int first, int levels) const {
        const bool big = plan_.appearances[static_cast<std::size_t>(e)] >= 4;
        return (big ? no_big_ : lower_).column[k][first + 1] >= levels;
    }

    // Without reuse, whether the one completion of 1..s-1 reaches the
    // target, without placing it: the last element either stands outside
    // every level or closes the outermost, round the window after its
    // first occurrence (the widest, so the deepest).
    bool last_reaches(int k) {
        int e = 1;
        while (w_.count[k][e] == 0) {
            ++e;
        }
        const int target = plan_.target;
        if (lower_.column[k][1] >= target) {
            return true;
        }
        // An element placed only here closes no level.
        if (used_[static_cast<std::size_t>(e)] == 0) {
            return false;
        }
        const int first = w_.occurrence[w_.first_occurrence[e]];
        if (inside_holds(k, e, first, target - 1)) {
            return true;
        }
        if (!searched() ||
            std::max<int>(nesting_.column[k][1], nesting_.column[k][first + 1] + 1) < target) {
            return false;
        }
        place(k + 1, e);
        const bool reached = indexed_reaches_target(w_, target, false);
        unplace(k + 1, e);
        return reached;
    }

    // The nesting of window i..k+1 with e placed at k + 1, from column k
    // (i <= k + 2): as extend_nesting makes it, for one window.
    int nesting_with(int k, int e, int i) const {
        if (i > k + 1) {
            return 0;
        }
        int best = nesting_.column[k][i];
        const std::uint8_t* at = w_.occurrence + w_.first_occurrence[e];
        for (int u = 0; u < used_[static_cast<std::size_t>(e)]; ++u) {
            if (at[u] >= i) {
                return std::max(best, nesting_.column[k][at[u] + 1] + 1);
            }
        }
        return best;
    }

    // Where the nesting is the depth (no reuse, no big element), whether
    // the one completion of 1..k, e and then the last element, reaches
    // the target: last_reaches at k + 1 without placing e.
    bool last_two_reach(int k, int e) const {
        const int target = plan_.target;
        if (nesting_with(k, e, 1) >= target) {
            return true;
        }
        int f = 1;
        while (w_.count[k][f] - (f == e ? 1 : 0) == 0) {
            ++f;
        }
        const int first = used_[static_cast<std::size_t>(f)] != 0
                              ? w_.occurrence[w_.first_occurrence[f]]
                          : f == e ? k + 1
                                   : 0;
        // An element placed only last closes no level.
        return first != 0 && nesting_with(k, e, first + 1) + 1 >= target;
    }

    // Whether every completion of the prefix 1..k reaches the target (d = 0):
    // the prefix alone holds it; or an element with occurrences still to
    // place has one before a nesting of one level less of other elements,
    // so that any of those to come closes the outermost level round it.
    // The lower bound says so at once; the search is asked only where
    // several big elements could make up what it lacks.
    bool must_reach(int k) {
        const int target = plan_.target;
        if (lower_.column[k][1] >= target) {
            return true;
        }
        const bool search = searched() && plan_.s - k >= whole_remaining;
        if (search && nesting_.column[k][1] >= target && holds(1, k, 0, target)) {
            return true;
        }
        int around = 0;
        int first = k + 1;
        for (int e = 1; e <= plan_.elements; ++e) {
            const auto ei = static_cast<std::size_t>(e);
            if (used_[ei] != 0 && w_.count[k][e] != 0 &&
                w_.occurrence[w_.first_occurrence[e]] < first) {
                first = w_.occurrence[w_.first_occurrence[e]];
                around = e;
            }
        }
        if (around == 0) {
            return false;
        }
        if (target == 1 || inside_holds(k, around, first, target - 1)) {
            return true;
        }
        return search && nesting_.column[k][first + 1] >= target - 1 &&
               holds(first + 1, k, around, target - 1);
    }

    // Whether positions lo..hi, without element `without` (0: none), hold
    // `levels` nested levels of distinct elements.
    bool holds(int lo, int hi, int without, int levels) {
        LabelSequence labels;
        Appearances counts{};
        int length = 0;
        for (int p = lo; p <= hi; ++p) {
            const int e = w_.label[p];
            if (e != without) {
                labels.label[static_cast<std::size_t>(++length)] = e;
                ++counts[static_cast<std::size_t>(e)];
            }
        }
        if (length < 2 * levels) {
            return false;
        }
        // The positions are a sequence of their own, each element as often
        // as it occurs there.
        load_rearrangement(prefix_, labels, counts, length, plan_.elements);
        return reaches_target(prefix_, levels, false);
    }

    SharedCount& shared_;
    const CountPlan& plan_;
    DecisionWorkspace& w_;
    DecisionWorkspace& prefix_;
    PrefixNesting& nesting_;
    PrefixNesting& no_big_;
    PrefixNesting& lower_;  // the depth of every window, or a lower bound
    std::uint8_t* no_big_label_;
    Watch* watch_;
    std::array<std::uint8_t, max_elements + 1> used_{};     // occurrences placed, by element
    std::array<std::uint8_t, max_elements + 1> started_{};  // per class: labels begun
    Wide reached_ = 0;
    Wide settled_ = 0;
    std::uint64_t visits_ = 0;
    bool stopped_ = false;
};

// The subtrees to hand out: every canonical prefix of one length, the
// shortest length that gives at least `wanted` of them.
std::vector<Node> split(const CountPlan& plan, std::size_t wanted) {
    std::vector<Node> level{root(plan)};
    while (level.size() < wanted && level.front().length < plan.s) {
        std::vector<Node> next;
        for (const Node& node : level) {
            for_each_child(node, plan, [&next](const Node& child) { next.push_back(child); });
        }
        level = std::move(next);
    }
    return level;
}

// Claims subtrees until none is left, counting each while no stop was
// asked and dropping it after.
void count_subtrees(SharedCount& shared, Counter& counter) {
    const std::size_t size = shared.subtrees.size();
    for (std::size_t i; (i = shared.next.fetch_add(1)) < size;) {
        counter.count_subtree(shared.subtrees[i]);
        if (shared.finished.fetch_add(1) + 1 == size) {
            const std::lock_guard<std::mutex> lock(shared.mutex);
            shared.all_finished.notify_all();
        }
    }
}

// A helper's share, in workspaces of its own. Without memory for them a
// helper counts nothing: the others take its share.
class CountJob final : public PoolJob {
public:
    explicit CountJob(SharedCount& shared) : shared_(shared) {}

    void work(int) override {
        if (shared_.next.load() >= shared_.subtrees.size()) {
            return;  // joined too late to take any
        }
        const Storage<CountWorkspace> workspace = make_storage<CountWorkspace>();
        if (workspace) {
            Counter counter(shared_, *workspace, nullptr);
            count_subtrees(shared_, counter);
        }
    }

private:
    SharedCount& shared_;
};

// Waits until the helpers have counted their last subtrees, telling the
// progress meanwhile.
void wait_for_subtrees(SharedCount& shared, Watch& watch) {
    std::unique_lock<std::mutex> lock(shared.mutex);
    while (!shared.all_finished.wait_for(lock, progress_interval, [&] {
        return shared.finished.load() >= shared.subtrees.size();
    })) {
        lock.unlock();
        if (!watch.look(shared)) {
            shared.stop.store(true);
        }
        lock.lock();
    }
}

// log k! for 0 <= k <= max_occurrences, summed once. Not std::lgamma,
// which sets the global signgam: rows checked side by side call this at
// once on several threads.
double log_factorial(int k) {
    static const std::array<double, max_occurrences + 1> table = [] {
        std::array<double, max_occurrences + 1> logs{};
        for (std::size_t i = 2; i < logs.size(); ++i) {
            logs[i] = logs[i - 1] + std::log(static_cast<double>(i));
        }
        return logs;
    }();
    return table[static_cast<std::size_t>(k)];
}

}  // namespace

ArrangementCount distinct_arrangements(const Chiasm& chiasm) {
    const CountPlan plan = make_plan(chiasm);
    ArrangementCount count;
    double log_count = log_factorial(plan.s);
    for (int e = 1; e <= plan.elements; ++e) {
        log_count -= log_factorial(plan.appearances[static_cast<std::size_t>(e)]);
    }
    for (int c = 0; c < plan.classes; ++c) {
        log_count -= log_factorial(plan.class_size[static_cast<std::size_t>(c)]);
    }
    count.approximate = std::exp(log_count);
    if (const std::optional<Wide> exact = completions(0, root(plan).left.data(), {}, plan)) {
        count.fits = true;
        count.exact = *exact;
        count.approximate = static_cast<double>(*exact);
    }
    return count;
}

ExactLikelihood count_reordering_likelihood(const Chiasm& chiasm, WorkProgress* progress,
                                            const ExactOptions& options) {
    ExactLikelihood result;
    const ArrangementCount total = distinct_arrangements(chiasm);
    if (!total.fits) {
        result.status = ExactStatus::too_many;
        return result;
    }
    result.arrangements = total.exact;
    const CountPlan plan = make_plan(chiasm);
    const int threads = options.threads > 0                         ? options.threads
                        : result.arrangements < options.alone_below ? 1
                        : options.most_threads > 0                  ? options.most_threads
                                                   : std::max(1, usable_cpu_count());
    // The calling thread counts too, and tells the progress: with one
    // thread no job is opened, so the count also runs where no thread can
    // start (the WebAssembly build).
    const Storage<CountWorkspace> workspace = make_storage<CountWorkspace>();
    if (!workspace) {
        result.status = ExactStatus::out_of_memory;
        return result;
    }
    if (progress != nullptr &&
        !progress->advanced(0, progress_units(0, result.arrangements).second)) {
        result.status = ExactStatus::cancelled;
        return result;
    }
    const std::vector<Node> subtrees =
        split(plan, subtrees_per_thread * static_cast<std::size_t>(threads));

    SharedCount shared(plan, subtrees);
    bool cancelled = false;
    {
        CountJob job(shared);
        OpenJob open(job, threads - 1);
        // However this thread leaves (a progress that ends the program by
        // throwing, in-process), the helpers stop before the job closes.
        struct StopOnLeaving {
            std::atomic<bool>& stop;
            ~StopOnLeaving() { stop.store(true); }
        } const stopping{shared.stop};
        Watch watch(progress, result.arrangements);
        Counter counter(shared, *workspace, &watch);
        count_subtrees(shared, counter);
        wait_for_subtrees(shared, watch);
        open.close();
        result.threads = 1 + open.helpers();
        cancelled = shared.stop.load();
    }
    if (cancelled) {
        result.status = ExactStatus::cancelled;
        return result;
    }
    // The calling thread had its workspaces, so every subtree was counted.
    assert(shared.settled == result.arrangements);
    result.reached = shared.reached;
    if (progress != nullptr) {
        const auto [done, total] = progress_units(result.arrangements, result.arrangements);
        progress->advanced(done, total);
    }
    return result;
}

}  // namespace chiasm
