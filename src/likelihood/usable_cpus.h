// How many CPUs this process may actually run on. Internal to the
// likelihood library.
#pragma once

namespace chiasm {

// The CPUs of the affinity mask, no more than a CPU quota of the control
// group allows (rounded up), at least 1. Falls back to the hardware's count
// where neither can be read.
int usable_cpu_count();

}  // namespace chiasm
