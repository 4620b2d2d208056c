// The gap-closing draw of rearrange(), on bytes, with the indexes the fast
// decision reads: each element's positions and its match mask against the
// reversed rearrangement.
#include "likelihood/fast_draw.h"

#include <cassert>
#include <cstring>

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
    return plan;
}

void prepare_workspace(DecisionWorkspace& w, const DrawPlan& plan) {
    w.s = plan.s;
    w.elements = plan.elements;
    std::memcpy(w.appearances, plan.appearances, sizeof w.appearances);
    std::memcpy(w.first_occurrence, plan.first_occurrence, sizeof w.first_occurrence);
}

void draw_rearrangement(DecisionWorkspace& w, const DrawPlan& plan, UniformGenerator& generator) {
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
    std::memset(w.count[0], 0, DecisionWorkspace::row);
    for (int e = 1; e <= w.elements; ++e) {
        w.count[0][e] = static_cast<std::uint8_t>(w.appearances[e]);
    }
    for (int c = 1; c <= w.s; ++c) {
        std::memcpy(w.count[c], w.count[c - 1], DecisionWorkspace::row);
        --w.count[c][w.label[c]];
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
