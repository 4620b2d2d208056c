// Internal to the console library: the one place where bytes leave the
// process, so that tests can take them instead.
#pragma once

#include <cstddef>

namespace chiasm {

// Writes all `size` bytes to `fd` (1 or 2), retrying only what a partial
// write or an interrupted call left over. Returns 0, or the errno value of a
// refused write.
int write_through(int fd, const char* data, std::size_t size);

}  // namespace chiasm
