// Answers from standard input by the free-format answer grammar: values
// separated by blanks or commas, spread over as many lines as the user
// likes, null values, a slash that ends an answer, repeat counts, and quoted
// strings for one-character answers.
//
// Every store is taken with malloc and checked, never with a throwing
// allocation: when memory runs out there may be none left to throw with,
// and the report must still come out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "console/console.h"

namespace chiasm {

namespace {

constexpr char blank = ' ';
constexpr char line_feed = '\n';
constexpr char carriage_return = '\r';
constexpr char tab = '\t';
constexpr std::size_t tab_width = 8;
constexpr std::size_t chunk_capacity = 65536;
constexpr std::size_t first_line_capacity = 256;

enum class ItemKind { integer, character };

// What scanning for the next value met.
enum class Found { value, null_value, slash };

bool is_quote(char c) { return c == '\'' || c == '"'; }

// The bytes that a line does not take as they stand.
bool is_line_control(char c) { return c == line_feed || c == tab || c == carriage_return; }

// An optional sign, then digits only; the decimal number taken modulo 2^32
// as a signed 32-bit value. A sign alone gives 0. False for any other byte.
bool integer_value(std::string_view text, std::int32_t& value) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        i = 1;
    }
    std::uint32_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return false;
        }
        v = v * 10u + static_cast<std::uint32_t>(c - '0');
    }
    if (negative) {
        v = 0u - v;
    }
    value = static_cast<std::int32_t>(v);
    return true;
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

// ------------------------------------------------------------ the reader

struct AnswerReader::State {
public:
    // A state with its read chunk; no room for either ends the program.
    static State* create(Console& console);
    ~State() {
        std::free(chunk);
        std::free(line);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // The library's own nothrow new may throw and catch inside, which needs
    // memory to throw with; malloc only answers null.
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
        return std::malloc(size);
    }
    static void operator delete(void* storage) noexcept { std::free(storage); }

    void begin_answer();
    void end_answer();
    void integer_item(std::int32_t& target);
    void character_item(char& target);

private:
    explicit State(Console& console) noexcept : console(console), source(console.input()) {}

    Console& console;
    ByteSource& source;
    // Bytes delivered by the source that no line has taken yet. Reading in
    // chunks keeps typed-ahead lines here for the following answers.
    char* chunk = nullptr;
    std::size_t chunk_next = 0;
    std::size_t chunk_end = 0;

    char* line = nullptr;
    std::size_t line_size = 0;
    std::size_t line_capacity = 0;
    std::size_t scan_position = 0;

    // The value of the item: a token in the line, which stays put until the
    // next line is taken, after which the value is never used again; or the
    // first character of a quoted string, the only one ever asked for.
    std::string_view value;
    char quoted_first = blank;
    bool value_is_null = true;
    std::int32_t repeat_left = 0;
    bool separator_pending = false;
    bool answer_ended = false;

    // Every failure leaves the reader here.
    [[noreturn]] void fail(std::string_view message) { console.report_run_failure(message); }

    void take_line();
    void refill_chunk();
    void reserve_line(std::size_t more);
    bool item(ItemKind kind);
    Found find_value(ItemKind kind);
    void skip_blanks_across_lines();
    std::size_t token_stop() const;
    bool take_repeat_count_or_value();
    void read_quoted_string(char quote);
    void after_value();
    bool at_line_end() const { return scan_position == line_size; }
    char next_char() const { return line[scan_position]; }
};

AnswerReader::State* AnswerReader::State::create(Console& console) {
    std::unique_ptr<State> state(new (std::nothrow) State(console));
    if (state == nullptr) {
        console.report_run_failure(message_no_memory);
    }
    state->chunk = static_cast<char*>(std::malloc(chunk_capacity));
    if (state->chunk == nullptr) {
        state->fail(message_no_memory);
    }
    return state.release();
}

// The next line feed ends the line; a source that has nothing more before
// it (end of input or a failed read) ends the program, even when part of a
// line has arrived. The source is read only when no line feed is buffered,
// so an answer never waits for lines it does not need.
void AnswerReader::State::take_line() {
    line_size = 0;
    scan_position = 0;
    for (;;) {
        if (chunk_next == chunk_end) {
            refill_chunk();
        }
        // Bytes up to the next line feed, tab or carriage return go over as
        // they stand, in one copy.
        std::size_t plain_end = chunk_next;
        while (plain_end < chunk_end && !is_line_control(chunk[plain_end])) {
            ++plain_end;
        }
        if (plain_end > chunk_next) {
            const std::size_t size = plain_end - chunk_next;
            reserve_line(size);
            std::memcpy(line + line_size, chunk + chunk_next, size);
            line_size += size;
            chunk_next = plain_end;
        }
        if (chunk_next == chunk_end) {
            continue;
        }
        const char c = chunk[chunk_next++];
        if (c == line_feed) {
            return;
        }
        if (c == tab) {
            const std::size_t blanks = tab_width - line_size % tab_width;
            reserve_line(blanks);
            std::memset(line + line_size, blank, blanks);
            line_size += blanks;
        }
        // A carriage return is dropped.
    }
}

