// One row of a checked table as it is computed, and what came of it.
#pragma once

#include <cstdint>
#include <string>

#include <optional>

#include "chiasm/calculation.h"
#include "fields/passage_columns.h"

namespace chiasm::batch {

struct BatchRow {
    std::int64_t line = 0;  // in its source, for messages
    std::string label;
    Request request;  // checked: it has no fault
    // Described by a passage: what it adds to the output.
    std::optional<fields::PassageSummary> passage;
};

struct RowOutcome {
    Answer answer;  // its status says whether it was computed
    double seconds = 0.0;
};

}  // namespace chiasm::batch
