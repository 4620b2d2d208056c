#include "calculation/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace chiasm::text {

namespace {

// The length of the well-formed sequence at `at`, or 0.
std::size_t sequence_length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;  // at most U+10FFFF
    } else {
        return 0;
    }
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

}  // namespace

std::size_t first_invalid_utf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = sequence_length(text, at);
        if (length == 0) {
            return at;
        }
        at += length;
    }
    return at;
}

std::size_t code_point_at(std::string_view text, std::size_t at, char32_t& code) {
    const std::size_t length = at < text.size() ? sequence_length(text, at) : 0;
    if (length == 0) {
        return 0;
    }
    // The lead byte's payload bits, then six from each continuation byte.
    constexpr unsigned char lead_mask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t value = static_cast<unsigned char>(text[at]) & lead_mask[length];
    for (std::size_t i = 1; i < length; ++i) {
        value = (value << 6U) | (static_cast<unsigned char>(text[at + i]) & 0x3FU);
    }
    code = value;
    return length;
}

std::string escape_controls(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = sequence_length(text, at);
        char escape[12];
        if (lead < 0x20 || lead == 0x7F || length == 0) {
            // A C0 control, DEL, or a byte of no well-formed character,
            // which a terminal may take for a C1 control (0x9B starts a
            // control sequence on some).
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(lead));
            out += escape;
            ++at;
        } else if (lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) {
            // U+0080..U+009F, the C1 controls: some terminals act on them.
            std::snprintf(escape, sizeof escape, "\\u{%04X}",
                          static_cast<unsigned>(static_cast<unsigned char>(text[at + 1])));
            out += escape;
            at += 2;
        } else {
            if (lead == '\\') {
                out.push_back('\\');
            }
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

std::string quoted_excerpt(std::string_view text) {
    constexpr std::size_t most = 40;
    std::size_t shown = std::min(text.size(), most);
    // text[shown] continuing a character begun before it: cut before that
    // character, which is at most three bytes back.
    for (int back = 0; back < 3 && shown > 0 && shown < text.size() &&
                       (static_cast<unsigned char>(text[shown]) & 0xC0U) == 0x80U;
         ++back) {
        --shown;
    }
    std::string out = "'";
    out += escape_controls(text.substr(0, shown));
    out += text.size() > shown ? "...'" : "'";
    return out;
}

}  // namespace chiasm::text
