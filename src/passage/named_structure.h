// Chiastic elements named by their labels: each checked against the
// passage, and the mirrored structure they must form in the order named.
#pragma once

#include <string>
#include <vector>

#include "chiasm/passage.h"
#include "passage/passage_elements.h"

namespace chiasm {

// The named elements among the passage's repeated ones, outermost first,
// and the structure they form in that order (leftmost left and rightmost
// right positions, level by level); false, with faults on chiastic_labels,
// where more are named than a chiasm has elements, a name is not a label
// repeated in the passage, is named twice, or the passage does not hold
// them in that order.
bool named_structure(const std::vector<std::string>& names, const PassageElements& elements,
                     std::vector<const PassageElement*>& chiastic,
                     std::vector<StructureLevel>& structure, std::vector<PassageFault>& faults);

}  // namespace chiasm
