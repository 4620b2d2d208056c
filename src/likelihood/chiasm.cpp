// The label sequence and search settings of a chiasm, from its counts.
#include "likelihood/chiasm.h"

#include <cassert>

namespace chiasm {

bool build_chiasm(std::int32_t n, std::int32_t m, const Appearances& appearances, Chiasm& chiasm) {
    assert(n >= 0 && m >= 0 && n + m <= max_elements);
    chiasm.chiastic = n;
    chiasm.elements = n + m;
    chiasm.appearances = appearances;
    chiasm.s = 0;
    chiasm.pair_capacity = 0;
    chiasm.duplicate_levels = 0;
    chiasm.target_levels = n;
    chiasm.search_depth = n + m;
    chiasm.reuse_elements = false;
    for (std::int32_t e = 1; e <= chiasm.elements; ++e) {
        const std::int32_t count = appearances[static_cast<std::size_t>(e)];
        // The elements before e added at most max_levels; this adds below
        // 2^30, so the sum cannot overflow.
        chiasm.pair_capacity += count / 2;
        for (std::int32_t copy = 1; copy <= count; ++copy) {
            if (chiasm.s == max_occurrences) {
                return false;
            }
            ++chiasm.s;
            chiasm.labels.label[static_cast<std::size_t>(chiasm.s)] = e;
        }
    }
    return true;
}

void set_duplicate_levels(Chiasm& chiasm, std::int32_t d) {
    assert(duplicate_levels_fit(chiasm, d));
    chiasm.duplicate_levels = d;
    chiasm.reuse_elements = d > 0;
    chiasm.search_depth = d > 0 ? chiasm.s / 2 : chiasm.elements;
    chiasm.target_levels = chiasm.chiastic + d;
}

}  // namespace chiasm
