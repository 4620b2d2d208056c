// The appearances of a list of elements, as a field gives them: integers
// separated by blanks or commas, as the dialogue reads them.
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

// "2 2 3", "2,2,3" and "2, 2, 3" are the same; blanks are those of
// trim_blanks. A comma must follow a count: the dialogue's "2,,3" keeps an
// earlier answer, which a field has none of, so it is refused, as is a
// comma before the first count. One after the last count is taken. Past
// max_elements nothing is read (see ReadCounts).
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
