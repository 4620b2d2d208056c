// Which answers the counts alone settle.
#include "likelihood/settled_answer.h"

namespace chiasm {

SettledAnswer settled_answer(const Chiasm& chiasm) {
    // Every element occurs at least twice, so any rearrangement holds a pair:
    // one level is always there.
    if (chiasm.target_levels <= 1) {
        return SettledAnswer::always;
    }
    // Each level takes two occurrences of its element that no other level
    // takes, so no rearrangement holds more levels than the counts' pairs.
    if (chiasm.target_levels > chiasm.pair_capacity) {
        return SettledAnswer::never;
    }
    // One element: every rearrangement is the same run of one label, in
    // which the search nests pair inside pair down to the middle, s div 2
    // levels, the search depth, which no target exceeds.
    if (chiasm.elements == 1) {
        return SettledAnswer::always;
    }
    return SettledAnswer::depends;
}

}  // namespace chiasm
