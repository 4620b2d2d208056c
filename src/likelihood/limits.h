// The limits of one chiasm and the tables sized by them.
#pragma once

#include <array>
#include <cstdint>

namespace chiasm {

inline constexpr int max_elements = 50;
inline constexpr int max_occurrences = 200;
inline constexpr int max_levels = max_occurrences / 2;

// Every table counts from 1 (slot 0 unused) except the rows of the
// RemainingCountTable, which start at c = 0.
using Appearances = std::array<std::int32_t, max_elements + 1>;

struct LabelSequence {
    std::array<std::int32_t, max_occurrences + 1> label{};  // positions 1..s
};

}  // namespace chiasm
