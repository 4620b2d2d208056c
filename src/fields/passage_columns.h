// The columns of a row described by a passage instead of counts, beside
// the field list's: the passage itself and, optionally, the labels of its
// chiastic elements. Their names are the passage API's own, so that a
// passage's fault is told under the column that holds it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chiasm/passage.h"

namespace chiasm::fields {

enum class PassageColumn { passage, chiastic_labels };
inline constexpr std::size_t passage_column_count = 2;

inline constexpr std::array<PassageColumn, passage_column_count> passage_columns = {
    PassageColumn::passage, PassageColumn::chiastic_labels};

constexpr std::size_t index_of(PassageColumn column) { return static_cast<std::size_t>(column); }

// "passage", "chiastic_labels".
std::string_view passage_column_name(PassageColumn column);

// The column of that name; nothing for any other text.
std::optional<PassageColumn> passage_column_named(std::string_view name);

// A row's passage texts by column; absent where the table has no such column.
using PassageTexts = std::array<std::optional<std::string_view>, passage_column_count>;

// What a passage row adds to the row it computes as: the structure its
// counts stand for and the labels left out.
struct PassageSummary {
    std::vector<StructureLevel> structure;  // outermost first; its size is the depth
    std::vector<std::string> dropped;       // labels that appear once, in passage order
    bool named = false;                     // the chiastic elements named, not found
    // The row's cells as given, echoed so that a result table reads back.
    std::string text;
    std::string labels;
};

// "passage" where the passage's own deepest structure was taken, "labels"
// where the chiastic elements were named.
std::string_view structure_from(const PassageSummary& summary);

// The dropped labels separated by single spaces; no label holds a blank.
std::string dropped_text(const PassageSummary& summary);

}  // namespace chiasm::fields
