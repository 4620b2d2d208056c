/*
 * Builds CSV records as strings, from the single field up to the whole row. A text value is first
 * escaped or marked as its CsvText form asks and quoted last, so that quoting covers what is
 * really written. Nothing is kept between calls: the caller puts header and rows together in
 * order.
 */
#include "fields/csv_output.h"

#include "fields/utf8.h"

namespace chiasm::fields {

namespace {

bool formula_start(std::string_view text) {
    return !text.empty() &&
           std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

// Doubles each quote inside, so that a"b becomes "a""b" and only a lone quote ends the field.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') {
            out.push_back('"');
        }
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

}  // namespace

std::string csv_field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    return quoted(text);
}

std::string csv_text_field(std::string_view text, CsvText form) {
    switch (form) {
    case CsvText::escaped:
        return csv_field(escape_controls(text));
    case CsvText::inert:
        // Quoted as well, so that every reader takes the apostrophe as part
        // of the text.
        if (formula_start(text)) {
            std::string marked = "'";
            marked.append(text);
            return quoted(marked);
        }
        return csv_field(text);
    case CsvText::as_given:
        break;
    }
    return csv_field(text);
}

std::string csv_header(const std::vector<std::string_view>& names, bool escape_text) {
    std::string out;
    for (const std::string_view name : names) {
        if (!out.empty()) {
            out.push_back(',');
        }
        out += csv_field(escape_text ? escape_controls(name) : std::string(name));
    }
    return out + "\r\n";
}

std::string csv_row(const std::vector<RowValue>& values, CsvText text) {
    std::string out;
    // A flag, not an empty `out`, tells the first field: an empty first value leaves `out` empty,
    // and without its comma the row would shift one column left.
    bool first = true;
    for (const RowValue& value : values) {
        if (!first) {
            out.push_back(',');
        }
        first = false;
        out += holds_labels(value.kind) ? csv_text_field(value.text, text) : csv_field(value.text);
    }
    return out + "\r\n";
}

}  // namespace chiasm::fields
