#include "fields/integer_text.h"

#include <charconv>
#include <limits>
#include <system_error>

#include "fields/utf8.h"

namespace chiasm::fields {

std::string_view trim_blanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

ReadInteger read_integer(std::string_view raw) {
    const std::string_view text = trim_blanks(raw);
    if (text.empty()) {
        return {};
    }
    std::string_view digits = text;
    if (digits.front() == '+') {
        digits.remove_prefix(1);  // from_chars takes only '-'
    }
    // After a '+' no '-' may follow: "+-5" is no integer.
    if (digits.empty() || (text.front() == '+' && digits.front() == '-')) {
        return {IntegerText::not_integer, 0};
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    const bool whole = end == digits.data() + digits.size();
    // Out of range only where every byte is a digit: digits followed by
    // anything else are no integer at all.
    if (whole && error == std::errc::result_out_of_range) {
        return {IntegerText::out_of_range, 0};
    }
    if (!whole || error != std::errc()) {
        return {IntegerText::not_integer, 0};
    }
    return {IntegerText::read, value};
}

std::string integer_fault(std::string_view text, IntegerText status) {
    const std::string shown = quoted_excerpt(trim_blanks(text));
    if (status == IntegerText::out_of_range) {
        using Limits = std::numeric_limits<std::int64_t>;
        return shown + " is out of range (a 64-bit integer, " + std::to_string(Limits::min()) +
               " to " + std::to_string(Limits::max()) + ")";
    }
    return shown + " is not an integer (an optional sign and digits)";
}

}  // namespace chiasm::fields
