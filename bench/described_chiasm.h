// The chiasms the benchmarks time, given by their counts and built as the
// dialogue builds them, and the hardest descriptions found.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "likelihood/likelihood.h"

namespace chiasm::bench {

// The slowest descriptions a search over 20,000 found: 24 chiastic elements
// near 8 and one to three others. The reference takes about a minute per
// rearrangement there.
inline const std::vector<int> hard24_chiastic = {5, 5, 5, 6, 7, 7, 8, 8,  8,  8,  8,  8,
                                                 8, 8, 8, 8, 8, 9, 9, 10, 10, 11, 11, 12};
inline const std::vector<int> hard24_nonchiastic = {5};
inline const std::vector<int> hard24b_chiastic = {4, 5, 5, 7, 7, 8, 8, 8, 8, 8, 8,  8,
                                                  8, 8, 8, 8, 8, 8, 8, 8, 9, 9, 10, 12};
inline const std::vector<int> hard24b_nonchiastic = {3, 3, 5};

// The chiasm of these counts with d duplicate levels; a description outside
// the limits ends the benchmark with status 2.
inline Chiasm described_chiasm(const char* name, const std::vector<int>& chiastic,
                               const std::vector<int>& nonchiastic, int duplicates) {
    Appearances appearances{};
    int elements = 0;
    for (const auto* group : {&chiastic, &nonchiastic}) {
        for (int count : *group) {
            appearances[static_cast<std::size_t>(++elements)] = count;
        }
    }
    const auto n = static_cast<std::int32_t>(chiastic.size());
    Chiasm chiasm;
    if (!build_chiasm(n, elements - n, appearances, chiasm) ||
        !duplicate_levels_fit(chiasm, duplicates)) {
        std::fprintf(stderr, "%s: not a chiasm within the limits\n", name);
        std::exit(2);
    }
    set_duplicate_levels(chiasm, duplicates);
    return chiasm;
}

}  // namespace chiasm::bench
