// The appearances of a list of elements, as a field gives them: integers
// separated by blanks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace chiasm::fields
