// A file's descriptor kept off 0, 1 and 2: a program started without
// standard output or error gets its files there, and what it writes to
// them must not land in the file.
#pragma once

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace chiasm::batch {

// `fd`, or a copy of it above 2 (close-on-exec) with `fd` closed; -1 with
// errno where no copy could be made, `fd` closed all the same.
inline int above_standard_descriptors(int fd) {
    if (fd < 0 || fd > 2) {
        return fd;
    }
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    const int error = errno;
    ::close(fd);
    errno = error;
    return moved;
}

}  // namespace chiasm::batch
