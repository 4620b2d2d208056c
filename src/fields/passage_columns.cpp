#include "fields/passage_columns.h"

namespace chiasm::fields {

namespace {

constexpr PassageField api_field(PassageColumn column) {
    return column == PassageColumn::passage ? PassageField::text : PassageField::chiastic_labels;
}

bool separates_labels(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',';
}

}  // namespace

std::string_view passage_column_name(PassageColumn column) {
    return passage_field_name(api_field(column));
}

std::optional<PassageColumn> passage_column_named(std::string_view name) {
    for (const PassageColumn column : passage_columns) {
        if (passage_column_name(column) == name) {
            return column;
        }
    }
    return std::nullopt;
}

std::vector<std::string> split_labels(std::string_view text) {
    std::vector<std::string> labels;
    std::size_t at = 0;
    while (at < text.size()) {
        if (separates_labels(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !separates_labels(text[end])) {
            ++end;
        }
        labels.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return labels;
}

std::string_view structure_from(const PassageSummary& summary) {
    return summary.named ? "labels" : "passage";
}

std::string dropped_text(const PassageSummary& summary) {
    std::string text;
    for (const std::string& label : summary.dropped) {
        if (!text.empty()) {
            text.push_back(' ');
        }
        text += label;
    }
    return text;
}

}  // namespace chiasm::fields
