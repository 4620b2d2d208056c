// Holm's and Benjamini-Hochberg's adjusted p-values: the p sorted once,
// each adjustment a running maximum or minimum over that order, written
// back in the input's order.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <numeric>
#include <stdexcept>
#include <string>

#include "chiasm/corpus.h"

namespace chiasm {

namespace {

// The places of p in ascending order of their values; equal values keep
// their input order, so the result does not depend on the sort.
std::vector<std::size_t> ascending_order(const std::vector<double>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (!(p[i] >= 0.0 && p[i] <= 1.0)) {
            std::array<char, 32> value{};
            std::snprintf(value.data(), value.size(), "%.17g", p[i]);
            throw std::invalid_argument("p-value " + std::to_string(i + 1) + " of " +
                                        std::to_string(p.size()) + " is " + value.data() +
                                        ", not a probability in [0, 1]");
        }
    }
    std::vector<std::size_t> order(p.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&p](std::size_t a, std::size_t b) { return p[a] < p[b]; });
    return order;
}

}  // namespace

std::vector<double> holm_adjusted(const std::vector<double>& p) {
    const std::vector<std::size_t> order = ascending_order(p);
    const auto m = static_cast<double>(p.size());
    std::vector<double> adjusted(p.size());
    // Among equal p the first gets the largest multiplier, and the running
    // maximum carries it to the others.
    double running = 0.0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const double multiplier = m - static_cast<double>(i);  // m - j + 1 for j = i + 1
        running = std::max(running, std::min(1.0, multiplier * p[order[i]]));
        adjusted[order[i]] = running;
    }
    return adjusted;
}

std::vector<double> bh_adjusted(const std::vector<double>& p) {
    const std::vector<std::size_t> order = ascending_order(p);
    const auto m = static_cast<double>(p.size());
    std::vector<double> adjusted(p.size());
    // From the largest p down; among equal p the last gets the smallest
    // m / j, and the running minimum carries it to the others.
    double running = 1.0;
    for (std::size_t i = order.size(); i-- > 0;) {
        const double rank = static_cast<double>(i + 1);
        running = std::min(running, m * p[order[i]] / rank);
        adjusted[order[i]] = running;
    }
    return adjusted;
}

}  // namespace chiasm
