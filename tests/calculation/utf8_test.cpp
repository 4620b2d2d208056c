#include "calculation/utf8.h"

#include <gtest/gtest.h>

namespace chiasm::text {
namespace {

struct Validity {
    std::string text;
    std::size_t first_invalid;
};

const Validity validity[] = {
    {"", 0},
    {"plain", 5},
    {"Gen\xC3\xA8se \xE2\x80\x94 \xF0\x9F\x93\x9C", 16},
    {"a\xFF", 1},             // never a lead byte
    {"a\xC0\xAF", 1},         // overlong
    {"\xE0\x80\xAF", 0},      // overlong, three bytes
    {"x\xED\xA0\x80", 1},     // a surrogate
    {"\xF4\x90\x80\x80", 0},  // above U+10FFFF
    {"ab\xE2\x80", 2},        // cut short
    {"\x80", 0},              // a lone continuation
};

TEST(Utf8, FindsTheFirstInvalidByte) {
    for (const Validity& v : validity) {
        EXPECT_EQ(first_invalid_utf8(v.text), v.first_invalid) << v.text;
    }
}

TEST(Utf8, DecodesTheCodePointOfEachLength) {
    struct Case {
        std::string text;
        std::size_t length;
        char32_t code;
    };
    const Case cases[] = {
        {"a", 1, U'a'},
        {"\xC2\xA0", 2, 0xA0},
        {"\xE2\x80\xAF", 3, 0x202F},
        {"\xF0\x9F\x93\x9C", 4, 0x1F4DC},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
    };
    for (const Case& c : cases) {
        char32_t code = 0;
        EXPECT_EQ(code_point_at(c.text, 0, code), c.length) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
    }
    // Where none starts, nothing is read: ill-formed, cut short, past the end.
    for (const Validity& v : validity) {
        char32_t code = U'?';
        EXPECT_EQ(code_point_at(v.text, v.first_invalid, code), 0U) << v.text;
        EXPECT_EQ(code, U'?') << v.text;
    }
}

TEST(Utf8, EscapesEveryControlCharacterAndNothingElse) {
    EXPECT_EQ(escape_controls("a\tb\r\n\x1B[31m\x7F"), "a\\x09b\\x0D\\x0A\\x1B[31m\\x7F");
    EXPECT_EQ(escape_controls("\xC2\x85\xC2\x9B"
                              "1m"),
              "\\u{0085}\\u{009B}1m");
    EXPECT_EQ(escape_controls("back\\slash"), "back\\\\slash");
    EXPECT_EQ(escape_controls("Gen\xC3\xA8se \xC2\xA0"), "Gen\xC3\xA8se \xC2\xA0");
}

TEST(Utf8, EscapesEveryByteOfNoWellFormedCharacter) {
    EXPECT_EQ(escape_controls("\x9B"
                              "31m"),
              "\\x9B31m");  // a lone 0x9B, a control sequence's start on some terminals
    EXPECT_EQ(escape_controls("a\xFF\xC0\xAF"), "a\\xFF\\xC0\\xAF");
    EXPECT_EQ(escape_controls("cut \xE2\x80"), "cut \\xE2\\x80");
    EXPECT_EQ(escape_controls("\xED\xA0\x80"), "\\xED\\xA0\\x80");  // a surrogate
    EXPECT_EQ(escape_controls("\xE2\x80\x94\xF0\x9F\x93\x9C"), "\xE2\x80\x94\xF0\x9F\x93\x9C");
}

TEST(Utf8, QuotedExcerptEscapedAndCutBeforeACharacter) {
    EXPECT_EQ(quoted_excerpt("\x1B]0;t\x07\xC2\x9B\x9B"), "'\\x1B]0;t\\x07\\u{009B}\\x9B'");
    const std::string digits(38, '1');
    // The 40th byte lies inside the dash: the excerpt ends before it.
    EXPECT_EQ(quoted_excerpt(digits + "\xE2\x80\x94x"), "'" + digits + "...'");
    EXPECT_EQ(quoted_excerpt(std::string(40, 'x')), "'" + std::string(40, 'x') + "'");
    EXPECT_EQ(quoted_excerpt(std::string(41, 'x')), "'" + std::string(40, 'x') + "...'");
    // Bytes that continue nothing are not backed over without end.
    EXPECT_EQ(quoted_excerpt(std::string(50, '\x80')).size(), 2U + 37U * 4U + 3U);
}

}  // namespace
}  // namespace chiasm::text
