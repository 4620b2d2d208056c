// Widths as a terminal that draws whole grapheme clusters shows them: a
// cluster takes the widest of its code points' utf8proc widths (so a base
// with its points and accents takes the base's, a Hangul syllable of
// conjoining jamo 2, an emoji with a skin tone or a ZWJ sequence 2), 2
// where it asks for emoji presentation (U+FE0F) and 2 for a flag, a pair
// of regional indicators.
//
// What a terminal may still show differently: one that adds up each code
// point's width (as wcwidth does) draws a ZWJ family of three as 6
// columns, a skin tone as 2 more, a narrow symbol with U+FE0F as 1 and a
// spacing vowel sign of an Indic script as 1 more; one that lets U+FE0E
// make an emoji narrow draws it as 1; East Asian ambiguous characters (the
// ellipsis, the em dash, Greek and Cyrillic letters) take 2 where a
// terminal is set to draw them wide, as for some CJK locales; a cluster
// its font lacks may fall apart into its code points; and the widths are
// those of utf8proc's Unicode version, so an emoji newer than that may be
// drawn otherwise.
#include "batch/display_width.h"

#include <utf8proc.h>

#include <algorithm>
#include <cassert>

namespace chiasm::batch {

namespace {

constexpr utf8proc_int32_t emoji_presentation = 0xFE0F;

bool regional_indicator(utf8proc_int32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

bool printable_ascii(char c) { return c >= 0x20 && c < 0x7F; }

struct Cluster {
    std::size_t end;  // the offset just past it
    std::size_t columns;
};

// The grapheme cluster that begins at `at` (< text.size()). A byte of no
// character is a cluster of its own, one column wide.
Cluster cluster_at(std::string_view text, std::size_t at) {
    // Printable ASCII before more or the end is a cluster of one column
    // (nothing joins it), the common case kept out of utf8proc's tables.
    if (printable_ascii(text[at]) && (at + 1 == text.size() || printable_ascii(text[at + 1]))) {
        return {at + 1, 1};
    }
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    utf8proc_int32_t state = 0;  // what the break rules carry (emoji and flag sequences)
    utf8proc_int32_t previous = -1;
    Cluster cluster{at, 0};
    while (cluster.end < text.size()) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t length = utf8proc_iterate(
            bytes + cluster.end, static_cast<utf8proc_ssize_t>(text.size() - cluster.end), &c);
        if (length <= 0) {
            return previous < 0 ? Cluster{at + 1, 1} : cluster;
        }
        if (previous >= 0 && utf8proc_grapheme_break_stateful(previous, c, &state)) {
            break;
        }
        const auto width = static_cast<std::size_t>(std::max(0, utf8proc_charwidth(c)));
        cluster.columns = std::max(cluster.columns, width);
        if (c == emoji_presentation || (regional_indicator(c) && regional_indicator(previous))) {
            cluster.columns = 2;
        }
        previous = c;
        cluster.end += static_cast<std::size_t>(length);
    }
    return cluster;
}

}  // namespace

std::size_t display_width(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t at = 0; at < text.size();) {
        const Cluster cluster = cluster_at(text, at);
        width += cluster.columns;
        at = cluster.end;
    }
    return width;
}

std::string cut_to_columns(std::string_view text, std::size_t columns) {
    assert(columns >= 1);
    // U+2026: one column by utf8proc's widths, as the padding counts it.
    constexpr std::string_view ellipsis = "\xE2\x80\xA6";
    std::size_t width = 0;
    std::size_t kept = 0;  // bytes of the clusters within columns - 1, room for the ellipsis
    for (std::size_t at = 0; at < text.size();) {
        const Cluster cluster = cluster_at(text, at);
        width += cluster.columns;
        if (width > columns) {
            return std::string(text.substr(0, kept)) + std::string(ellipsis);
        }
        if (width < columns) {
            kept = cluster.end;
        }
        at = cluster.end;
    }
    return std::string(text);
}

}  // namespace chiasm::batch
