// Bytes from a file descriptor as a blocking read gives them, whatever the
// descriptor's mode.
#pragma once

#include <cstddef>

namespace chiasm {

// Reads up to `capacity` bytes of `fd` into `buffer`: what one read(2)
// gives, retried after a signal, and waited for (poll) where a
// non-blocking descriptor has nothing yet. Returns the bytes read, 0 at
// the end, or -1 with errno set.
std::ptrdiff_t read_some(int fd, char* buffer, std::size_t capacity);

}  // namespace chiasm
