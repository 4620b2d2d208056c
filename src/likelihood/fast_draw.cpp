// The draw of rearrange(), on bytes, with the indexes the fast decision
// reads: each element's positions and its match mask against the reversed
// rearrangement. Each label is picked by rank from the unplaced ones, with
// the generator inlined; the gap-closing draw stays as the reference.
#include "likelihood/fast_draw.h"

#include <cassert>
#include <cstddef>
#include <cstring>

#include "likelihood/rank_pick.h"

namespace chiasm {

namespace {

// Occurrence lists and match masks of the labels in w.label[1..s].
void index_labels(DecisionWorkspace& w) {
    int fill[max_elements + 1];
    for (int e = 1; e <= w.elements; ++e) {
        fill[e] = w.first_occurrence[e];
        std::memset(w.match[e], 0, sizeof w.match[e]);
    }
    for (int p = 1; p <= w.s; ++p) {
        const int e = w.label[p];
        w.occurrence[fill[e]++] = static_cast<std::uint8_t>(p);
        const int bit = w.s - p;  // the reverse, read from bit 0
        w.match[e][bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
}

// The rank j of the label drawn at position a (of a unplaced) by u.
CHIASM_ALWAYS_INLINE int rank_of(float u, int a) {
    // Exact in double: a 24-bit value times an integer below 2^8.
    return static_cast<int>(1.0 + static_cast<double>(u) * a);
}

// Draws labels s..1 with `Pick`, indexing each as it is placed: positions
// are placed from the last, so each element's occurrences fill from the end
// of its list.
template <class Pick>
CHIASM_ALWAYS_INLINE void ranked_draw(DecisionWorkspace& w, const DrawPlan& plan,
                                      UniformGenerator& generator) {
    start_uniform(generator);
    GeneratorRun run(generator);
    Pick pick(plan.lanes, plan.elements);
    const int s = plan.s;
    int a = s;
    for (; a >= generator_lanes; a -= generator_lanes) {
        std::uint32_t states[generator_lanes];
        run.next_states(states);
        for (int k = 0; k < generator_lanes; ++k) {
            const int at = a - k;
            w.label[at] = static_cast<std::uint8_t>(pick.take(rank_of(run.draw(states[k]), at)));
        }
    }
    for (; a >= 1; --a) {
        w.label[a] = static_cast<std::uint8_t>(pick.take(rank_of(run.draw(run.next_state()), a)));
    }
    run.store();
    index_labels(w);
}

[[gnu::noinline]] void portable_draw(DecisionWorkspace& w, const DrawPlan& plan,
                                     UniformGenerator& generator) {
    ranked_draw<PortableRankPick>(w, plan, generator);
}

#if CHIASM_HAS_VECTOR_RANK_PICK
template <int Vectors>
[[gnu::noinline]] void vector_draw(DecisionWorkspace& w, const DrawPlan& plan,
                                   UniformGenerator& generator) {
    ranked_draw<VectorRankPick<Vectors>>(w, plan, generator);
}
#endif

#if CHIASM_HAS_WIDE_RANK_PICK
template <int Vectors>
[[gnu::noinline, gnu::flatten]] CHIASM_WIDE_VECTORS void wide_draw(DecisionWorkspace& w,
                                                                   const DrawPlan& plan,
                                                                   UniformGenerator& generator) {
    ranked_draw<WideRankPick<Vectors>>(w, plan, generator);
}
#endif

void set_counts(int s, int elements, const std::int32_t* appearances, std::int32_t* appearances_out,
                std::int32_t* first_occurrence) {
    int start = 0;
    for (int e = 1; e <= elements; ++e) {
        appearances_out[e] = appearances[e];
        first_occurrence[e] = start;
        start += appearances[e];
    }
    assert(start == s);
    static_cast<void>(s);
}

}  // namespace

DrawPlan make_draw_plan(const Chiasm& chiasm) {
    assert(chiasm.s >= 1 && chiasm.s <= max_occurrences);
    DrawPlan plan;
    plan.s = chiasm.s;
    plan.elements = chiasm.elements;
    for (int p = 1; p <= chiasm.s; ++p) {
        plan.label[p] = static_cast<std::uint8_t>(chiasm.labels.label[static_cast<std::size_t>(p)]);
    }
    set_counts(plan.s, plan.elements, chiasm.appearances.data(), plan.appearances,
               plan.first_occurrence);
    // The rank pick relies on the label sequence being sorted.
    for (int p = 2; p <= plan.s; ++p) {
        assert(plan.label[p - 1] <= plan.label[p]);
    }
    plan.lanes = RankLanes(plan.appearances, plan.elements);
    return plan;
}

void prepare_workspace(DecisionWorkspace& w, const DrawPlan& plan) {
    w.s = plan.s;
    w.elements = plan.elements;
    std::memcpy(w.appearances, plan.appearances, sizeof w.appearances);
    std::memcpy(w.first_occurrence, plan.first_occurrence, sizeof w.first_occurrence);
    start_arrangement_memo(w.arrangements, plan.s, plan.elements, plan.appearances);
}

void draw_rearrangement(DecisionWorkspace& w, const DrawPlan& plan, UniformGenerator& generator) {
    assert(w.s == plan.s && w.elements == plan.elements);
#if CHIASM_HAS_VECTOR_RANK_PICK
    if (rank_pick() == RankPick::vector) {
#if CHIASM_HAS_WIDE_RANK_PICK
        if (rank_vectors() == RankVectors::wide) {
            // As few vectors of 32 elements as hold them all.
            if (plan.elements <= 32) {
                wide_draw<1>(w, plan, generator);
            } else {
                wide_draw<2>(w, plan, generator);
            }
            return;
        }
#endif
        // As few vectors of 16 elements as hold them all.
        switch ((plan.elements + 15) / 16) {
        case 1:
            vector_draw<1>(w, plan, generator);
            return;
        case 2:
            vector_draw<2>(w, plan, generator);
            return;
        case 3:
            vector_draw<3>(w, plan, generator);
            return;
        default:
            vector_draw<4>(w, plan, generator);
            return;
        }
    }
#endif
    portable_draw(w, plan, generator);
}

void gap_closing_draw(DecisionWorkspace& w, const DrawPlan& plan, UniformGenerator& generator) {
    assert(w.s == plan.s && w.elements == plan.elements);
    // Closing a gap is one short memmove on bytes.
    std::uint8_t unplaced[max_occurrences + 1];
    std::memcpy(unplaced + 1, plan.label + 1, static_cast<std::size_t>(plan.s));
    for (int a = plan.s; a >= 1; --a) {
        const float u = fast_next_uniform(generator);
        // Exact in double: a 24-bit value times an integer below 2^8.
        const int j = static_cast<int>(1.0 + static_cast<double>(u) * a);
        w.label[a] = unplaced[j];
        std::memmove(unplaced + j, unplaced + j + 1, static_cast<std::size_t>(a - j));
    }
    index_labels(w);
}

void build_count_table(DecisionWorkspace& w) {
    // The row stays in registers, 16 lanes a vector, one lane per element,
    // and is stored whole: lowering one byte of the row just stored and
    // copying it again waited for that store at every position.
    using Lanes = std::uint8_t __attribute__((vector_size(16)));
    constexpr int vectors = DecisionWorkspace::row / 16;
    Lanes lane[vectors];
    Lanes row[vectors];
    std::uint8_t start[DecisionWorkspace::row] = {};
    for (int e = 1; e <= w.elements; ++e) {
        start[e] = static_cast<std::uint8_t>(w.appearances[e]);
    }
    for (int v = 0; v < vectors; ++v) {
        std::memcpy(&row[v], start + static_cast<std::ptrdiff_t>(16 * v), sizeof row[v]);
        for (int k = 0; k < 16; ++k) {
            lane[v][k] = static_cast<std::uint8_t>(16 * v + k);
        }
    }
    std::memcpy(w.count[0], row, sizeof row);
    for (int c = 1; c <= w.s; ++c) {
        const Lanes label = Lanes{} + w.label[c];
        for (int v = 0; v < vectors; ++v) {
            // -1 (all bits) in the lane of the label, 0 elsewhere.
            row[v] += reinterpret_cast<Lanes>(lane[v] == label);
        }
        std::memcpy(w.count[c], row, sizeof row);
    }
}

void load_labels(DecisionWorkspace& w, const std::uint8_t* labels) {
    std::memcpy(w.label + 1, labels + 1, static_cast<std::size_t>(w.s));
    index_labels(w);
}

void load_rearrangement(DecisionWorkspace& w, const LabelSequence& x,
                        const Appearances& appearances, int s, int element_count) {
    assert(s >= 1 && s <= max_occurrences && element_count <= max_elements);
    w.s = s;
    w.elements = element_count;
    set_counts(s, element_count, appearances.data(), w.appearances, w.first_occurrence);
    for (int p = 1; p <= s; ++p) {
        w.label[p] = static_cast<std::uint8_t>(x.label[static_cast<std::size_t>(p)]);
    }
    index_labels(w);
}

}  // namespace chiasm
