// The dialogue's display of an estimate's progress: a header line, a ruler
// of 40 parts, and under it a mark "x" as each 1/40 of the rearrangements
// falls due, the closing mark ending the line. Drawn from the counts the
// estimate tells.
#pragma once

#include <cstdint>

#include "console/text_output.h"
#include "likelihood/work_progress.h"

namespace chiasm {

// The marks across the ruler, the closing one not counted.
inline constexpr std::int64_t marks_per_ruler = 40;

// Marks written in all before rearrangement t is drawn (t = 1..r), the
// closing mark not counted. From 40 rearrangements up a mark falls on every
// multiple of r div 40; below that the interval would be 0, so the marks are
// spread to reach floor(40 t / r), filling the ruler for every such r.
std::int64_t marks_before(std::int64_t t, std::int64_t r);

class ProgressDisplay final : public WorkProgress {
public:
    explicit ProgressDisplay(TextOutput& output) : output_(output) {}

    // The header and the ruler with the first count, then every mark due
    // before the next rearrangement. Never asks to stop: the dialogue is
    // ended by control-C alone.
    bool advanced(std::uint64_t done, std::uint64_t total) override;
    // The closing mark and the line end, once the estimate is done.
    void finish();

private:
    TextOutput& output_;
    bool shown_ = false;
    std::int64_t written_ = 0;
};

}  // namespace chiasm
