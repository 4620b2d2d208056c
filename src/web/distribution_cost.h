// Whether the page starts with the depth distribution on. Filling it
// searches every rearrangement to its full depth, where L alone stops once
// the target is settled; what that costs follows from no fact of the
// counts (in the page, 20 elements of 4 take 16 to 18 times as long as L
// alone, the hardest 24 elements found, deeper still, 2.2 to 2.4 times,
// one element of 200 forty times), so the engine times both on the same
// first rearrangements of the stream before it says.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "chiasm/calculation.h"

namespace chiasm::web {

// The distribution starts off where it costs more than this many times L
// alone. Whole runs in the page took 1.1 (two elements of 2), 1.2 to 1.6
// (the road case), 2.2 to 2.8 (five elements of 3 with three of 2, the
// hardest 24), 4 (ten of 2) and 16 to 43 times as long (20 or 50 of 4,
// one of 200). Each trial fell on the same side of 2 as its whole run
// but for the hardest 24, whose trials gave 1.9 to 3.4.
inline constexpr double distribution_cost_limit = 2.0;

// The trial's rearrangements grow until the run with the distribution
// takes this long, which a browser's clock (0.1 ms steps) measures to a
// few per cent; the whole trial takes about three times as long as the
// last pair of runs.
inline constexpr double probe_seconds = 0.003;
inline constexpr std::int64_t probe_most_rearrangements = std::int64_t{1} << 20;

// The seconds one estimate takes, or nothing where it found no memory.
using EstimateTimer = std::function<std::optional<double>(const Request& estimate)>;

// chiasm::calculate timed by the steady clock.
std::optional<double> timed_estimate(const Request& estimate);

struct ProbeTimes {
    std::int64_t r = 0;              // rearrangements of each run
    double with_distribution = 0.0;  // seconds, the faster of two runs each
    double without = 0.0;
};

// The estimate of `description` (its counts and d, which must be valid)
// on one thread without and with the distribution over the same r
// rearrangements: r doubles from 1 until the run with it takes
// probe_seconds or r reaches probe_most_rearrangements, and the last pair
// is run again. Nothing where a run found no memory.
std::optional<ProbeTimes> probe_distribution_cost(const Request& description,
                                                  const EstimateTimer& timer);

// The time with the distribution over the time without.
double distribution_cost(const ProbeTimes& times);

// On unless the distribution costs more than distribution_cost_limit
// times L alone.
bool distribution_advised(const ProbeTimes& times);

// The last description's trial kept, so that the checks of one
// description as the other fields are typed time it once.
class DistributionAdvisor {
public:
    explicit DistributionAdvisor(EstimateTimer timer = timed_estimate);

    std::optional<ProbeTimes> probe(const Request& description);

private:
    EstimateTimer timer_;
    bool probed_ = false;
    std::vector<std::int64_t> chiastic_;
    std::vector<std::int64_t> nonchiastic_;
    std::int64_t d_ = 0;
    std::optional<ProbeTimes> times_;
};

}  // namespace chiasm::web
