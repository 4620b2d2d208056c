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

// 2^26 = 1 + (modulus - 1) div 32: an output word's slot of the table is
// 1 + word / this.
inline constexpr std::uint32_t generator_slot_divisor = 67108864;

// The value a draw gives for the output word it takes from the table.
inline float uniform_value(std::int32_t output_word) {
    // One step below the largest single below 1, so that no value reaches 1.
    constexpr float ceiling = 0x1.fffffcp-1f;
    const double x = static_cast<double>(output_word) * 0x1p-31;
    if (x < static_cast<double>(ceiling)) {
        return static_cast<float>(x);
    }
    return ceiling;
}

// 16807^k mod (2^31 - 1) for k = 1..8: eight states ahead are computed side
// by side from one, instead of one after another.
inline constexpr int generator_lanes = 8;
inline constexpr std::array<std::uint32_t, generator_lanes> generator_jump_multipliers = [] {
    std::array<std::uint32_t, generator_lanes> powers{};
    std::uint64_t power = 1;
    for (int k = 0; k < generator_lanes; ++k) {
        power = power * generator_multiplier % generator_modulus;
        powers[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(power);
    }
    return powers;
}();

// A started generator's state in locals, for a run of draws inlined into
// their caller: the table is the generator's own, the words are held here
// until store() puts them back.
class GeneratorRun {
public:
    // The generator must be started (start_uniform).
    explicit GeneratorRun(UniformGenerator& generator)
        : generator_(generator),
          seed_(static_cast<std::uint32_t>(generator.seed_word)),
          output_(generator.output_word) {}

    // The next eight states of the congruential step, side by side.
    void next_states(std::uint32_t* states) {
        for (int k = 0; k < generator_lanes; ++k) {
            states[k] =
                multiply_mod(seed_, generator_jump_multipliers[static_cast<std::size_t>(k)]);
        }
        seed_ = states[generator_lanes - 1];
    }

    // The next state alone.
    std::uint32_t next_state() {
        seed_ = multiply_mod(seed_, static_cast<std::uint32_t>(generator_multiplier));
        return seed_;
    }

    // One draw whose congruential state is `state` (from next_states or
    // next_state, in order): the value fast_next_uniform would give.
    float draw(std::uint32_t state) {
        // The output word is positive, so this is its division by 2^26.
        const std::uint32_t slot = 1 + static_cast<std::uint32_t>(output_) / generator_slot_divisor;
        output_ = generator_.shuffle_table[slot];
        generator_.shuffle_table[slot] = static_cast<std::int32_t>(state);
        return uniform_value(output_);
    }

    void store() const {
        generator_.seed_word = static_cast<std::int32_t>(seed_);
        generator_.output_word = output_;
    }

private:
    UniformGenerator& generator_;
    std::uint32_t seed_;
    std::int32_t output_;
};

}  // namespace chiasm
