// Small builders shared by the likelihood tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "likelihood/bit_counting.h"
#include "likelihood/fast_draw.h"
#include "likelihood/likelihood.h"
#include "recording_progress.h"

namespace chiasm::testing {

// Restores the way in use when a test ends.
class BitCountingChosen {
public:
    explicit BitCountingChosen(BitCounting way) { use_bit_counting(way); }
    ~BitCountingChosen() { use_bit_counting(best_bit_counting()); }
};

// A small deterministic source for a test's own choices, apart from the
// generator under test.
class Choices {
public:
    explicit Choices(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
    int below(int bound) {  // 0..bound-1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<int>(state_ % static_cast<std::uint64_t>(bound));
    }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }

private:
    std::uint64_t state_;
};

// The remaining count table of a rearrangement, built from the end.
inline void fill_count_table(const LabelSequence& x, int s, int elements,
                             RemainingCountTable& table) {
    for (int e = 1; e <= elements; ++e) {
        table.count[s][e] = 0;
    }
    for (int c = s; c >= 1; --c) {
        for (int e = 1; e <= elements; ++e) {
            table.count[c - 1][e] = table.count[c][e] + (x.label[c] == e ? 1 : 0);
        }
    }
}

// A rearrangement given position by position, with its table filled in.
struct GivenRearrangement {
    LabelSequence x;
    RemainingCountTable table{};
    int s = 0;
    int elements = 0;

    explicit GivenRearrangement(const std::vector<int>& labels) {
        for (int label : labels) {
            x.label[++s] = label;
            if (label > elements) {
                elements = label;
            }
        }
        fill_count_table(x, s, elements, table);
    }

    int depth(int search_depth, bool reuse, std::int64_t* steps = nullptr,
              StructureWitness* witness = nullptr) const {
        LevelPositions positions;
        ElementFlags flags;
        positions.entry[2 * search_depth + 1] = s + 1;
        return deepest_level(x, table, elements, search_depth, reuse, positions, flags, steps,
                             nullptr, witness);
    }
};

// A chiasm given by its counts, built as every caller builds one: all
// counts chiastic unless `searched_for` says fewer.
struct GivenChiasm {
    Chiasm built;
    const LabelSequence& labels = built.labels;
    const Appearances& appearances = built.appearances;
    const int s;
    const int elements;

    explicit GivenChiasm(const std::vector<int>& counts)
        : built(build(counts)), s(built.s), elements(built.elements) {}
    GivenChiasm(const GivenChiasm&) = delete;
    GivenChiasm& operator=(const GivenChiasm&) = delete;

    // The same counts with the first n chiastic and d duplicate levels.
    Chiasm searched_for(int n, int d = 0) const {
        Chiasm chiasm;
        EXPECT_TRUE(build_chiasm(n, built.elements - n, built.appearances, chiasm));
        EXPECT_TRUE(duplicate_levels_fit(chiasm, d)) << "n " << n << " d " << d;
        set_duplicate_levels(chiasm, d);
        return chiasm;
    }

    // The chiasm whose search has `target` levels: all n + m of them
    // chiastic elements raised by duplicate levels with reuse, else the
    // first `target` elements chiastic.
    Chiasm with_target(int target, bool reuse) const {
        return reuse ? searched_for(built.elements, target - built.elements) : searched_for(target);
    }

private:
    static Chiasm build(const std::vector<int>& counts) {
        Appearances appearances{};
        int elements = 0;
        for (int count : counts) {
            appearances[static_cast<std::size_t>(++elements)] = count;
        }
        Chiasm chiasm;
        EXPECT_TRUE(build_chiasm(elements, 0, appearances, chiasm));
        return chiasm;
    }
};

// The estimate of `chiasm` as a test runs it, its progress told as
// promised: one thread unless told.
inline ReorderingEstimate estimate_of(const Chiasm& chiasm, std::int32_t r, UniformGenerator& g,
                                      const EstimateOptions& options = {}) {
    RecordingProgress progress;
    const ReorderingEstimate estimate =
        estimate_reordering_likelihood(chiasm, r, g, &progress, options);
    EXPECT_EQ(estimate.status, EstimateStatus::done);
    const std::int32_t run =
        options.rearrangement_cap > 0 ? std::min(r, options.rearrangement_cap) : r;
    EXPECT_TRUE(progress.told_whole(static_cast<std::uint64_t>(run)))
        << "r " << r << ": " << progress.calls << " calls, first " << progress.first_done
        << ", last " << progress.last_done << " of " << progress.total << ", " << progress.ends
        << " at the end, in order " << progress.in_order;
    return estimate;
}

// An estimate and the generator it leaves: the last of `calculations` run
// one after another from a fresh generator.
struct Estimated {
    ReorderingEstimate estimate;
    UniformGenerator generator;
};

inline Estimated estimated(const Chiasm& chiasm, std::int32_t r, const EstimateOptions& options,
                           int calculations = 1) {
    Estimated e;
    for (int i = 0; i < calculations; ++i) {
        e.estimate = estimate_of(chiasm, r, e.generator, options);
    }
    return e;
}

// The same L, margin, rearrangements and generator left behind.
inline void expect_same(const Estimated& a, const Estimated& b) {
    EXPECT_EQ(a.estimate.result.likelihood, b.estimate.result.likelihood);
    EXPECT_EQ(a.estimate.result.margin, b.estimate.result.margin);
    EXPECT_EQ(a.estimate.rearrangements, b.estimate.rearrangements);
    EXPECT_EQ(a.generator.seed_word, b.generator.seed_word);
    EXPECT_EQ(a.generator.shuffle_table, b.generator.shuffle_table);
}

// Rearrangements of one chiasm drawn, as the fast path draws them, into a
// workspace of its own from a fresh generator.
struct FastDraws {
    explicit FastDraws(const Chiasm& chiasm)
        : plan(make_draw_plan(chiasm)), w(std::make_unique<DecisionWorkspace>()) {
        prepare_workspace(*w, plan);
    }
    void next() { draw_rearrangement(*w, plan, g); }

    const DrawPlan plan;
    const std::unique_ptr<DecisionWorkspace> w;
    UniformGenerator g;
};

}  // namespace chiasm::testing
