/*
 * Turns the counts an estimate reports into marks under a ruler. Each call works out the marks due
 * so far and writes just those still missing, so a call that skips ahead catches up.
 */
#include "dialogue/progress_display.h"

#include <algorithm>
#include <string_view>

namespace chiasm {

namespace {

constexpr std::string_view progress_header = "Calculating... Type control-C to quit.";
constexpr std::string_view progress_ruler = "|---------|---------|---------|---------|";
constexpr std::string_view progress_mark = "x";

}  // namespace

// Needs r >= 1. With r = 400 the interval is 10 and t = 25 gives 2; with r = 10 it is 0 and t = 3
// gives 40 * 3 / 10 = 12.
std::int64_t marks_before(std::int64_t t, std::int64_t r) {
    const std::int64_t interval = r / marks_per_ruler;
    if (interval > 0) {
        return t / interval;
    }
    return marks_per_ruler * t / r;
}

bool ProgressDisplay::advanced(std::uint64_t done, std::uint64_t total) {
    if (!shown_) {
        output_.write_line(progress_header);
        output_.write_line(progress_ruler);
        shown_ = true;
    }
    // Both at most 2^31 - 1, so that their signed forms and done + 1 fit.
    const auto r = static_cast<std::int64_t>(total);
    // When done equals total there is no next rearrangement, so t is held at r.
    const std::int64_t next = std::min(static_cast<std::int64_t>(done) + 1, r);
    for (const std::int64_t due = marks_before(next, r); written_ < due; ++written_) {
        output_.write_text(progress_mark);
    }
    return true;
}

void ProgressDisplay::finish() { output_.write_line(progress_mark); }

}  // namespace chiasm
