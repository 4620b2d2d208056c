// How a long computation of the library tells how far it is, and how its
// caller stops it: counts, never text, so that every front end renders its
// own display.
#pragma once

#include <cstdint>

namespace chiasm {

// Told how far a long computation is, on the calling thread only: `done` of
// `total` units (rearrangements drawn, or arrangements settled). Returning
// false asks the computation to stop; it then stops within about 0.1 s and
// says it was cancelled.
class WorkProgress {
public:
    virtual bool advanced(std::uint64_t done, std::uint64_t total) = 0;

protected:
    ~WorkProgress() = default;
};

}  // namespace chiasm
