// A value as the page's tables show it: six significant digits, rounded
// from the digits of the console line's 18-character field wherever that
// field holds six, so that a table and the console line beside it never
// disagree; the full value goes in the title and the CSV.
#pragma once

#include <string>

namespace chiasm::web {

inline constexpr int shown_digits = 6;

// "0.341000", "0.00583952", "1.00000", "0"; below 10^-4 as "4.45220e-15"
// (from the value itself where the field has fewer than six significant
// digits left). Not finite: "".
std::string shown_number(double value);

}  // namespace chiasm::web
