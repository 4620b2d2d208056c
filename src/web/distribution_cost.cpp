#include "web/distribution_cost.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace chiasm::web {

namespace {

// The description alone as a trial estimate of r rearrangements.
Request trial(const Request& description, std::int64_t r, bool distribution) {
    Request estimate;
    estimate.chiastic = description.chiastic;
    estimate.nonchiastic = description.nonchiastic;
    estimate.d = description.d;
    estimate.method = Method::estimate;
    estimate.r = r;
    estimate.threads = 1;  // as the page computes
    estimate.depth_distribution = distribution;
    return estimate;
}

}  // namespace

std::optional<double> timed_estimate(const Request& estimate) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const Answer answer = calculate(estimate);
    const std::chrono::duration<double> seconds = Clock::now() - start;
    if (!answer.ok() || answer.result.status != Status::done) {
        return std::nullopt;
    }
    return seconds.count();
}

std::optional<ProbeTimes> probe_distribution_cost(const Request& description,
                                                  const EstimateTimer& timer) {
    ProbeTimes times;
    const auto run = [&](bool distribution) {
        return timer(trial(description, times.r, distribution));
    };
    // Both runs at every r, so that both paths are as warm when they are
    // timed: a browser compiles a fresh engine's WebAssembly again once
    // it is found hot, and the path run less would seem the slower.
    std::optional<double> without;
    std::optional<double> with;
    for (times.r = 1;; times.r *= 2) {
        without = run(false);
        with = without ? run(true) : std::nullopt;
        if (!with || *with >= probe_seconds || times.r >= probe_most_rearrangements) {
            break;
        }
    }
    // The pair again, and the faster of each: a busy machine may hold up
    // any one run.
    const std::optional<double> without_again = with ? run(false) : std::nullopt;
    const std::optional<double> with_again = without_again ? run(true) : std::nullopt;
    if (!with_again) {
        return std::nullopt;
    }
    times.with_distribution = std::min(*with, *with_again);
    times.without = std::min(*without, *without_again);
    return times;
}

double distribution_cost(const ProbeTimes& times) {
    return times.with_distribution / times.without;
}

bool distribution_advised(const ProbeTimes& times) {
    return times.with_distribution <= distribution_cost_limit * times.without;
}

DistributionAdvisor::DistributionAdvisor(EstimateTimer timer) : timer_(std::move(timer)) {}

std::optional<ProbeTimes> DistributionAdvisor::probe(const Request& description) {
    if (!probed_ || description.chiastic != chiastic_ || description.nonchiastic != nonchiastic_ ||
        description.d != d_) {
        times_ = probe_distribution_cost(description, timer_);
        probed_ = true;
        chiastic_ = description.chiastic;
        nonchiastic_ = description.nonchiastic;
        d_ = description.d;
    }
    return times_;
}

}  // namespace chiasm::web
