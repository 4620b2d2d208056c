#include "console/descriptor_input.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace chiasm {

std::ptrdiff_t read_some(int fd, char* buffer, std::size_t capacity) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, capacity);
        if (got >= 0) {
            return got;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A descriptor shared with a program that set O_NONBLOCK: its
            // bytes are not there yet, which is not the end of them. The
            // wait ends on data, the end, or an error, which the next read
            // reports.
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, -1) < 0 && errno != EINTR) {
                return -1;
            }
        } else if (errno != EINTR) {
            return -1;
        }
    }
}

}  // namespace chiasm
