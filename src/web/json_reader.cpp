// A reader of the one JSON shape the page sends besides fields, strict and
// small: whitespace, an object, quoted names without escapes, and integers
// (an optional minus and digits, no leading zeros) alone or in arrays.
#include "web/json_reader.h"

#include <limits>

namespace chiasm::web {

namespace {

// Reads left to right and never steps back. A refused take passes over whitespace only, so another
// character can be tried at the same place, but a refused name or integer may stop partway, so the
// caller has to give up the whole text. It holds a view, so the text must outlive it.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    void skip_space() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }
    // Takes `c` after any whitespace where it stands there.
    bool take(char c) {
        skip_space();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool at_end() {
        skip_space();
        return at_ == text_.size();
    }

    // A name: printable ASCII but the quote and the backslash.
    std::optional<std::string> name() {
        if (!take('"')) {
            return std::nullopt;
        }
        // Whitespace is no longer skipped from here, so spaces between the quotes belong to the
        // name.
        const std::size_t from = at_;
        while (at_ < text_.size() && text_[at_] != '"') {
            const char c = text_[at_];
            // Where char is signed, bytes from 0x80 up are negative and fall to the first test;
            // where it is unsigned, the second catches them.
            if (c < 0x20 || c > 0x7E || c == '\\') {
                return std::nullopt;
            }
            ++at_;
        }
        if (at_ == text_.size()) {
            return std::nullopt;
        }
        ++at_;
        // at_ is now past the closing quote, hence the 1 taken off: for "r" at the start of the
        // text, from is 1, at_ is 3 and the length is 1.
        return std::string(text_.substr(from, at_ - 1 - from));
    }

    std::optional<std::int64_t> integer() {
        skip_space();
        const bool negative = at_ < text_.size() && text_[at_] == '-';
        if (negative) {
            ++at_;
        }
        const std::size_t from = at_;
        // Gathered as a negative number, whose range holds the most
        // negative 64-bit integer.
        std::int64_t value = 0;
        constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
            const int digit = text_[at_] - '0';
            // The division rounds toward zero, which gives the smallest value that can still take
            // this digit. At -922337203685477580 a digit 8 passes and reaches the lowest integer
            // exactly; for a 9 the bound is -922337203685477579, so it is refused before the
            // multiplication could overflow.
            if (value < (lowest + digit) / 10) {
                return std::nullopt;
            }
            value = value * 10 - digit;
            ++at_;
        }
        const std::size_t digits = at_ - from;
        // A lone 0 passes, 007 does not, and neither does a minus with no digit right after it.
        if (digits == 0 || (digits > 1 && text_[from] == '0')) {
            return std::nullopt;
        }
        if (negative) {
            return value;
        }
        // 9223372036854775808 without a minus gathers to the lowest integer, whose negation does
        // not fit in 64 bits.
        if (value == lowest) {
            return std::nullopt;
        }
        return -value;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<JsonMessage> JsonMessage::read(std::string_view text) {
    Cursor cursor(text);
    JsonMessage message;
    // Counted over the whole message, not for each array.
    std::size_t values = 0;
    if (!cursor.take('{')) {
        return std::nullopt;
    }
    if (!cursor.take('}')) {
        // A comma leads back to cursor.name, so one just before the closing brace is refused.
        do {
            std::optional<std::string> name = cursor.name();
            if (!name || !cursor.take(':') || message.find(*name) != nullptr ||
                message.members_.size() == max_message_members) {
                return std::nullopt;
            }
            Member member{std::move(*name), false, {}};
            if (cursor.take('[')) {
                member.array = true;
                if (!cursor.take(']')) {
                    do {
                        const std::optional<std::int64_t> value = cursor.integer();
                        if (!value || ++values > max_message_values) {
                            return std::nullopt;
                        }
                        member.values.push_back(*value);
                    } while (cursor.take(','));
                    if (!cursor.take(']')) {
                        return std::nullopt;
                    }
                }
            } else {
                const std::optional<std::int64_t> value = cursor.integer();
                if (!value || ++values > max_message_values) {
                    return std::nullopt;
                }
                member.values.push_back(*value);
            }
            message.members_.push_back(std::move(member));
        } while (cursor.take(','));
        if (!cursor.take('}')) {
            return std::nullopt;
        }
    }
    // Anything but whitespace after the closing brace refuses the message.
    if (!cursor.at_end()) {
        return std::nullopt;
    }
    return message;
}

const JsonMessage::Member* JsonMessage::find(std::string_view name) const {
    for (const Member& member : members_) {
        if (member.name == name) {
            return &member;
        }
    }
    return nullptr;
}

std::optional<std::int64_t> JsonMessage::integer(std::string_view name) const {
    const Member* member = find(name);
    if (member == nullptr || member->array) {
        return std::nullopt;
    }
    // read gives a member that is no array exactly one value, so front has one to return.
    return member->values.front();
}

std::optional<std::vector<std::int64_t>> JsonMessage::integers(std::string_view name) const {
    const Member* member = find(name);
    if (member == nullptr || !member->array) {
        return std::nullopt;
    }
    return member->values;
}

}  // namespace chiasm::web
