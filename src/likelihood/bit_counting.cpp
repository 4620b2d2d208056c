// The run-time choice of the bit count.
#include "likelihood/bit_counting.h"

#include <atomic>

namespace chiasm {

namespace {

BitCounting detect() {
#if CHIASM_HAS_BIT_COUNT_INSTRUCTION
    __builtin_cpu_init();
    if (__builtin_cpu_supports("popcnt")) {
        return BitCounting::instruction;
    }
#endif
    return BitCounting::portable;
}

// Relaxed: the choice changes only in tests, between estimates.
std::atomic<BitCounting>& chosen() {
    static std::atomic<BitCounting> way{best_bit_counting()};
    return way;
}

}  // namespace

BitCounting best_bit_counting() {
    static const BitCounting best = detect();
    return best;
}

BitCounting bit_counting() { return chosen().load(std::memory_order_relaxed); }

void use_bit_counting(BitCounting way) {
    chosen().store(best_bit_counting() == BitCounting::instruction ? way : BitCounting::portable,
                   std::memory_order_relaxed);
}

}  // namespace chiasm
