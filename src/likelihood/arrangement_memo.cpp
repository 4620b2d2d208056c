// When the memo of arrangements pays, and its start.
#include "likelihood/arrangement_memo.h"

#include <bit>
#include <cstring>

namespace chiasm {

namespace {

// The distinct arrangements of the counts, s! / (c_1! ... c_n!), or more
// than `most` where there are more. Each step keeps an integer: after i
// labels of element e the value is the arrangements of the elements before
// times C(n, i).
std::uint64_t arrangements_up_to(int elements, const std::int32_t* appearances,
                                 std::uint64_t most) {
    std::uint64_t arrangements = 1;
    std::uint64_t n = 0;
    for (int e = 1; e <= elements; ++e) {
        for (std::uint64_t i = 1; i <= static_cast<std::uint64_t>(appearances[e]); ++i) {
            ++n;
            arrangements = arrangements * n / i;  // at most most * 200: no wrap
            if (arrangements > most) {
                return most + 1;
            }
        }
    }
    return arrangements;
}

}  // namespace

void start_arrangement_memo(ArrangementMemo& memo, int s, int elements,
                            const std::int32_t* appearances) {
    const auto label_bits = static_cast<int>(std::bit_width(static_cast<unsigned>(elements)));
    const bool fits =
        s * label_bits <= ArrangementMemo::key_bits &&
        arrangements_up_to(elements, appearances, ArrangementMemo::most_arrangements) <=
            ArrangementMemo::most_arrangements;
    memo.label_bits = fits ? label_bits : 0;
    if (fits) {
        std::memset(memo.entry, 0, sizeof memo.entry);
    }
}

}  // namespace chiasm
