/*
 * Stops a long count once its seconds are spent, by reading the clock at each progress report
 * before passing it on, and words the outcome for the user.
 */
#include "calculation/exact_budget.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

namespace chiasm {

double steady_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Both inner and clock are held by reference, so they must outlive the watch.
BudgetWatch::BudgetWatch(EngineProgress& inner, double budget, const BudgetClock& clock)
    : inner_(inner), budget_(budget), clock_(clock), start_(clock()) {}

bool BudgetWatch::advanced(std::uint64_t done, std::uint64_t total) {
    if (clock_() - start_ > budget_) {
        passed_ = true;
        settled_ = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0.0;
        return false;
    }
    // A stop asked for by inner_ leaves passed_ unset, so the caller can tell it from a spent
    // budget.
    return inner_.advanced(done, total);
}

std::string exact_passed_sentence(const ExactPassed& passed) {
    // Whole percents from 1% on, rounded down so that a count not finished
    // never shows 100%; below that two figures.
    const double percent = 100.0 * passed.settled;
    char share[32];
    if (percent >= 1.0) {
        // A share of 0.997 gives 99 here, where the format alone would round to 100.
        std::snprintf(share, sizeof share, "%.0f", std::floor(percent));
    } else {
        std::snprintf(share, sizeof share, "%.2g", percent);
    }
    char budget[32];
    std::snprintf(budget, sizeof budget, "%.6g", passed.budget);
    return std::string("the exact count passed its budget of ") + budget + " s after settling " +
           share + "% of the arrangements";
}

}  // namespace chiasm
