// The calculation dialogue: the whole program between start-up and its end.
#pragma once

#include "console/console.h"
#include "likelihood/estimate.h"

namespace chiasm {

// Runs passes on standard input until the user declines another
// calculation, then ends the program. Never returns.
[[noreturn]] void run_dialogue();

// The same dialogue reading its answers from `source`, its estimates run
// with `options` (tests and fuzzing).
[[noreturn]] void run_dialogue(ByteSource& source, const EstimateOptions& options = {});

}  // namespace chiasm
