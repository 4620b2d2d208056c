// The exact count's time budget, kept by the calculation: the count itself
// tells only how far it is, and the clock is read here on each of its
// reports (about every 50 ms), so that tests can give a clock of their own.
#pragma once

#include <functional>

#include "calculation/engine.h"
#include "chiasm/calculation.h"

namespace chiasm {

// Seconds from any fixed start, never going back.
using BudgetClock = std::function<double()>;

// A steady clock's seconds: the clock calculate() keeps budgets on.
double steady_seconds();

// The count's progress passed on to `inner` until more than `budget`
// seconds have gone since the watch was made; then a stop, and how far the
// count had come. Exactly `budget` seconds is still within it.
class BudgetWatch final : public EngineProgress {
public:
    BudgetWatch(EngineProgress& inner, double budget, const BudgetClock& clock);

    bool advanced(std::uint64_t done, std::uint64_t total) override;

    // Whether a report came after the budget was spent, and the share
    // settled by then.
    bool passed() const { return passed_; }
    double settled() const { return settled_; }

private:
    EngineProgress& inner_;
    double budget_;
    const BudgetClock& clock_;
    double start_;
    bool passed_ = false;
    double settled_ = 0.0;
};

// calculate(), its budgets kept on `clock`.
Answer calculate_on_clock(const Request& request, const ProgressCallback& progress,
                          const BudgetClock& clock);

}  // namespace chiasm
