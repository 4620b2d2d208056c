// Checking a table's rows before anything is computed: every fault of every
// row is reported as "SOURCE:LINE: column: what is wrong", with the limit
// it breaks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch/chiasm_row.h"
#include "batch/csv_reader.h"

namespace chiasm::batch {

struct CheckSettings {
    std::uint64_t exact_limit = 0;  // most arrangements an exact row may count
    double exact_rate = 1.0;        // arrangements per second, for the refusal's estimate
};

struct CheckedTable {
    std::vector<ChiasmRow> rows;
    std::vector<std::string> errors;  // each a whole message line, no line end
};

// Checks one row's fields, appending its errors (each prefixed with
// `where` and ": ") to `errors`; returns true and fills `row` when it has
// none.
bool check_row(const RowFields& fields, std::string_view where, std::int64_t line,
               const CheckSettings& settings, ChiasmRow& row, std::vector<std::string>& errors);

// Maps the header to columns, then checks every record; rows of all sources
// go to `table` in input order.
void check_csv(const CsvText& text, std::string_view source, const CheckSettings& settings,
               CheckedTable& table);

}  // namespace chiasm::batch
