// The page's row check (see chiasm_row.h): every fault of a row as
// "WHERE: column: what is wrong", with the limit it breaks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "web/chiasm_row.h"

namespace chiasm::batch {

struct CheckSettings {
    std::uint64_t exact_limit = 0;  // most arrangements an exact row may count
    double exact_rate = 1.0;        // arrangements per second, for the refusal's estimate
};

// Checks one row's fields, appending its errors (each prefixed with
// `where` and ": ") to `errors`; returns true and fills `row` when it has
// none.
bool check_row(const RowFields& fields, std::string_view where, std::int64_t line,
               const CheckSettings& settings, ChiasmRow& row, std::vector<std::string>& errors);

// The text without its leading and trailing blanks (spaces and tabs).
std::string_view trim_blanks(std::string_view text);

}  // namespace chiasm::batch
