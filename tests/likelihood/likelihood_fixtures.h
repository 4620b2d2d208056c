// Small builders shared by the likelihood tests.
#pragma once

#include <vector>

#include "likelihood/likelihood.h"

namespace chiasm::testing {

// The remaining count table of a rearrangement, built from the end.
inline void fill_count_table(const LabelSequence& x, int s, int elements, RemainingCountTable& table) {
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

    int depth(int search_depth, bool reuse, std::int64_t* steps = nullptr) const {
        LevelPositions positions;
        ElementFlags flags;
        positions.entry[2 * search_depth + 1] = s + 1;
        return deepest_level(x, table, elements, search_depth, reuse, positions, flags, steps);
    }
};

// The label sequence and appearances of a chiasm given by its counts.
struct GivenChiasm {
    LabelSequence labels;
    Appearances appearances{};
    int s = 0;
    int elements = 0;

    explicit GivenChiasm(const std::vector<int>& counts) {
        for (int count : counts) {
            appearances[++elements] = count;
            for (int i = 0; i < count; ++i) {
                labels.label[++s] = elements;
            }
        }
    }

    EstimateRequest request(std::int32_t r, int search_depth, int target, bool reuse) const {
        EstimateRequest req;
        req.labels = &labels;
        req.appearances = &appearances;
        req.s = s;
        req.element_count = elements;
        req.r = r;
        req.search_depth = search_depth;
        req.target_levels = target;
        req.reuse_elements = reuse;
        return req;
    }
};

}  // namespace chiasm::testing
