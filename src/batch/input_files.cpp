/*
 * Reads a file, or standard input, to its end in chunks and returns it as one string; a failed
 * open or read is reported as strerror's text in the result.
 */
#include "batch/input_files.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include "console/descriptor_input.h"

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
    // On the heap: a thread's stack may be as small as 64 KiB.
    constexpr std::size_t chunk = std::size_t{1} << 16;
    const std::unique_ptr<char[]> buffer(new char[chunk]);
    for (;;) {
        const std::ptrdiff_t got = read_some(fd, buffer.get(), chunk);
        if (got < 0) {
            // What was read before the failure stays in input.text, so error has to be looked at
            // before the text is used.
            input.error = std::strerror(errno);
            break;
        }
        if (got == 0) {
            break;
        }
        input.text.append(buffer.get(), static_cast<std::size_t>(got));
    }
    // Descriptor 0 was not opened here and stays open.
    if (!standard) {
        ::close(fd);
    }
    return input;
}

}  // namespace chiasm::batch
