/*
 * Keeps one status line up to date from work counts told by several threads. Calls about rows
 * change shared totals under `mutex_` and then ask for a redraw, which is skipped while paused or
 * too soon after the last one. Each row in flight adds to one common pair of totals, and
 * `row_done` moves its work to the finished sum. What a caller passes as `told` must therefore
 * equal what it has advanced since the row's last start.
 */
#include "batch/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "console/descriptor_output.h"

namespace chiasm::batch {

namespace {

// Ten redraws a second are enough to see it move and cost nothing.
constexpr auto redraw_interval = std::chrono::milliseconds(100);

// The unit is chosen before rounding: 1234567 gives "1.2 M/s", while 999.7 stays in the last
// branch and gives "1000 /s".
std::string rate_text(double rate) {
    char text[32];
    if (rate >= 1e9) {
        std::snprintf(text, sizeof text, "%.1f G/s", rate / 1e9);
    } else if (rate >= 1e6) {
        std::snprintf(text, sizeof text, "%.1f M/s", rate / 1e6);
    } else if (rate >= 1e3) {
        std::snprintf(text, sizeof text, "%.1f k/s", rate / 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.0f /s", rate);
    }
    return text;
}

// A negative time means unknown, as `draw` passes before any work is done. Longer times stop at
// 359999 seconds, 99:59:59, so the width holds; 3661 gives 01:01:01.
std::string duration_text(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        return "--:--:--";
    }
    const long long whole = std::llround(std::min(seconds, 359999.0));
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                  whole % 60);
    return text;
}

}  // namespace

Progress::Progress(bool shown, std::size_t rows, double work, int fd)
    : shown_(shown), rows_(rows), work_(work), fd_(fd) {}

std::string Progress::line(std::size_t done, std::size_t rows, double share, double rate,
                           double seconds_left) {
    char head[96];
    // Rounded down, so that 99.9% shows as 99% and 100% appears only when the work is complete.
    std::snprintf(head, sizeof head, "rows %zu/%zu  row %3.0f%%  ", done, rows,
                  std::floor(std::clamp(share, 0.0, 1.0) * 100.0));
    std::string out = head;
    out += rate_text(rate);
    out += "  left ";
    out += duration_text(seconds_left);
    return out;
}

void Progress::row_begins(double total) {
    if (!shown_) {
        return;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    current_total_ += total;
    show(false);
}

void Progress::row_advanced(double advanced) {
    if (!shown_) {
        return;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    current_done_ += advanced;
    show(false);
}

void Progress::row_restarts(double told, double was, double total) {
    if (!shown_) {
        return;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    // Takes back what the abandoned try had told and swaps its total: after 300 of 1000 units, a
    // restart with 5000 lowers the done sum by 300 and raises the total by 4000.
    current_done_ -= told;
    current_total_ += total - was;
    show(false);
}

void Progress::row_done(double told, double total) {
    if (!shown_) {
        return;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    ++done_;
    // The full total is credited even if the row told less, so finished rows add up to `work_`;
    // only the told part leaves the in-flight sum.
    done_work_ += total;
    current_done_ -= told;
    current_total_ -= total;
    if (current_total_ <= 0.0) {
        current_done_ = current_total_ = 0.0;  // none in flight: no rounding left over
    }
    show(false);
}

void Progress::pause() {
    const std::lock_guard<std::mutex> lock(mutex_);
    paused_ = true;
    clear();
}

void Progress::resume() {
    const std::lock_guard<std::mutex> lock(mutex_);
    paused_ = false;
    // Forced, since a pause shorter than the redraw interval would otherwise leave the line blank.
    show(true);
}

void Progress::finish() {
    const std::lock_guard<std::mutex> lock(mutex_);
    paused_ = true;
    clear();
}

void Progress::clear() {
    if (shown_ && last_width_ > 0) {
        // Blanks over the line, in one piece that needs no memory: the
        // line is far shorter than the buffer.
        char blank[256];
        // Two bytes are kept for the carriage returns: a line of 40 takes 42 bytes, and the cursor
        // ends at the left edge.
        const std::size_t width = std::min(last_width_, sizeof blank - 2);
        std::memset(blank, ' ', width + 2);
        blank[0] = '\r';
        blank[width + 1] = '\r';
        static_cast<void>(write_piece(fd_, std::string_view(blank, width + 2)));
        last_width_ = 0;
    }
}

// The caller must hold `mutex_`, which is not taken here because it cannot be locked twice by one
// thread.
void Progress::show(bool force) {
    if (!shown_ || paused_) {
        return;
    }
    // The line is drawn from the calculations' progress callbacks: without
    // memory for its text it is only not drawn, and nothing stops.
    try {
        draw(force);
    } catch (const std::bad_alloc&) {
        return;
    }
}

void Progress::draw(bool force) {
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - last_shown_ < redraw_interval) {
        return;
    }
    last_shown_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double done = done_work_ + current_done_;
    // The average since construction, not the current speed. With 250 of 1000 units done in 5
    // seconds it is 50 a second, leaving 15 seconds.
    const double rate = seconds > 0 ? done / seconds : 0.0;
    const double left = rate > 0 ? (work_ - done) / rate : -1.0;
    const double share = current_total_ > 0 ? current_done_ / current_total_ : 0.0;
    std::string text = "\r";
    text += line(done_, rows_, share, rate, left);
    // The leading carriage return takes no column. A line of 46 after one of 50 gets 4 blanks,
    // which are not counted in the width kept for next time.
    const std::size_t width = text.size() - 1;
    if (width < last_width_) {
        text.append(last_width_ - width, ' ');  // cover the longer line before
    }
    last_width_ = width;
    // A failed write to standard error has nowhere to be reported.
    static_cast<void>(write_piece(fd_, text));
}

}  // namespace chiasm::batch
