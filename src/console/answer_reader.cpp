// Answers from standard input by the free-format answer grammar: values
// separated by blanks or commas, spread over as many lines as the user
// likes, null values, a slash that ends an answer, repeat counts, and quoted
// strings for one-character answers.
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include <unistd.h>

#include "console/console.h"

namespace chiasm {

// ------------------------------------------------------------ byte input

namespace {

constexpr char blank = ' ';
constexpr char line_feed = '\n';
constexpr char carriage_return = '\r';
constexpr char tab = '\t';
constexpr std::size_t tab_width = 8;

class StandardInput final : public ByteSource {
public:
    std::ptrdiff_t read(char* buffer, std::size_t capacity) override {
        for (;;) {
            const ssize_t got = ::read(0, buffer, capacity);
            if (got >= 0 || errno != EINTR) {
                return got;
            }
        }
    }
};

enum class ItemKind { integer, character };

// What scanning for the next value met.
enum class Found { value, null_value, slash };

bool is_quote(char c) { return c == '\'' || c == '"'; }

// An optional sign, then digits only; the decimal number taken modulo 2^32
// as a signed 32-bit value. A sign alone gives 0.
std::int32_t integer_value(std::string_view text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        i = 1;
    }
    std::uint32_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            report_run_failure(message_illegal_numeric);
        }
        v = v * 10u + static_cast<std::uint32_t>(c - '0');
    }
    if (negative) {
        v = 0u - v;
    }
    return static_cast<std::int32_t>(v);
}

// Every byte counts, digit or not, so any text before an asterisk is some
// count; it wraps around like the integer conversion.
std::int32_t repeat_count(std::string_view text) {
    std::uint32_t k = 0;
    for (const char c : text) {
        k = k * 10u + (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) - 48u);
    }
    return static_cast<std::int32_t>(k);
}

}  // namespace

ByteSource& standard_input() {
    static StandardInput input;
    return input;
}

// ------------------------------------------------------------ the reader

struct AnswerReader::State {
    explicit State(ByteSource& source) : source(source) {}

    ByteSource& source;
    // Bytes delivered by the source that no line has taken yet. Reading in
    // chunks keeps typed-ahead lines here for the following answers.
    std::array<char, 65536> chunk{};
    std::size_t chunk_next = 0;
    std::size_t chunk_end = 0;

    std::string current_line;
    std::size_t scan_position = 0;
    std::string current_value;
    bool value_is_null = true;
    std::int32_t repeat_left = 0;
    bool separator_pending = false;
    bool answer_ended = false;

    void begin_answer();
    void end_answer();
    void take_line();
    bool item(ItemKind kind);
    Found find_value(ItemKind kind);
    void skip_blanks_across_lines();
    std::size_t token_stop() const;
    bool take_repeat_count_or_value();
    void read_quoted_string(char quote);
    void after_value();
    bool at_line_end() const { return scan_position == current_line.size(); }
    char next_char() const { return current_line[scan_position]; }
};

// The next line feed ends the line; a source that has nothing more before
// it (end of input or a failed read) ends the program, even when part of a
// line has arrived. The source is read only when no line feed is buffered,
// so an answer never waits for lines it does not need.
void AnswerReader::State::take_line() {
    current_line.clear();
    scan_position = 0;
    for (;;) {
        if (chunk_next == chunk_end) {
            const std::ptrdiff_t got = source.read(chunk.data(), chunk.size());
            // A source that claims more than it was given counts as failed.
            if (got <= 0 || static_cast<std::size_t>(got) > chunk.size()) {
                report_run_failure(message_end_of_input);
            }
            chunk_next = 0;
            chunk_end = static_cast<std::size_t>(got);
        }
        const char c = chunk[chunk_next++];
        if (c == line_feed) {
            return;
        }
        if (c == tab) {
            current_line.append(tab_width - current_line.size() % tab_width, blank);
        } else if (c != carriage_return) {
            current_line.push_back(c);
        }
    }
}

void AnswerReader::State::begin_answer() {
    repeat_left = 0;
    separator_pending = false;
    answer_ended = false;
    take_line();
}

// Whatever is left of the last line is not for the next answer.
void AnswerReader::State::end_answer() {
    current_line.clear();
    scan_position = 0;
    repeat_left = 0;
    separator_pending = false;
}

// One item: true when current_value holds a value for it.
bool AnswerReader::State::item(ItemKind kind) {
    if (answer_ended) {
        return false;
    }
    if (repeat_left > 0) {
        --repeat_left;
        return !value_is_null;
    }
    return find_value(kind) == Found::value;
}

