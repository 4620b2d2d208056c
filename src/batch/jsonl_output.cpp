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

}  // namespace

std::string jsonl_row(const BatchRow& row, const RowOutcome& outcome, bool timing,
                      bool escape_labels) {
    using fields::ValueKind;
    std::string out = "{";
    bool first = true;
    for (const fields::RowValue& value : output_values(row, outcome, timing)) {
        if (!first) {
            out.push_back(',');
        }
        first = false;
        out += nlohmann::json(value.name).dump();
        out.push_back(':');
        switch (value.kind) {
        case ValueKind::empty:
            out += "null";
            break;
        case ValueKind::text:
            // Labels are checked to be UTF-8 before anything is computed.
            out += escape_labels ? escape_remaining_controls(nlohmann::json(value.text).dump())
                                 : nlohmann::json(value.text).dump();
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
        }
    }
    return out + "}\n";
}

}  // namespace chiasm::batch
