#include "calculation/progress_throttle.h"

#include <exception>

namespace chiasm {

namespace {

// Often enough beside progress_interval that a call is never much late,
// rarely enough that a report costs a decrement and a test.
constexpr std::chrono::microseconds clock_interval{500};
constexpr std::uint64_t largest_stride = std::uint64_t{1} << 24;

}  // namespace

ProgressThrottle::ProgressThrottle(const ProgressCallback& callback, std::uint64_t total)
    : callback_(callback), total_(total) {}

bool ProgressThrottle::tell(std::uint64_t done) {
    told_any_ = true;
    last_told_ = done;
    bool go_on = true;
    if (callback_) {
        try {
            go_on = callback_(done, total_);
        } catch (...) {
            // The callback's own fault, whatever it threw: the work stops,
            // and nothing is thrown through the engine.
            go_on = false;
        }
    }
    // Timed from the callback's return, not its call: a callback that is
    // slow or preempted must still see the interval between its calls.
    told_at_ = Clock::now();
    read_at_ = told_at_;
    if (!go_on) {
        stop_asked_ = true;
    }
    return go_on;
}

bool ProgressThrottle::begin() { return tell(0); }

bool ProgressThrottle::advanced(std::uint64_t done, std::uint64_t /*total*/) {
    if (stop_asked_) {
        return false;
    }
    if (--until_clock_ > 0) {
        return true;
    }
    const Clock::time_point now = Clock::now();
    const Clock::duration since_read = now - read_at_;
    read_at_ = now;
    if (since_read < clock_interval / 2 && stride_ < largest_stride) {
        stride_ *= 2;
    } else if (since_read > clock_interval * 2 && stride_ > 1) {
        stride_ /= 2;
    }
    until_clock_ = stride_;
    if (now - told_at_ < progress_interval || (told_any_ && done == last_told_)) {
        return true;
    }
    return tell(done);
}

void ProgressThrottle::end() {
    if (!told_any_ || last_told_ != total_) {
        tell(total_);
    }
}

}  // namespace chiasm
