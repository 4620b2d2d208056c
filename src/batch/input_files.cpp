#include "batch/input_files.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace chiasm::batch {

InputText read_input(const std::string& path) {
    InputText input;
    const bool standard = path == "-";
    input.name = standard ? "<stdin>" : path;
    const int fd = standard ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        input.error = std::strerror(errno);
        return input;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            input.error = std::strerror(errno);
            break;
        }
        if (got == 0) {
            break;
        }
        input.text.append(buffer, static_cast<std::size_t>(got));
    }
    if (!standard) {
        ::close(fd);
    }
    return input;
}

}  // namespace chiasm::batch
