// The deepest mirrored structure among some of a passage's elements, found
// by the estimate's own reference search.
#pragma once

#include <vector>

#include "chiasm/passage.h"

namespace chiasm {

// The structure deepest_level finds on the sequence of these elements'
// occurrences (element ids in the order given, positions in passage
// order), searching as deep as the elements go, or with reuse as deep as
// their occurrences div 2: the first found at its depth, outermost first,
// in passage positions. Needs 1 to max_elements elements of at least two
// positions each and at most max_occurrences positions in all.
std::vector<StructureLevel> deepest_structure(const std::vector<const PassageElement*>& elements,
                                              bool reuse_elements);

}  // namespace chiasm
