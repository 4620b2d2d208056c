// The corpus summary: the rows checked, the expected number of chance
// structures as sums, and the count's upper tails at the rows' L and at
// their intervals' ends, built row by row with progress and a way to stop.
#include <array>
#include <cstdio>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "calculation/double_double.h"
#include "calculation/poisson_binomial.h"
#include "calculation/progress_throttle.h"
#include "chiasm/corpus.h"

namespace chiasm {

namespace {

bool is_probability(double value) { return value >= 0.0 && value <= 1.0; }

std::string shown(double value) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.17g", value);
    return text.data();
}

void check_rows(const std::vector<CorpusRow>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CorpusRow& row = rows[i];
        if (!is_probability(row.L) || !is_probability(row.L_interval.low) ||
            !is_probability(row.L_interval.high) || row.L_interval.low > row.L ||
            row.L > row.L_interval.high) {
            throw std::invalid_argument(
                "corpus row " + std::to_string(i + 1) + " of " + std::to_string(rows.size()) +
                " has L " + shown(row.L) + " in [" + shown(row.L_interval.low) + ", " +
                shown(row.L_interval.high) + "], not 0 <= low <= L <= high <= 1");
        }
    }
}

// A sum of nonnegative doubles in double-double: its error stays far below
// the double it is rounded to.
template <typename Value>
double sum(const std::vector<CorpusRow>& rows, Value value) {
    DoubleDouble total{};
    for (const CorpusRow& row : rows) {
        total = add_same_sign(total, DoubleDouble{value(row), 0.0});
    }
    return total.hi;
}

// Whether every row's interval end equals its L: the tail is then the same
// and is built once.
bool ends_are_L(const std::vector<CorpusRow>& rows, double Interval::*end) {
    for (const CorpusRow& row : rows) {
        if (row.L_interval.*end != row.L) {
            return false;
        }
    }
    return true;
}

}  // namespace

CorpusSummary summarize_corpus(const std::vector<CorpusRow>& rows,
                               const ProgressCallback& progress) {
    check_rows(rows);
    CorpusSummary summary;
    try {
        ProgressThrottle throttle(progress, rows.size());
        if (!throttle.begin()) {
            summary.status = Status::cancelled;
            return summary;
        }
        CountDistribution at_L;
        std::optional<CountDistribution> at_low;
        std::optional<CountDistribution> at_high;
        if (!ends_are_L(rows, &Interval::low)) {
            at_low.emplace();
        }
        if (!ends_are_L(rows, &Interval::high)) {
            at_high.emplace();
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            at_L.add_trial(rows[i].L);
            if (at_low) {
                at_low->add_trial(rows[i].L_interval.low);
            }
            if (at_high) {
                at_high->add_trial(rows[i].L_interval.high);
            }
            if (!throttle.advanced(i + 1, rows.size())) {
                summary.status = Status::cancelled;
                return summary;
            }
        }
        summary.expected = sum(rows, [](const CorpusRow& row) { return row.L; });
        summary.expected_interval = {
            sum(rows, [](const CorpusRow& row) { return row.L_interval.low; }),
            sum(rows, [](const CorpusRow& row) { return row.L_interval.high; })};
        summary.at_least = at_L.upper_tails();
        const std::vector<double> low = at_low ? at_low->upper_tails() : summary.at_least;
        const std::vector<double> high = at_high ? at_high->upper_tails() : summary.at_least;
        summary.at_least_interval.resize(summary.at_least.size());
        for (std::size_t k = 0; k < summary.at_least.size(); ++k) {
            summary.at_least_interval[k] = {low[k], high[k]};
        }
        throttle.end();
    } catch (const std::bad_alloc&) {
        summary = CorpusSummary{};
        summary.status = Status::out_of_memory;
    }
    return summary;
}

}  // namespace chiasm
