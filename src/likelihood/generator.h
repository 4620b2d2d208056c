// The uniform generator: a multiplicative congruential step (multiplier
// 16807, modulus 2^31 - 1), its output order shuffled through a table of 32
// words. next_uniform is the reference, taken step for step; the fast step
// and the advance give the same values and states and are tested against it.
// The dialogue's own stream: other programs choose a seed through
// chiasm/calculation.h.
#pragma once

#include <array>
#include <cstdint>

namespace chiasm {

inline constexpr std::int32_t generator_multiplier = 16807;
inline constexpr std::int32_t generator_modulus = 2147483647;  // 2^31 - 1

struct UniformGenerator {
    std::int32_t seed_word = -1;
    std::array<std::int32_t, 33> shuffle_table{};  // slots 1..32
    std::int32_t output_word = 0;                  // 0: not yet initialised
};

// The reference: a single-precision value in [2^-31, 1 - 2^-23], one
// congruential step by Schrage's method per call after the warm-up of the
// first call.
float next_uniform(UniformGenerator& generator);

// The same value and state change as next_uniform, one step faster.
float fast_next_uniform(UniformGenerator& generator);

// Advances the generator as `draws` calls of next_uniform would.
void advance_uniform(UniformGenerator& generator, std::uint64_t draws);

// Takes the warm-up that the first draw would take, where it has not been
// taken: the stream then goes on exactly as it would have.
void start_uniform(UniformGenerator& generator);

// Whether every word of a started generator lies where its steps keep it
// (1..2^31-2), so that a state handed in from elsewhere can be drawn from:
// the output word picks a slot of the table.
bool started_state(const UniformGenerator& generator);

// x a mod (2^31 - 1) for x, a in 1..2^31-2 by the Mersenne reduction: the
// high bits of the product fold onto the low ones, once.
inline std::uint32_t multiply_mod(std::uint32_t x, std::uint32_t a) {
    constexpr auto modulus = static_cast<std::uint32_t>(generator_modulus);
    const std::uint64_t product = std::uint64_t{x} * a;
    std::uint64_t r = (product & modulus) + (product >> 31);
    if (r >= modulus) {
        r -= modulus;
    }
    return static_cast<std::uint32_t>(r);
}

// One congruential step, 16807 x mod (2^31 - 1): the same value as
// Schrage's steps, in fewer operations.
inline std::int32_t fast_congruential_step(std::int32_t x) {
    return static_cast<std::int32_t>(multiply_mod(
        static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(generator_multiplier)));
}

}  // namespace chiasm
