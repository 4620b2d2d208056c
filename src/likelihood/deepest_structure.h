// The structure deepest_level keeps, from the fast searches: the first it
// finds at its depth, without its search for a deeper one, which on some
// sequences takes minutes. Internal to the likelihood library, its tests
// and the passage reader.
#pragma once

#include "likelihood/depth_search.h"
#include "likelihood/limits.h"

namespace chiasm {

// What deepest_level returns on the sequence x (positions 1..s, elements
// 1..element_count with their appearances) with search depth q (n + m
// without reuse, s div 2 with it), and in `witness` what it leaves there:
// the first structure it finds at that depth. Its working storage comes
// from the heap (std::bad_alloc without it).
int first_deepest_structure(const LabelSequence& x, const Appearances& appearances, int s,
                            int element_count, int search_depth, bool reuse_elements,
                            StructureWitness& witness);

}  // namespace chiasm
