/*
 * Builds JSON text by appending to one string. Each value, key and opening bracket goes through
 * before_value, which works out from first_ and the last character written whether a comma is due,
 * so callers write none themselves. Nesting is not checked: callers pair each begin with its end
 * and write a key before each member's value.
 */
#include "web/json_writer.h"

#include <cmath>
#include <cstdio>

#include "fields/shortest_decimal.h"

namespace chiasm::web {

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", byte);
            out += escape;
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

void JsonWriter::before_value() {
    // Only key leaves a colon last, since a string value ends in its quote, so a value after its
    // key gets no comma. Writing key a, 1, key b gives {"a":1,"b": where the comma comes from the
    // second key.
    if (!first_ && text_.back() != ':') {
        text_.push_back(',');
    }
    first_ = false;
}

void JsonWriter::begin_object() {
    before_value();
    text_.push_back('{');
    first_ = true;
}

void JsonWriter::end_object() {
    text_.push_back('}');
    // The closed object is itself a value in whatever encloses it, so what follows there needs a
    // comma, even after an empty object.
    first_ = false;
}

void JsonWriter::begin_array() {
    before_value();
    text_.push_back('[');
    first_ = true;
}

void JsonWriter::end_array() {
    text_.push_back(']');
    first_ = false;
}

void JsonWriter::key(std::string_view name) {
    before_value();
    text_ += json_string(name);
    text_.push_back(':');
}

void JsonWriter::string(std::string_view text) {
    before_value();
    text_ += json_string(text);
}

void JsonWriter::number(double value) {
    before_value();
    // JSON has no notation for infinities or NaN.
    text_ += std::isfinite(value) ? fields::shortest(value) : "null";
}

void JsonWriter::integer(std::int64_t value) {
    before_value();
    text_ += std::to_string(value);
}

void JsonWriter::unsigned_integer(std::uint64_t value) {
    before_value();
    text_ += std::to_string(value);
}

void JsonWriter::unsigned_integers(std::span<const std::uint64_t> values) {
    begin_array();
    for (const std::uint64_t value : values) {
        unsigned_integer(value);
    }
    end_array();
}

void JsonWriter::boolean(bool value) {
    before_value();
    text_ += value ? "true" : "false";
}

void JsonWriter::null() {
    before_value();
    text_ += "null";
}

}  // namespace chiasm::web
