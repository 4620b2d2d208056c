// An integer as a field gives it: blanks around an optional sign and
// digits, and nothing else. The values a request takes are the API's to
// limit; here only what a 64-bit integer cannot hold is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace chiasm::fields {

// The bytes of the blank that starts (ends) `text`, 0 where none does. A
// blank is a space or a tab, or one of the fixed spaces that a word
// processor or a PDF puts between figures and that a paste brings along:
// U+00A0 (no-break), U+2007 (figure) and U+202F (narrow no-break).
std::size_t leading_blank(std::string_view text);
std::size_t trailing_blank(std::string_view text);

// The text without its leading and trailing blanks.
std::string_view trim_blanks(std::string_view text);

enum class IntegerText {
    empty,         // only blanks: no value given
    read,          // `value` holds it
    not_integer,   // anything but an optional sign and digits
    out_of_range,  // sign and digits, beyond 64 bits
};

struct ReadInteger {
    IntegerText status = IntegerText::empty;
    std::int64_t value = 0;
};

ReadInteger read_integer(std::string_view text);

// The text quoted for a message (quoted_excerpt), with every space but
// the plain one, and every invisible character that a paste may bring
// (zero-width spaces and joiners, the byte order mark, the soft hyphen),
// shown as \u{NNNN}: otherwise '2 2' refused reads as if it were fine.
std::string shown_text(std::string_view text);

// What is wrong with `text`, whose reading gave `status` (not_integer or
// out_of_range): "'ten' is not an integer (an optional sign and digits)".
std::string integer_fault(std::string_view text, IntegerText status);

}  // namespace chiasm::fields
