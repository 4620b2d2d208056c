// The page's fields as the engine takes them: the shared field list's
// texts in its order, which the engine also hands to the page's scripts so
// that they list no field of their own, and the settings the page fixes
// for every request.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chiasm/calculation.h"
#include "fields/field_list.h"
#include "fields/row_request.h"

namespace chiasm::web {

// An exact count here runs on the page's one engine thread, bounded by the
// API's time budgets (a minute for exact, 3 s for auto) rather than by its
// arrangements: no cap but 2^128. A browser counts about 1.5 M
// arrangements a second without pruning where the native program counts
// 3 M (make web-bench), the rate a refusal's time would quote.
inline constexpr std::uint64_t page_exact_limit = 0;
inline constexpr double page_exact_rate = 1.5e6;

// What the page sets of every request: one engine thread (the worker), the
// page's exact limit (none), fixed, and its rate, the dialogue's seed and a 95%
// confidence.
Request page_settings(std::uint64_t exact_limit = page_exact_limit);

struct PageFields {
    // By the field list's order; the page leaves r empty unless the method
    // is estimate, and d empty unless duplicate levels are offered.
    std::array<std::string, fields::row_field_count> texts;
    bool depth_distribution = false;  // fill H of an estimate
};

// The fields of that many texts in the field list's order; nothing where
// the count is not the list's or a text is missing.
std::optional<PageFields> page_fields(const char* const* texts, int count);

// The fields by name, the others empty: a name outside the list is a
// programming error, refused with std::invalid_argument.
PageFields page_fields(const std::vector<std::pair<std::string_view, std::string>>& named_texts);

// The fields read and checked as chiasm-batch reads a row, with `settings`
// for what the page does not ask. Throws std::bad_alloc, as check does.
fields::CheckedRow check_page(const PageFields& fields, const Request& settings);

// The field list as the page's scripts take it: {"fields":["label",...],
// "columns":[{"name":"label","note":"..."},...]}, with the columns of a
// calculation's CSV row and what each holds, which the page explains.
std::string fields_json();

}  // namespace chiasm::web
