// The recurrence over trials: with one more trial of chance L,
// Prob'(c) = Prob(c) (1 - L) + Prob(c - 1) L. Every term is positive, so
// each step adds a few units of 2^-104 of relative error to each value: a
// hundred thousand trials stay within about 1e-25, far inside a double's
// last place. In double alone the same bound would pass 1e-12 after about
// 3000 trials. 1 - L is exact as a double-double.
#include "calculation/poisson_binomial.h"

#include <algorithm>

namespace chiasm {

namespace {

// 2^probability_scale and 2^(probability_scale - negligible_probability),
// written out: they are exact powers of two.
constexpr double certainty = 0x1p600;
constexpr double negligible = 0x1p-540;
constexpr double unscale = 0x1p-600;
static_assert(probability_scale == 600 && negligible_probability == 1140,
              "the constants above follow the scale");

bool is_negligible(const DoubleDouble& value) { return value.hi < negligible; }

// A scaled probability as the double nearest it (one rounding where the
// value is a normal double, two below 2^-1022), at most 1.
double unscaled(const DoubleDouble& value) { return std::min(1.0, value.hi * unscale); }

}  // namespace

CountDistribution::CountDistribution() : band_{DoubleDouble{certainty, 0.0}} {}

void CountDistribution::add_trial(double L) {
    ++trials_;
    if (L <= 0.0) {
        return;
    }
    if (L >= 1.0) {
        ++first_;
        return;
    }
    const DoubleDouble fails = two_sum(1.0, -L);
    const SplitDouble fails_split = split(fails.hi);
    const SplitDouble succeeds_split = split(L);
    // Upward from the lowest count, the mass moved up from the count below
    // carried along, so that the band is updated in place.
    DoubleDouble moved_up{};
    for (DoubleDouble& value : band_) {
        const SplitDouble value_split = split(value.hi);
        const DoubleDouble stays = multiply(value_split, value.lo, fails_split, fails.lo);
        const DoubleDouble rises = multiply(value_split, value.lo, succeeds_split, 0.0);
        value = add_same_sign(stays, moved_up);
        moved_up = rises;
    }
    band_.push_back(moved_up);
    while (is_negligible(band_.back())) {
        band_.pop_back();
    }
    // The band never empties: its values sum to 2^600, far above the cut.
    const auto kept = std::find_if_not(band_.begin(), band_.end(), is_negligible);
    first_ += static_cast<std::size_t>(kept - band_.begin());
    band_.erase(band_.begin(), kept);
}

std::vector<double> CountDistribution::upper_tails() const {
    std::vector<double> tails(trials_ + 1, 0.0);
    // From the top, the smallest values first.
    DoubleDouble sum{};
    for (std::size_t j = band_.size(); j-- > 0;) {
        sum = add_same_sign(sum, band_[j]);
        tails[first_ + j] = unscaled(sum);
    }
    // Below the band only mass under 2^-1100 is missing.
    std::fill(tails.begin(), tails.begin() + static_cast<std::ptrdiff_t>(first_), unscaled(sum));
    tails[0] = 1.0;
    return tails;
}

}  // namespace chiasm
