// Strings go through the JSON library, which escapes them; numbers are
// written in their shortest round-trip form, which its own conversion does
// not promise.
#include <nlohmann/json.hpp>

#include "batch/output_format.h"
#include "batch/row_values.h"

namespace chiasm::batch {

std::string jsonl_row(const ChiasmRow& row, const RowResult& result, bool timing) {
    std::string out = "{";
    bool first = true;
    for (const RowValue& value : row_values(row, result, timing)) {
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
            out += nlohmann::json(value.text).dump();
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
