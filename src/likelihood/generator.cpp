// The uniform generator: a multiplicative congruential step (multiplier
// 16807, modulus 2^31 - 1) in 32-bit arithmetic by Schrage's method, its
// output order shuffled through a table of 32 words.
#include <cstdint>

#include "likelihood/fast_search.h"
#include "likelihood/likelihood.h"

namespace chiasm {

namespace {

constexpr std::int32_t multiplier = 16807;
constexpr std::int32_t modulus = 2147483647;
constexpr std::int32_t schrage_quotient = 127773;  // modulus div multiplier
constexpr std::int32_t schrage_remainder = 2836;   // modulus mod multiplier
constexpr int table_size = 32;
constexpr int warm_up_steps = 40;                  // 8 discarded, 32 fill the table
constexpr std::int32_t slot_divisor = 67108864;    // 2^26 = 1 + (modulus - 1) div 32
constexpr double scale = 0x1p-31;
// One step below the largest single below 1, so that no value reaches 1.
constexpr float ceiling = 0x1.fffffcp-1f;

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

float to_uniform(std::int32_t output_word) {
    const double x = static_cast<double>(output_word) * scale;
    if (x < static_cast<double>(ceiling)) {
        return static_cast<float>(x);
    }
    return ceiling;
}

// One shuffled draw; `step` is the congruential step to use.
template <std::int32_t (*step)(std::int32_t)>
inline void shuffle_step(UniformGenerator& g) {
    g.seed_word = step(g.seed_word);
    const std::int32_t slot = 1 + g.output_word / slot_divisor;
    g.output_word = g.shuffle_table[slot];
    g.shuffle_table[slot] = g.seed_word;
}

}  // namespace

float next_uniform(UniformGenerator& g) {
    if (g.seed_word <= 0 || g.output_word == 0) {
        initialise(g);
    }
    shuffle_step<congruential_step>(g);
    return to_uniform(g.output_word);
}

float fast_next_uniform(UniformGenerator& g) {
    if (g.seed_word <= 0 || g.output_word == 0) {
        initialise(g);
    }
    shuffle_step<fast_congruential_step>(g);
    return to_uniform(g.output_word);
}

void advance_uniform(UniformGenerator& g, std::uint64_t draws) {
    if (draws == 0) {
        return;
    }
    if (g.seed_word <= 0 || g.output_word == 0) {
        initialise(g);
    }
    for (std::uint64_t i = 0; i < draws; ++i) {
        shuffle_step<fast_congruential_step>(g);
    }
}

}  // namespace chiasm
