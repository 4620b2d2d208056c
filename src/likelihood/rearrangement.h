// The reference rearrangement: gap-closing draws into a label sequence and
// its table of remaining counts. The fast draw (fast_draw.h) is tested
// against it.
#pragma once

#include <cstdint>

#include "likelihood/generator.h"
#include "likelihood/limits.h"

namespace chiasm {

// R(c, e): occurrences of element e at positions c+1..s.
struct RemainingCountTable {
    std::int32_t count[max_occurrences + 1][max_elements + 1];
};

// Occurrences of element e in positions lo..hi, from the rows of any table
// of remaining counts: the reference's, or the fast path's bytes.
template <class Rows>
inline int window_count(const Rows& count, int lo, int hi, int e) {
    return count[lo - 1][e] - count[hi][e];
}

// Fills `table` (rows 0..s, elements 1..element_count) for a sequence given
// position by position (1..s) with labels 1..element_count.
void fill_count_table(const LabelSequence& x, int s, int element_count, RemainingCountTable& table);

// Draws s values and fills `rearrangement` (positions 1..s) and `table`
// (rows 0..s, elements 1..element_count).
void rearrange(const LabelSequence& labels, const Appearances& appearances, int s,
               int element_count, UniformGenerator& generator, LabelSequence& rearrangement,
               RemainingCountTable& table);

}  // namespace chiasm
