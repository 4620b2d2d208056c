// How many CPUs this process may actually run on: the one place that
// reads it, for every thread count of the programs and the library.
#pragma once

namespace chiasm {

// The CPUs of the affinity mask, no more than a CPU quota of the control
// group allows (rounded up), at least 1. Falls back to the hardware's count
// where neither can be read.
int usable_cpu_count();

}  // namespace chiasm
