// A WorkProgress that sums up what it is told, so that tests can check the
// order a computation tells its counts in, and that can ask to stop.
#pragma once

#include <cstdint>
#include <limits>

#include "likelihood/work_progress.h"

namespace chiasm::testing {

class RecordingProgress final : public WorkProgress {
public:
    // Answers no from call number `stop_at` on (1 for the first), and from
    // the first count of at least `stop_from_done`; 0: never.
    explicit RecordingProgress(std::uint64_t stop_at = 0, std::uint64_t stop_from_done = 0)
        : stop_at_(stop_at), stop_from_done_(stop_from_done) {}

    bool advanced(std::uint64_t done, std::uint64_t total) override {
        if (calls == 0) {
            first_done = done;
            this->total = total;
        }
        in_order = in_order && done >= last_done && done <= total && total == this->total;
        last_done = done;
        ends += done == total ? 1 : 0;
        ++calls;
        const bool stop = (stop_at_ != 0 && calls >= stop_at_) ||
                          (stop_from_done_ != 0 && done >= stop_from_done_);
        answered_no += stop ? 1 : 0;
        return !stop;
    }

    // A whole run of `r` told as promised: first 0, never falling, always
    // of r, and r once, last.
    bool told_whole(std::uint64_t r) const {
        return calls > 0 && first_done == 0 && in_order && total == r && last_done == r &&
               ends == 1;
    }

    std::uint64_t calls = 0;
    std::uint64_t first_done = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t last_done = 0;
    std::uint64_t total = 0;
    std::uint64_t ends = 0;  // calls with done == total
    bool in_order = true;    // done never fell nor passed the total, which never changed
    std::uint64_t answered_no = 0;

private:
    std::uint64_t stop_at_;
    std::uint64_t stop_from_done_;
};

}  // namespace chiasm::testing