void AnswerReader::State::refill_chunk() {
    const std::ptrdiff_t got = source.read(chunk, chunk_capacity);
    // A source that claims more than it was given counts as failed.
    if (got <= 0 || static_cast<std::size_t>(got) > chunk_capacity) {
        fail(message_end_of_input);
    }
    chunk_next = 0;
    chunk_end = static_cast<std::size_t>(got);
}

// Room for `more` bytes behind the line. The store at least doubles when it
// grows, so that a line of any length is taken in amortised linear time.
void AnswerReader::State::reserve_line(std::size_t more) {
    if (line_capacity - line_size >= more) {
        return;
    }
    std::size_t capacity =
        line_capacity < first_line_capacity ? first_line_capacity : line_capacity;
    while (capacity - line_size < more) {
        if (capacity > SIZE_MAX / 2) {
            fail(message_no_memory);
        }
        capacity *= 2;
    }
    char* const grown = static_cast<char*>(std::realloc(line, capacity));
    if (grown == nullptr) {
        fail(message_no_memory);  // the old store is still ours, and freed with the state
    }
    line = grown;
    line_capacity = capacity;
}

void AnswerReader::State::begin_answer() {
    repeat_left = 0;
    separator_pending = false;
    answer_ended = false;
    take_line();
}

// Whatever is left of the last line is not for the next answer.
void AnswerReader::State::end_answer() {
    line_size = 0;
    scan_position = 0;
    repeat_left = 0;
    separator_pending = false;
}

void AnswerReader::State::integer_item(std::int32_t& target) {
    if (item(ItemKind::integer) && !integer_value(value, target)) {
        fail(message_illegal_numeric);
    }
}

void AnswerReader::State::character_item(char& target) {
    if (item(ItemKind::character)) {
        target = value[0];
    }
}

// One item: true when `value` holds a value for it.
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
    for (;;) {
        while (scan_position < line_size && line[scan_position] == blank) {
            ++scan_position;
        }
        if (!at_line_end()) {
            return;
        }
        take_line();
    }
}

// Where the token at scan_position stops: at its end (a blank, comma, slash
// or the line end) or at an asterisk after its first byte, which ends a
// repeat count. Only the bytes it steps over are looked at, and the caller
// moves past them, so that a line of any length is read in one pass.
std::size_t AnswerReader::State::token_stop() const {
    std::size_t at = scan_position + 1;
    while (at < line_size) {
        const char c = line[at];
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
    const std::string_view token(line + scan_position, stop - scan_position);
    if (stop < line_size && line[stop] == '*') {
        const std::int32_t k = repeat_count(token);
        repeat_left = k >= 2 ? k - 1 : 0;
        scan_position = stop + 1;
        return true;
    }
    value = token;
    value_is_null = false;
    scan_position = stop;
    after_value();
    return false;
}

// Two quotes in a row stand for one; the other kind of quote is ordinary. A
// quote that ends a line closes the string: doubling never reaches across
// the line end. An empty string stands for a blank.
void AnswerReader::State::read_quoted_string(char quote) {
    bool empty = true;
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
        if (empty) {
            quoted_first = c;
            empty = false;
        }
    }
    if (empty) {
        quoted_first = blank;
    }
    value = std::string_view(&quoted_first, 1);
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

AnswerReader::AnswerReader(Console& console) : state_(State::create(console)) {}

AnswerReader::~AnswerReader() { delete state_; }

void AnswerReader::read_integer(std::int32_t& target) { read_integers(&target, 1); }

void AnswerReader::read_integers(std::int32_t* targets, std::int32_t count) {
    state_->begin_answer();
    for (std::int32_t i = 0; i < count; ++i) {
        state_->integer_item(targets[i]);
    }
    state_->end_answer();
}

void AnswerReader::read_character(char& target) {
    state_->begin_answer();
    state_->character_item(target);
    state_->end_answer();
}

void AnswerReader::wait_for_line() {
    state_->begin_answer();
    state_->end_answer();
}

}  // namespace chiasm
