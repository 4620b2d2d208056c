// The appearances of a list of elements, as a field gives them: integers
// separated by blanks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chiasm/calculation.h"

namespace chiasm::fields {

struct ReadCounts {
    bool readable = true;  // false: `fault` says which count is no integer
    std::string fault;
    // One entry per count given. Only the first max_elements are read: a
    // request with more is refused for their number before any count is
    // looked at, so the rest stand in as copies of 2 and may hold anything.
    std::vector<std::int64_t> counts;
};

ReadCounts read_counts(std::string_view text);

// Integers as a field gives them, separated by single blanks: "2 2 3".
template <class Integers>
std::string joined_integers(const Integers& values) {
    std::string out;
    for (const auto value : values) {
        if (!out.empty()) {
            out.push_back(' ');
        }
        out.append(std::to_string(value));
    }
    return out;
}

// A description's counts, the nonchiastic after a slash: "2 2 3 / 2".
std::string description_text(const Request& request);

}  // namespace chiasm::fields
