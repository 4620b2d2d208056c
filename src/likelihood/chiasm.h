// One chiasm as its counts describe it, with everything an estimate of it
// needs, built in one place for every caller.
// The dialogue's own: its callers check the limits first; other programs
// go through chiasm/calculation.h.
#pragma once

#include <cstdint>

#include "likelihood/limits.h"

namespace chiasm {

struct Chiasm {
    std::int32_t chiastic = 0;       // n
    std::int32_t elements = 0;       // n + m
    Appearances appearances{};       // elements 1..n+m
    std::int32_t s = 0;              // total occurrences
    std::int32_t pair_capacity = 0;  // sum of appearances div 2
    LabelSequence labels;            // the elements in ascending order, each as often as it appears

    // What the estimate searches for; set_duplicate_levels changes them.
    std::int32_t duplicate_levels = 0;  // d
    std::int32_t target_levels = 0;     // T = n + d
    std::int32_t search_depth = 0;      // q: n + m, or s div 2 with duplicate levels
    bool reuse_elements = false;        // on exactly when d > 0
};

// Builds the chiasm of n chiastic and m nonchiastic elements, whose counts
// stand in appearances[1..n+m], with no duplicate levels. Returns false, the
// label sequence cut short, as soon as the total would pass
// max_occurrences; a single count may be near 2^31, so the test comes
// before every label. Needs 0 <= n, 0 <= m, n + m <= max_elements.
bool build_chiasm(std::int32_t n, std::int32_t m, const Appearances& appearances, Chiasm& chiasm);

// The counts allow more pairs than there are chiastic elements: only then
// may levels be duplicated.
inline bool allows_duplicate_levels(const Chiasm& chiasm) {
    return chiasm.pair_capacity > chiasm.chiastic;
}

// Whether d duplicate levels fit: 0 <= d and n + d <= pair capacity, in 64
// bits so that no answer can overflow the test.
inline bool duplicate_levels_fit(const Chiasm& chiasm, std::int32_t d) {
    return d >= 0 && static_cast<std::int64_t>(chiasm.chiastic) + d <= chiasm.pair_capacity;
}

// Lets one element supply several levels: the target becomes n + d and the
// search may reuse elements down to s div 2 levels. Needs
// duplicate_levels_fit(chiasm, d).
void set_duplicate_levels(Chiasm& chiasm, std::int32_t d);

// No nonchiastic elements, and every chiastic one exactly twice: L is then
// known in closed form.
inline bool is_simple(const Chiasm& chiasm) {
    return chiasm.elements == chiasm.chiastic && chiasm.s == 2 * chiasm.chiastic;
}

}  // namespace chiasm
