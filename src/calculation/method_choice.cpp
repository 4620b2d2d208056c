/*
 * Turns methods into names and back through one table, and settles which method a request runs.
 */
#include "calculation/method_choice.h"

#include <array>
#include <utility>

namespace chiasm {

namespace {

constexpr std::array<std::pair<Method, std::string_view>, 4> names = {{
    {Method::automatic, "auto"},
    {Method::estimate, "estimate"},
    {Method::exact, "exact"},
    {Method::closed, "closed"},
}};

}  // namespace

std::string_view method_name(Method method) {
    for (const auto& [m, name] : names) {
        if (m == method) {
            return name;
        }
    }
    return "auto";
}

std::optional<Method> method_named(std::string_view name) {
    for (const auto& [m, known] : names) {
        if (known == name) {
            return m;
        }
    }
    // Matching is exact, so "Auto" gives no method rather than automatic.
    return std::nullopt;
}

Method resolve_method(Method requested, bool simple, bool exact_allowed) {
    // An explicit method stands even where exact_allowed is false.
    if (requested != Method::automatic) {
        return requested;
    }
    // Tested before exact_allowed, so the closed form wins where both would do.
    if (simple) {
        return Method::closed;
    }
    return exact_allowed ? Method::exact : Method::estimate;
}

}  // namespace chiasm
