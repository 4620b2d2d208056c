// The number of successes among independent trials of unequal chances (the
// Poisson-binomial distribution), built one trial at a time, and its upper
// tails summed as tails.
#pragma once

#include <cstddef>
#include <vector>

#include "calculation/double_double.h"

namespace chiasm {

// The values are held in double-double scaled by 2^probability_scale, and
// a count whose probability falls below 2^-negligible_probability is
// dropped from the band: each drop takes less than that much mass from the
// later values, and at most trials + 1 counts are ever dropped, so even
// 2^32 trials change no tail by 2^-1100, far below half the smallest
// double (2^-1075). Scaled, every value held lies within
// [2^-540, 2^600], where Dekker's product is exact.
inline constexpr int probability_scale = 600;
inline constexpr int negligible_probability = 1140;

class CountDistribution {
public:
    // No trials yet: a count of 0 for certain.
    CountDistribution();

    // One more trial, a success with probability L in [0, 1] (unchecked).
    void add_trial(double L);

    std::size_t trials() const { return trials_; }
    // The counts held, first_count() up to first_count() + band_size() - 1:
    // every other count is less likely than 2^-negligible_probability.
    std::size_t first_count() const { return first_; }
    std::size_t band_size() const { return band_.size(); }

    // Prob(count >= k) for k = 0 .. trials(): 1 at k = 0, exactly 0 above
    // the band, each summed from the top of the band down.
    std::vector<double> upper_tails() const;

private:
    std::vector<DoubleDouble> band_;  // Prob(count = first_ + j), scaled
    std::size_t first_ = 0;
    std::size_t trials_ = 0;
};

}  // namespace chiasm
