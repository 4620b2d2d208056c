/*
 * Turns elements and their passage positions into one sequence of element ids and runs
 * deepest_level on it. The structure is then read back from the witness which that search fills.
 * The sorted occurrences link the two numberings, since the search counts occurrences from 1 while
 * the result holds passage positions.
 */
#include "passage/passage_structure.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "likelihood/depth_search.h"
#include "likelihood/rearrangement.h"

namespace chiasm {

std::vector<StructureLevel> deepest_structure(const std::vector<const PassageElement*>& elements,
                                              bool reuse_elements) {
    // (passage position, element id) of every occurrence, in passage order.
    std::vector<std::pair<std::int32_t, std::int32_t>> occurrences;
    for (std::size_t e = 0; e < elements.size(); ++e) {
        for (const std::int32_t p : elements[e]->positions) {
            occurrences.emplace_back(p, static_cast<std::int32_t>(e + 1));
        }
    }
    // Sorting by position merges the elements: A at 3 and 40 with B at 12 and 25 gives the ids 1,
    // 2, 2, 1.
    std::sort(occurrences.begin(), occurrences.end());
    const int element_count = static_cast<int>(elements.size());
    const int s = static_cast<int>(occurrences.size());
    assert(element_count >= 1 && element_count <= max_elements && s <= max_occurrences);

    LabelSequence x;
    for (int i = 1; i <= s; ++i) {
        x.label[i] = occurrences[static_cast<std::size_t>(i - 1)].second;
    }
    // Some 40 KiB: on the heap, as every search's table is.
    const auto table = std::make_unique<RemainingCountTable>();
    fill_count_table(x, s, element_count, *table);
    // Each level takes two occurrences, so with reuse 9 occurrences allow at most 4 levels;
    // without reuse an element serves one level at most.
    const int q = reuse_elements ? s / 2 : element_count;
    LevelPositions positions;
    positions.entry[2 * q + 1] = s + 1;
    ElementFlags flags;
    StructureWitness witness;
    const int depth = deepest_level(x, *table, element_count, q, reuse_elements, positions, flags,
                                    nullptr, nullptr, &witness);
    assert(depth == witness.depth);

    std::vector<StructureLevel> structure;
    for (int l = 1; l <= depth; ++l) {
        // The witness counts occurrences from 1: for A and B as above, left 1 and right 4 are
        // passage positions 3 and 40.
        const auto left = static_cast<std::size_t>(witness.left[l] - 1);
        const auto right = static_cast<std::size_t>(witness.right[l] - 1);
        const std::int32_t id = occurrences[left].second;
        structure.push_back(StructureLevel{elements[static_cast<std::size_t>(id - 1)]->label,
                                           occurrences[left].first, occurrences[right].first});
    }
    return structure;
}

}  // namespace chiasm
