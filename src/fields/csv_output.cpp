#include "fields/csv_output.h"

#include "fields/utf8.h"

namespace chiasm::fields {

std::string csv_field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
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

std::string csv_row(const std::vector<RowValue>& values, bool escape_text) {
    std::string out;
    bool first = true;
    for (const RowValue& value : values) {
        if (!first) {
            out.push_back(',');
        }
        first = false;
        out += csv_field(escape_text && holds_labels(value.kind) ? escape_controls(value.text)
                                                                 : value.text);
    }
    return out + "\r\n";
}

}  // namespace chiasm::fields
