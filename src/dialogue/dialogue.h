// The calculation dialogue: the whole program between start-up and its end.
#pragma once

#include "console/console.h"
#include "likelihood/estimate.h"

namespace chiasm {

// Runs passes on the console's input until the user declines another
// calculation, then ends the program through the console. Never returns.
// The estimates run with `options` (tests and fuzzing set them).
[[noreturn]] void run_dialogue(Console& console, const EstimateOptions& options = {});

}  // namespace chiasm
