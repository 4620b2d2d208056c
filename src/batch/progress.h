// The progress line on standard error: rows done of all, how far the rows
// being computed are, the rate and the time left, rewritten in place, all
// from the counts each row's calculation tells (rearrangements drawn,
// arrangements counted, a closed form's one unit). Safe to call from
// several threads.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace chiasm::batch {

class Progress {
public:
    // `work`: the units of all rows together.
    Progress(bool shown, std::size_t rows, double work, int fd = 2);

    bool shown() const { return shown_; }

    // A row being computed has `total` units, of which it has done
    // `advanced` more since it last told.
    void row_begins(double total);
    void row_advanced(double advanced);
    // A row starts its work again with `total` units, having told `told`
    // of `was` (auto's exact count given up for the estimate).
    void row_restarts(double told, double was, double total);
    // A row is done: it had told `told` of its `total` units.
    void row_done(double told, double total);
    // Clears the line and keeps it clear until resume(), so that lines
    // written meanwhile to the same terminal stand alone.
    void pause();
    // Draws the line again at once.
    void resume();
    // Clears the line for good.
    void finish();

    // What the line says, for tests: rows done, the share of the rows being
    // computed, rate, time left.
    static std::string line(std::size_t done, std::size_t rows, double share, double rate,
                            double seconds_left);

private:
    void show(bool force);
    void draw(bool force);
    void clear();

    bool shown_;
    std::size_t rows_;
    double work_;
    int fd_;
    std::mutex mutex_;
    std::size_t done_ = 0;
    double done_work_ = 0.0;      // of the rows done
    double current_done_ = 0.0;   // of the rows being computed
    double current_total_ = 0.0;  // their units
    bool paused_ = false;
    std::size_t last_width_ = 0;  // of the line on the screen; 0: none there
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_shown_{};
};

}  // namespace chiasm::batch
