// A passage's labels gathered into elements with their positions, and the
// counts' limits applied to those that repeat.
#pragma once

#include <string>
#include <vector>

#include "chiasm/passage.h"

namespace chiasm {

struct PassageElements {
    std::vector<PassageElement> repeated;  // by first appearance
    std::vector<PassageElement> singles;   // the labels that appear once, in passage order
};

// The elements of the labels (primes folded, in passage order); false, with
// faults on the text, where there is no repeated label or the repeated ones
// pass the counts' limits.
bool gather_elements(const std::vector<std::string>& labels, PassageElements& elements,
                     std::vector<PassageFault>& faults);

}  // namespace chiasm
