#include "fields/integer_text.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <limits>
#include <system_error>

#include "fields/utf8.h"

namespace chiasm::fields {

namespace {

// The fixed spaces read as blanks, in UTF-8.
constexpr std::array<std::string_view, 3> fixed_spaces = {"\u00A0", "\u2007", "\u202F"};

bool plain_blank(char c) { return c == ' ' || c == '\t'; }

// Spaces other than U+0020 and characters that show nothing: a message
// names them rather than showing what looks like a plain space, or nothing.
bool unseen(char32_t c) {
    return c == 0x00A0 || c == 0x00AD || c == 0x1680 || (c >= 0x2000 && c <= 0x200F) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x2060 || c == 0x3000 ||
           c == 0xFEFF;
}

}  // namespace

std::size_t leading_blank(std::string_view text) {
    if (!text.empty() && plain_blank(text.front())) {
        return 1;
    }
    for (const std::string_view space : fixed_spaces) {
        if (text.substr(0, space.size()) == space) {
            return space.size();
        }
    }
    return 0;
}

std::size_t trailing_blank(std::string_view text) {
    if (!text.empty() && plain_blank(text.back())) {
        return 1;
    }
    for (const std::string_view space : fixed_spaces) {
        if (text.size() >= space.size() && text.substr(text.size() - space.size()) == space) {
            return space.size();
        }
    }
    return 0;
}

std::string_view trim_blanks(std::string_view text) {
    while (const std::size_t blank = leading_blank(text)) {
        text.remove_prefix(blank);
    }
    while (const std::size_t blank = trailing_blank(text)) {
        text.remove_suffix(blank);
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

std::string shown_text(std::string_view text) {
    // Backslashes come doubled out of the excerpt, so a \u{...} added here
    // cannot be mistaken for one that was typed.
    const std::string quoted = quoted_excerpt(text);
    std::string out;
    out.reserve(quoted.size());
    for (std::size_t at = 0; at < quoted.size();) {
        char32_t code = 0;
        const std::size_t length = code_point_at(quoted, at, code);
        if (length > 0 && unseen(code)) {
            std::array<char, 16> name{};
            std::snprintf(name.data(), name.size(), "\\u{%04X}", static_cast<unsigned>(code));
            out += name.data();
            at += length;
        } else {
            out.push_back(quoted[at]);
            ++at;
        }
    }
    return out;
}

std::string integer_fault(std::string_view text, IntegerText status) {
    const std::string shown = shown_text(trim_blanks(text));
    if (status == IntegerText::out_of_range) {
        using Limits = std::numeric_limits<std::int64_t>;
        return shown + " is out of range (a 64-bit integer, " + std::to_string(Limits::min()) +
               " to " + std::to_string(Limits::max()) + ")";
    }
    return shown + " is not an integer (an optional sign and digits)";
}

}  // namespace chiasm::fields
