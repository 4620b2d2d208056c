// UTF-8 as labels carry it: validity, and a form safe for a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace chiasm::batch {

// The offset of the first byte that does not begin or continue a well-formed
// UTF-8 sequence (no overlong forms, no surrogates, at most U+10FFFF), or
// text.size() when all are well formed.
std::size_t first_invalid_utf8(std::string_view text);

// The text with every control character (C0, DEL, C1) shown as \xNN or
// \u{NNNN} and backslashes doubled, so that nothing in a label can move the
// cursor or change a terminal's state. Needs valid UTF-8.
std::string escape_controls(std::string_view text);

// Columns the text takes on a terminal, counting each code point as one.
std::size_t display_width(std::string_view text);

}  // namespace chiasm::batch
