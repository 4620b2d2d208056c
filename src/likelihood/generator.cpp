// The uniform generator: the reference step by Schrage's method in 32-bit
// arithmetic, the fast step by the Mersenne reduction, and the advance over
// many draws at once. All three give the same values and states.
#include "likelihood/generator.h"

#include <array>
#include <cstdint>

namespace chiasm {

namespace {

constexpr std::int32_t multiplier = generator_multiplier;
constexpr std::int32_t modulus = generator_modulus;
constexpr std::int32_t schrage_quotient = 127773;  // modulus div multiplier
constexpr std::int32_t schrage_remainder = 2836;   // modulus mod multiplier
constexpr int table_size = 32;
constexpr int warm_up_steps = 40;  // 8 discarded, 32 fill the table
constexpr std::uint32_t slot_divisor = generator_slot_divisor;

// 16807 x mod (2^31 - 1) for x in 1..2^31-2; neither product can overflow.
std::int32_t congruential_step(std::int32_t x) {
    const std::int32_t k = x / schrage_quotient;
    x = multiplier * (x - k * schrage_quotient) - schrage_remainder * k;
    if (x < 0) {
        x += modulus;
    }
    return x;
}

void initialise(UniformGenerator& g) {
    // -1, 0 and any positive word all start the stream from 1. The negation
    // is taken in 64 bits so that no seed word can overflow it.
    const std::int64_t negated = -static_cast<std::int64_t>(g.seed_word);
    g.seed_word = negated > 1 && negated < modulus ? static_cast<std::int32_t>(negated) : 1;
    for (int j = warm_up_steps; j >= 1; --j) {
        g.seed_word = congruential_step(g.seed_word);
        if (j <= table_size) {
            g.shuffle_table[j] = g.seed_word;
        }
    }
    g.output_word = g.shuffle_table[1];
}

// One shuffled draw; `step` is the congruential step to use.
template <std::int32_t (*step)(std::int32_t)>
inline void shuffle_step(UniformGenerator& g) {
    g.seed_word = step(g.seed_word);
    // The output word is positive, so this is its division by 2^26.
    const std::uint32_t slot = 1 + static_cast<std::uint32_t>(g.output_word) / slot_divisor;
    g.output_word = g.shuffle_table[slot];
    g.shuffle_table[slot] = g.seed_word;
}

// One call of either generator; `step` is the congruential step to use.
template <std::int32_t (*step)(std::int32_t)>
inline float uniform_draw(UniformGenerator& g) {
    if (g.seed_word <= 0 || g.output_word == 0) {
        initialise(g);
    }
    shuffle_step<step>(g);
    return uniform_value(g.output_word);
}

constexpr int lanes = generator_lanes;
constexpr const std::array<std::uint32_t, lanes>& jump_multipliers = generator_jump_multipliers;

}  // namespace

float next_uniform(UniformGenerator& g) { return uniform_draw<congruential_step>(g); }

float fast_next_uniform(UniformGenerator& g) { return uniform_draw<fast_congruential_step>(g); }

void start_uniform(UniformGenerator& g) {
    if (g.seed_word <= 0 || g.output_word == 0) {
        initialise(g);
    }
}

bool started_state(const UniformGenerator& g) {
    const auto in_range = [](std::int32_t word) { return word >= 1 && word < modulus; };
    for (int j = 1; j <= table_size; ++j) {
        if (!in_range(g.shuffle_table[j])) {
            return false;
        }
    }
    return in_range(g.seed_word) && in_range(g.output_word);
}

void advance_uniform(UniformGenerator& g, std::uint64_t draws) {
    if (draws == 0) {
        return;
    }
    if (g.seed_word <= 0 || g.output_word == 0) {
        initialise(g);
    }
    // The one sequential chain left is the table's: each draw's slot comes
    // from the word the draw before took out. A second table holds each
    // word's slot ready, so the chain is one load per draw.
    std::uint32_t table[table_size + 1];
    std::uint32_t slot_of[table_size + 1];
    for (int j = 1; j <= table_size; ++j) {
        table[j] = static_cast<std::uint32_t>(g.shuffle_table[j]);
        slot_of[j] = 1 + table[j] / slot_divisor;
    }
    std::uint32_t seed = static_cast<std::uint32_t>(g.seed_word);
    std::uint32_t output = static_cast<std::uint32_t>(g.output_word);
    std::uint32_t slot = 1 + output / slot_divisor;
    const auto draw = [&](std::uint32_t state) {
        output = table[slot];
        const std::uint32_t next = slot_of[slot];
        table[slot] = state;
        slot_of[slot] = 1 + state / slot_divisor;
        slot = next;
    };
    std::uint64_t left = draws;
    for (; left >= lanes; left -= lanes) {
        std::uint32_t states[lanes];
        for (int k = 0; k < lanes; ++k) {
            states[k] = multiply_mod(seed, jump_multipliers[k]);
        }
        for (int k = 0; k < lanes; ++k) {
            draw(states[k]);
        }
        seed = states[lanes - 1];
    }
    for (; left > 0; --left) {
        seed = multiply_mod(seed, multiplier);
        draw(seed);
    }
    for (int j = 1; j <= table_size; ++j) {
        g.shuffle_table[j] = static_cast<std::int32_t>(table[j]);
    }
    g.seed_word = static_cast<std::int32_t>(seed);
    g.output_word = static_cast<std::int32_t>(output);
}

}  // namespace chiasm
