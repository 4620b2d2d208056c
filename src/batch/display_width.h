// The columns a text takes on a terminal, by utf8proc's character widths
// and grapheme clusters, and a text cut to a number of columns: what the
// aligned table pads and cuts by. Only chiasm-batch needs this, so only it
// links utf8proc; the dialogue and the page do without.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace chiasm::batch {

// Columns the text takes on a terminal that draws each grapheme cluster as
// one glyph: East Asian wide and fullwidth characters 2, combining marks
// and zero-width characters 0, an emoji sequence or a flag 2. Needs valid
// UTF-8 without control characters (an escaped label); a byte of no
// character counts as one column.
std::size_t display_width(std::string_view text);

// The text cut to at most `columns` columns (at least 1), its last an
// ellipsis where anything was cut. The cut falls between grapheme clusters,
// so a base keeps its marks and a wide character is never halved; where
// the next cluster is too wide for the room left, the text is a column
// short of `columns`.
std::string cut_to_columns(std::string_view text, std::size_t columns);

}  // namespace chiasm::batch
