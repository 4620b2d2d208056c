// An integer as a field gives it: blanks around an optional sign and
// digits, and nothing else. The values a request takes are the API's to
// limit; here only what a 64-bit integer cannot hold is refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace chiasm::fields {

// The text without its leading and trailing blanks (spaces and tabs).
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

// What is wrong with `text`, whose reading gave `status` (not_integer or
// out_of_range): "'ten' is not an integer (an optional sign and digits)".
std::string integer_fault(std::string_view text, IntegerText status);

}  // namespace chiasm::fields
