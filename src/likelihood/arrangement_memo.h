// The decisions of one estimate's rearrangements kept by their labels, for
// descriptions with so few distinct arrangements that the draws repeat them
// over and over (2 2 3 / 2 has 7,560): a repeat is looked up instead of
// searched. Only what the label sequence decides is kept, so the counts are
// those of deciding every draw. Internal to the likelihood library.
#pragma once

#include <cstdint>

namespace chiasm {

struct ArrangementMemo {
    // 2^14 entries, 128 KiB: at most half of them are ever filled, so that
    // an open-addressed probe ends soon.
    static constexpr int bits = 14;
    static constexpr std::uint64_t most_arrangements = std::uint64_t{1} << (bits - 1);
    // A key packs the labels, label_bits each, into the low 56 bits; the
    // decision plus one stands above them. 0: an empty entry.
    static constexpr int key_bits = 56;

    int label_bits = 0;  // 0: no memo for this estimate
    std::uint64_t entry[std::uint64_t{1} << bits];
};

// Readies the memo for an estimate of a description whose label sequence
// has s labels of these counts (elements 1..elements): on only where its
// distinct arrangements fit and a key holds its labels.
void start_arrangement_memo(ArrangementMemo& memo, int s, int elements,
                            const std::int32_t* appearances);

// The key of labels[1..s] under a started memo.
inline std::uint64_t arrangement_key(const ArrangementMemo& memo, const std::uint8_t* labels,
                                     int s) {
    std::uint64_t key = 0;
    for (int p = s; p >= 1; --p) {
        key = key << memo.label_bits | labels[p];
    }
    return key;
}

// The decision kept for a key, or -1.
inline int recalled_decision(const ArrangementMemo& memo, std::uint64_t key) {
    constexpr std::uint64_t mask = (std::uint64_t{1} << ArrangementMemo::bits) - 1;
    constexpr std::uint64_t key_mask = (std::uint64_t{1} << ArrangementMemo::key_bits) - 1;
    // Fibonacci hashing: the top bits of the key times 2^64 / golden ratio.
    for (std::uint64_t slot = (key * 0x9E3779B97F4A7C15ULL) >> (64 - ArrangementMemo::bits);;
         slot = (slot + 1) & mask) {
        const std::uint64_t entry = memo.entry[slot];
        if (entry == 0) {
            return -1;
        }
        if ((entry & key_mask) == key) {
            return static_cast<int>(entry >> ArrangementMemo::key_bits) - 1;
        }
    }
}

// Keeps the decision (0..254) for a key not yet kept.
inline void remember_decision(ArrangementMemo& memo, std::uint64_t key, int decision) {
    constexpr std::uint64_t mask = (std::uint64_t{1} << ArrangementMemo::bits) - 1;
    std::uint64_t slot = (key * 0x9E3779B97F4A7C15ULL) >> (64 - ArrangementMemo::bits);
    while (memo.entry[slot] != 0) {
        slot = (slot + 1) & mask;
    }
    memo.entry[slot] = key | static_cast<std::uint64_t>(decision + 1) << ArrangementMemo::key_bits;
}

}  // namespace chiasm
