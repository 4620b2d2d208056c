// One random rearrangement of the labels and its table of remaining counts:
// the reference that the fast draw is tested against.
#include <cstdint>

#include "likelihood/rearrangement.h"

namespace chiasm {

void rearrange(const LabelSequence& labels, const Appearances& appearances, int s,
               int element_count, UniformGenerator& generator, LabelSequence& rearrangement,
               RemainingCountTable& table) {
    // The unplaced labels keep the relative order of the label sequence: the
    // j-th of them is drawn and the gap closed. Swapping with the last
    // unplaced label instead would turn the same draws into other
    // rearrangements, and so into other estimates.
    std::int32_t unplaced[max_occurrences + 1];
    for (int p = 1; p <= s; ++p) {
        unplaced[p] = labels.label[p];
    }
    for (int a = s; a >= 1; --a) {
        const float u = next_uniform(generator);
        // Exact in double: a 24-bit value times an integer below 2^8.
        const int j = static_cast<int>(1.0 + static_cast<double>(u) * a);
        rearrangement.label[a] = unplaced[j];
        for (int k = j; k < a; ++k) {
            unplaced[k] = unplaced[k + 1];
        }
    }

    for (int e = 1; e <= element_count; ++e) {
        table.count[0][e] = appearances[e];
    }
    for (int c = 1; c <= s; ++c) {
        for (int e = 1; e <= element_count; ++e) {
            table.count[c][e] = table.count[c - 1][e];
        }
        --table.count[c][rearrangement.label[c]];
    }
}

void fill_count_table(const LabelSequence& x, int s, int element_count,
                      RemainingCountTable& table) {
    for (int e = 1; e <= element_count; ++e) {
        table.count[s][e] = 0;
    }
    for (int c = s; c >= 1; --c) {
        for (int e = 1; e <= element_count; ++e) {
            table.count[c - 1][e] = table.count[c][e] + (x.label[c] == e ? 1 : 0);
        }
    }
}

}  // namespace chiasm
