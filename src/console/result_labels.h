// The labels of the dialogue's result lines, before the number: every
// front end that shows those lines uses these bytes.
#pragma once

#include <string_view>

namespace chiasm {

inline constexpr std::string_view label_reordering = "Reordering likelihood L  =";
inline constexpr std::string_view label_margin = "Margin of error (+ or -) =";
inline constexpr std::string_view label_chiastic = "Chiastic likelihood P    =";

}  // namespace chiasm
