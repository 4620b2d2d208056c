// Strings go through the JSON library, which escapes them; numbers are
// written in their shortest round-trip form, which its own conversion does
// not promise.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "batch/output_format.h"

namespace chiasm::batch {

namespace {

// A dumped JSON string with DEL and the C1 controls (U+0080..U+009F) as
// \u escapes; it stays the same string to a JSON reader.
std::string escape_remaining_controls(const std::string& dumped) {
    std::string out;
    for (std::size_t at = 0; at < dumped.size(); ++at) {
        const auto c = static_cast<unsigned char>(dumped[at]);
        unsigned code = 0x100;  // none
        if (c == 0x7F) {
            code = c;
        } else if (c == 0xC2 && at + 1 < dumped.size() &&
                   static_cast<unsigned char>(dumped[at + 1]) < 0xA0) {
            code = static_cast<unsigned char>(dumped[++at]);
        }
        if (code == 0x100) {
            out.push_back(dumped[at]);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", code);
            out += escape;
        }
    }
    return out;
}

// A string as JSON, escaped for a terminal where asked. Labels are checked
// to be UTF-8 before anything is computed; a cell passed through, or one
// of a row set apart, may hold any bytes, and JSON only UTF-8: a byte of
// no character is U+FFFD there (CSV keeps it).
std::string json_string(const std::string& text, bool escape_labels) {
    const std::string dumped =
        nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return escape_labels ? escape_remaining_controls(dumped) : dumped;
}

// [{"label":"A","left":1,"right":7},...], or null for a row without one.
std::string json_levels(const std::vector<StructureLevel>& levels, bool escape_labels) {
    if (levels.empty()) {
        return "null";
    }
    std::string out = "[";
    for (const StructureLevel& level : levels) {
        if (out.size() > 1) {
            out.push_back(',');
        }
        out += R"({"label":)" + json_string(level.label, escape_labels) + R"(,"left":)" +
               std::to_string(level.left) + R"(,"right":)" + std::to_string(level.right) + "}";
    }
    return out + "]";
}

// The labels separated by single spaces, as an array of strings.
std::string json_labels(const std::string& joined, bool escape_labels) {
    std::string out = "[";
    std::size_t at = 0;
    while (at < joined.size()) {
        std::size_t end = joined.find(' ', at);
        if (end == std::string::npos) {
            end = joined.size();
        }
        if (out.size() > 1) {
            out.push_back(',');
        }
        out += json_string(joined.substr(at, end - at), escape_labels);
        at = end + 1;
    }
    return out + "]";
}

}  // namespace

RowPieces jsonl_row(const BatchRow& row, const RowOutcome& outcome,
                    const OutputSettings& settings) {
    using fields::ValueKind;
    const bool escape_labels = settings.escape_labels;
    std::string out = "{";
    bool first = true;
    const auto key = [&](std::string_view name) {
        if (!first) {
            out.push_back(',');
        }
        first = false;
        // A column passed through may be named anything.
        out += json_string(std::string(name), escape_labels);
        out.push_back(':');
    };
    for (const fields::RowValue& value : output_values(row, outcome, settings)) {
        key(value.name);
        switch (value.kind) {
        case ValueKind::empty:
            out += "null";
            break;
        case ValueKind::text:
            out += json_string(value.text, escape_labels);
            break;
        case ValueKind::number:
            out += value.text;
            break;
        case ValueKind::numbers: {
            out.push_back('[');
            for (const char c : value.text) {
                out.push_back(c == ' ' ? ',' : c);
            }
            out.push_back(']');
            break;
        }
        case ValueKind::labels:
            out += json_labels(value.text, escape_labels);
            break;
        case ValueKind::structure:
            out += value.levels.empty() ? "null" : json_string(value.text, escape_labels);
            key(jsonl_structure_levels);
            out += json_levels(value.levels, escape_labels);
            break;
        }
    }
    return RowPieces{std::move(out), "}\n"};
}

}  // namespace chiasm::batch
