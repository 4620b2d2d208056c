/*
 * Maps a passage row's columns to the passage API's names and back, and gives the texts that
 * describe a PassageSummary.
 */
#include "fields/passage_columns.h"

namespace chiasm::fields {

namespace {

// Whatever is not the passage column maps to chiastic_labels, so a column added to the enum needs
// its own case here.
constexpr PassageField api_field(PassageColumn column) {
    return column == PassageColumn::passage ? PassageField::text : PassageField::chiastic_labels;
}

}  // namespace

std::string_view passage_column_name(PassageColumn column) {
    return passage_field_name(api_field(column));
}

std::optional<PassageColumn> passage_column_named(std::string_view name) {
    for (const PassageColumn column : passage_columns) {
        // Compared through passage_column_name, so that both directions agree on the names.
        if (passage_column_name(column) == name) {
            return column;
        }
    }
    return std::nullopt;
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
