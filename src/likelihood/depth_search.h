// The reference search for the deepest mirrored structure, step for step.
// The fast decision (fast_decision.h) is tested against it.
#pragma once

#include <array>
#include <cstdint>

#include "likelihood/limits.h"
#include "likelihood/rearrangement.h"

namespace chiasm {

// Entries 1..2q+1: left positions of levels 1..q, their right positions
// mirrored behind them, and the sentinel s + 1 at 2q + 1.
struct LevelPositions {
    std::array<std::int32_t, 2 * max_levels + 2> entry{};
};

struct ElementFlags {
    std::array<bool, max_elements + 1> in_use{};
};

// Asked now and then during a search whether to go on: a search of one
// rearrangement may take minutes.
class SearchCheck {
public:
    virtual bool go_on() = 0;

protected:
    ~SearchCheck() = default;
};

// A structure the search found: the left and right positions of levels
// 1..depth, outermost first (left[0] and right[0] unused).
struct StructureWitness {
    int depth = 0;
    std::array<std::int32_t, max_levels + 1> left{};
    std::array<std::int32_t, max_levels + 1> right{};
};

// Steps between two questions: well under a millisecond of searching.
inline constexpr std::int64_t search_check_steps = std::int64_t{1} << 14;

// The depth of the deepest mirrored structure that the branch-and-bound
// search finds, in 1..search_depth. `positions.entry[2q+1]` must hold s + 1.
// When `steps` is given it receives the number of search steps taken. When
// `check` is given it is asked every search_check_steps steps, and a no
// ends the search with 0. When `witness` is given it receives, each time the
// depth found grows, the structure that reached it: in the end the first
// structure found at the depth returned (after a stop, what was found by
// then).
int deepest_level(const LabelSequence& rearrangement, const RemainingCountTable& table,
                  int element_count, int search_depth, bool reuse_elements,
                  LevelPositions& positions, ElementFlags& element_in_use,
                  std::int64_t* steps = nullptr, SearchCheck* check = nullptr,
                  StructureWitness* witness = nullptr);

}  // namespace chiasm
