// The caller's progress callback behind the engine's progress: told at the
// start, about every 50 ms while the work goes on, and at the end, however
// often the engine reports; an exception from the callback taken as a
// request to stop.
#pragma once

#include <chrono>
#include <cstdint>

#include "calculation/engine.h"
#include "chiasm/calculation.h"

namespace chiasm {

// The least time between two calls of the callback while the work goes on.
inline constexpr std::chrono::milliseconds progress_interval{50};

class ProgressThrottle final : public EngineProgress {
public:
    // `callback` may be empty; it must outlive the throttle.
    ProgressThrottle(const ProgressCallback& callback, std::uint64_t total);

    // Tells done = 0. False: the callback asked to stop.
    bool begin();
    // The engine's report: cheap on most calls, the callback about every
    // progress_interval. False once the callback has asked to stop.
    bool advanced(std::uint64_t done, std::uint64_t total) override;
    // Tells done = total, unless that was the last thing told.
    void end();

    bool stop_asked() const { return stop_asked_; }

private:
    using Clock = std::chrono::steady_clock;

    bool tell(std::uint64_t done);

    const ProgressCallback& callback_;
    std::uint64_t total_;
    bool stop_asked_ = false;
    bool told_any_ = false;
    std::uint64_t last_told_ = 0;
    Clock::time_point told_at_{};
    // The clock is read on every stride-th report only; the stride follows
    // the rate of reports, so that it is read about every clock_interval.
    std::uint64_t stride_ = 1;
    std::uint64_t until_clock_ = 1;
    Clock::time_point read_at_{};
};

}  // namespace chiasm
