// How the bit-parallel bounds count bits: with the CPU's instruction where
// it has one, else with the portable routine. A distributed build must run
// on every x86-64, so the instruction is chosen once at run time, not by a
// build flag; both give the same counts. Internal to the likelihood library
// and its tests.
#pragma once

namespace chiasm {

enum class BitCounting {
    portable,     // the compiler's routine, on every CPU
    instruction,  // the CPU's own bit count (popcnt on x86-64)
};

// The fastest way this CPU allows.
BitCounting best_bit_counting();

// The way in use: best_bit_counting() unless a test chose otherwise.
BitCounting bit_counting();

// For tests: counts bits the given way from now on, within what the CPU
// allows. Not to be called while an estimate runs.
void use_bit_counting(BitCounting way);

}  // namespace chiasm

// Marks a function compiled for the bit count instruction; inline functions
// it calls are compiled into it the same way.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define CHIASM_BIT_COUNT_INSTRUCTION __attribute__((target("popcnt")))
#define CHIASM_HAS_BIT_COUNT_INSTRUCTION 1
#else
#define CHIASM_BIT_COUNT_INSTRUCTION
#define CHIASM_HAS_BIT_COUNT_INSTRUCTION 0
#endif
#define CHIASM_ALWAYS_INLINE inline __attribute__((always_inline))
