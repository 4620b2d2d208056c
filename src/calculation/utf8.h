// UTF-8 as labels carry it: validity, and a form safe for a terminal. In
// the calculation library, whose passages are UTF-8 too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace chiasm::text {

// The offset of the first byte that does not begin or continue a well-formed
// UTF-8 sequence (no overlong forms, no surrogates, at most U+10FFFF), or
// text.size() when all are well formed.
std::size_t first_invalid_utf8(std::string_view text);

// The code point of the well-formed sequence at `at` into `code`, and the
// sequence's length; 0, and `code` untouched, where none starts there.
std::size_t code_point_at(std::string_view text, std::size_t at, char32_t& code);

// The text with every control character (C0, DEL, C1) shown as \xNN or
// \u{NNNN}, every byte of no well-formed UTF-8 character as \xNN, and
// backslashes doubled, so that nothing in a label, a field or a file name
// can move the cursor or change a terminal's state.
std::string escape_controls(std::string_view text);

// An excerpt of the text for a message, in single quotes: at most 40
// bytes, cut before a character rather than inside one (and then marked
// "..."), escaped as escape_controls has it.
std::string quoted_excerpt(std::string_view text);

}  // namespace chiasm::text
