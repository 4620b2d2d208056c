/*
 * Builds the header and rows of the CSV output as strings, each ended by CR LF. csv_row sends
 * every value through csv_field, which quotes it only where a comma, a quote, a CR or an LF would
 * break the record. Controls are escaped before that, so the need for quotes is judged on the
 * escaped text.
 */
#include "batch/output_format.h"
#include "batch/row_values.h"
#include "batch/utf8.h"

namespace chiasm::batch {

std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string out = "\"";
    for (const char c : text) {
        // a"b comes out as "a""b".
        if (c == '"') {
            out.push_back('"');
        }
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string csv_header(bool timing) {
    std::string out;
    for (const std::string_view name : value_names(timing)) {
        if (!out.empty()) {
            out.push_back(',');
        }
        out += name;
    }
    return out + "\r\n";
}

// CR LF ends each record, as RFC 4180 has it.
std::string csv_row(const ChiasmRow& row, const RowResult& result, bool timing,
                    bool escape_labels) {
    std::string out;
    // A flag rather than out.empty(): after an empty first value out is still empty, and the comma
    // before the second value would be lost.
    bool first = true;
    for (const RowValue& value : row_values(row, result, timing)) {
        if (!first) {
            out.push_back(',');
        }
        first = false;
        out +=
            csv_field(escape_labels && value.kind == ValueKind::text ? escape_controls(value.text)
                                                                     : value.text);
    }
    return out + "\r\n";
}

}  // namespace chiasm::batch
