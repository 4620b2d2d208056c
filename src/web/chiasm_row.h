// The page's row: one chiasm checked against the limits of the dialogue and
// ready to compute. The page keeps this row check and computation, which
// chiasm-batch used before it computed through the calculation API, until
// it moves onto src/fields and the API itself.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "likelihood/chiasm.h"

namespace chiasm::batch {

enum class Method { estimate, exact, closed };

std::string_view method_name(Method method);

// The columns a table may have, in the order the output repeats them.
enum class Column { label, chiastic, nonchiastic, r, d, N, M, method };
inline constexpr std::size_t column_count = 8;
inline constexpr std::array<std::string_view, column_count> column_names = {
    "label", "chiastic", "nonchiastic", "r", "d", "N", "M", "method"};

// The raw text of one row, column by column; absent where the table has no
// such column.
using RowFields = std::array<std::optional<std::string>, column_count>;

struct ChiasmRow {
    std::int64_t line = 0;
    std::string label;
    std::vector<std::int32_t> chiastic;  // the counts as given
    std::vector<std::int32_t> nonchiastic;
    std::int32_t r = 0;  // 0: none given
    std::int32_t d = 0;
    bool has_p = false;  // N and M given
    std::int32_t N = 0;
    std::int32_t M = 0;
    Method method = Method::estimate;
    Chiasm chiasm;                   // built, with its duplicate levels set
    std::uint64_t arrangements = 0;  // method exact: distinct arrangements to count
};

}  // namespace chiasm::batch
