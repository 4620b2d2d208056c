/*
 * Offers the kernel what remains of a piece until all is taken or an error stops it.
 */
#include "console/descriptor_output.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace chiasm {

int write_piece(int fd, std::string_view piece) {
    const char* data = piece.data();
    std::size_t size = piece.size();
    // An empty piece returns 0 without any write call.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // A non-blocking descriptor whose reader is behind: wait
                // for room rather than lose the rest.
                pollfd ready{fd, POLLOUT, 0};
                if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) {
                    continue;
                }
            }
            // Also reached when poll itself fails, so errno is then poll's.
            return errno;
        }
        // Zero sets no errno, and retrying could spin forever.
        if (written == 0) {
            return EIO;
        }
        // If 60 of 100 bytes went, the next pass offers the last 40.
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

}  // namespace chiasm
