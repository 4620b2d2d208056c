// Whole pieces to a file descriptor, one write per piece where the system
// takes it at once.
#pragma once

#include <string_view>

namespace chiasm {

// Writes all of `piece` to `fd`, retrying what a partial or interrupted
// write left over, and waiting (poll) where a non-blocking descriptor has
// no room yet. Returns 0, or the errno value of the refused write.
int write_piece(int fd, std::string_view piece);

}  // namespace chiasm
