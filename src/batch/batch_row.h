// One row of a checked table as it is computed, and what came of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chiasm/calculation.h"
#include "fields/passage_columns.h"
#include "fields/row_values.h"

namespace chiasm::batch {

struct BatchRow {
    std::int64_t line = 0;  // in its source, for messages
    std::string label;
    Request request;  // checked: it has no fault, unless the row failed
    // Described by a passage: what it adds to the output.
    std::optional<fields::PassageSummary> passage;
    // The cells of the columns the program does not know, passed through.
    std::vector<std::string> extra;
    // A row set apart (with --keep-going): its faults, and its cells as
    // given; it is not computed.
    std::optional<std::string> failure;
    fields::RowCells cells;
};

struct RowOutcome {
    Answer answer;  // its status says whether it was computed
    double seconds = 0.0;
};

}  // namespace chiasm::batch
