// The shortest decimal form of a double that reads back as the same value,
// as std::to_chars writes it, from printf and strtod alone: for standard
// libraries that lack the floating-point std::to_chars (that of the
// WebAssembly build among them).
#pragma once

#include <string>

namespace chiasm::fields {

// The fewest significant digits that read back as `value`, written in
// fixed or scientific notation, whichever is shorter (fixed on a tie):
// the bytes std::to_chars(first, last, value) gives.
std::string shortest_decimal(double value);

// The same bytes, from std::to_chars where the standard library has it.
std::string shortest(double value);

}  // namespace chiasm::fields
