// The progress line on standard error: rows done of all, the current row's
// share of its rearrangements, the rate and the time left, rewritten in
// place. Safe to call from several threads.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace chiasm::batch {

class Progress {
public:
    // `work`: the rearrangements and arrangements of all rows together.
    Progress(bool shown, std::size_t rows, double work, int fd = 2);

    // The current row (one running alone) has done `share` (0..1) of its work.
    void row_share(double share, double row_work);
    // A row is done; it had `row_work` of the work.
    void row_done(double row_work);
    // Clears the line and keeps it clear until resume(), so that lines
    // written meanwhile to the same terminal stand alone.
    void pause();
    // Draws the line again at once.
    void resume();
    // Clears the line for good.
    void finish();

    // What the line says, for tests: rows, share, rate, time left.
    static std::string line(std::size_t done, std::size_t rows, double share, double rate,
                            double seconds_left);

private:
    void show(bool force);
    void clear();

    bool shown_;
    std::size_t rows_;
    double work_;
    int fd_;
    std::mutex mutex_;
    std::size_t done_ = 0;
    double done_work_ = 0.0;
    double share_ = 0.0;
    double current_work_ = 0.0;
    bool paused_ = false;
    std::size_t last_width_ = 0;  // of the line on the screen; 0: none there
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_shown_{};
};

}  // namespace chiasm::batch
