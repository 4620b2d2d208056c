// A JSON text written piece by piece: how the engine hands its answers to
// the page's script.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace chiasm::web {

// The text as a JSON string, quoted. The text is UTF-8; quotes, backslashes
// and control characters are escaped, other bytes kept.
std::string json_string(std::string_view text);

// One object or array at a time, commas placed between members.
class JsonWriter {
public:
    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    void key(std::string_view name);  // inside an object, before each value
    void string(std::string_view text);
    void number(double value);  // the shortest form that reads back; null where not finite
    void integer(std::int64_t value);
    void unsigned_integer(std::uint64_t value);
    // An array of counts, such as a depth distribution.
    void unsigned_integers(std::span<const std::uint64_t> values);
    void boolean(bool value);
    void null();

    const std::string& text() const { return text_; }

private:
    void before_value();

    std::string text_;
    bool first_ = true;  // no member yet in the innermost object or array
};

}  // namespace chiasm::web