Found AnswerReader::State::find_value(ItemKind kind) {
    for (;;) {
        skip_blanks_across_lines();
        const char ch = next_char();
        if (ch == '/') {
            answer_ended = true;
            return Found::slash;
        }
        if (ch == ',') {
            ++scan_position;
            if (separator_pending) {
                separator_pending = false;
                continue;
            }
            value_is_null = true;
            return Found::null_value;
        }
        separator_pending = false;
        if (kind == ItemKind::character && is_quote(ch)) {
            read_quoted_string(ch);
            return Found::value;
        }
        // After "k*" the value is looked for afresh, past blanks and line
        // ends, and a further count found there replaces k.
        if (!take_repeat_count_or_value()) {
            return Found::value;
        }
    }
}

// Empty and blank lines are passed over: one answer may span many lines.
void AnswerReader::State::skip_blanks_across_lines() {
    while (at_line_end() || next_char() == blank) {
        if (at_line_end()) {
            take_line();
        } else {
            ++scan_position;
        }
    }
}

// Where the token at scan_position stops: at its end (a blank, comma, slash
// or the line end) or at an asterisk after its first byte, which ends a
// repeat count. Only the bytes it steps over are looked at, and the caller
// moves past them, so that a line of any length is read in one pass.
std::size_t AnswerReader::State::token_stop() const {
    std::size_t at = scan_position + 1;
    while (at < current_line.size()) {
        const char c = current_line[at];
        if (c == blank || c == ',' || c == '/' || c == '*') {
            break;
        }
        ++at;
    }
    return at;
}

// A token "k*..." with its asterisk after the first character: sets the
// uses left and steps past the asterisk. Otherwise the token is the value.
bool AnswerReader::State::take_repeat_count_or_value() {
    const std::size_t stop = token_stop();
    const std::string_view token =
        std::string_view(current_line).substr(scan_position, stop - scan_position);
    if (stop < current_line.size() && current_line[stop] == '*') {
        const std::int32_t k = repeat_count(token);
        repeat_left = k >= 2 ? k - 1 : 0;
        scan_position = stop + 1;
        return true;
    }
    current_value.assign(token);
    value_is_null = false;
    scan_position = stop;
    after_value();
    return false;
}

// Two quotes in a row stand for one; the other kind of quote is ordinary. A
// quote that ends a line closes the string: doubling never reaches across
// the line end.
void AnswerReader::State::read_quoted_string(char quote) {
    current_value.clear();
    ++scan_position;
    for (;;) {
        if (at_line_end()) {
            take_line();
            continue;
        }
        const char c = next_char();
        ++scan_position;
        if (c == quote) {
            if (at_line_end() || next_char() != quote) {
                break;
            }
            ++scan_position;
        }
        current_value.push_back(c);
    }
    if (current_value.empty()) {
        current_value.push_back(blank);
    }
    value_is_null = false;
    after_value();
}

// What follows a value on its line: a comma is its separator and is
// stepped over; at the line end the separator may still come on the next
// line; a slash or any other character stays for the next item.
void AnswerReader::State::after_value() {
    while (!at_line_end() && next_char() == blank) {
        ++scan_position;
    }
    if (at_line_end()) {
        separator_pending = true;
    } else if (next_char() == ',') {
        ++scan_position;
    }
}

// ------------------------------------------------------------ operations
// Every operation reports exhausted memory, from the line or value store,
// as a run-time failure rather than letting it escape.

AnswerReader::AnswerReader(ByteSource& source) : state_(nullptr) {
    try {
        state_ = new State(source);
    } catch (const std::bad_alloc&) {
        report_run_failure(message_no_memory);
    }
}

AnswerReader::~AnswerReader() { delete state_; }

void AnswerReader::read_integer(std::int32_t& target) { read_integers(&target, 1); }

void AnswerReader::read_integers(std::int32_t* targets, std::int32_t count) {
    try {
        state_->begin_answer();
        for (std::int32_t i = 0; i < count; ++i) {
            if (state_->item(ItemKind::integer)) {
                targets[i] = integer_value(state_->current_value);
            }
        }
        state_->end_answer();
    } catch (const std::bad_alloc&) {
        report_run_failure(message_no_memory);
    }
}

void AnswerReader::read_character(char& target) {
    try {
        state_->begin_answer();
        if (state_->item(ItemKind::character)) {
            target = state_->current_value[0];
        }
        state_->end_answer();
    } catch (const std::bad_alloc&) {
        report_run_failure(message_no_memory);
    }
}

void AnswerReader::wait_for_line() {
    try {
        state_->begin_answer();
        state_->end_answer();
    } catch (const std::bad_alloc&) {
        report_run_failure(message_no_memory);
    }
}

}  // namespace chiasm
