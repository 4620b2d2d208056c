#include "batch/held_rows.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "batch/above_standard_descriptors.h"

namespace chiasm::batch {

namespace {

int write_piece(std::FILE* file, std::string_view piece) {
    const std::uint64_t size = piece.size();
    if (std::fwrite(&size, sizeof size, 1, file) != 1 ||
        (size > 0 && std::fwrite(piece.data(), 1, piece.size(), file) != piece.size())) {
        return errno != 0 ? errno : EIO;
    }
    return 0;
}

int read_piece(std::FILE* file, std::string& piece) {
    std::uint64_t size = 0;
    if (std::fread(&size, sizeof size, 1, file) != 1) {
        return errno != 0 ? errno : EIO;
    }
    piece.resize(static_cast<std::size_t>(size));
    if (size > 0 && std::fread(piece.data(), 1, piece.size(), file) != piece.size()) {
        return errno != 0 ? errno : EIO;
    }
    return 0;
}

// A file with no name in $TMPDIR (else /tmp), never on descriptors 0, 1
// or 2 that the program was started without: what is written to them must
// not land in it. Null with errno where it could not be made.
std::FILE* unnamed_temporary() {
    const char* folder = std::getenv("TMPDIR");
    std::string path = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    path += "/chiasm-batch-held-XXXXXX";
    int fd = ::mkstemp(path.data());
    if (fd < 0) {
        return nullptr;
    }
    ::unlink(path.c_str());
    fd = above_standard_descriptors(fd);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "w+b");
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

}  // namespace

HeldRows::~HeldRows() {
    if (file_ != nullptr) {
        std::fclose(file_);  // the file had no name: it goes with it
    }
}

int HeldRows::append(std::string_view head, std::string_view tail) {
    errno = 0;
    if (file_ == nullptr && (file_ = unnamed_temporary()) == nullptr) {
        return errno != 0 ? errno : EIO;
    }
    if (const int error = write_piece(file_, head); error != 0) {
        return error;
    }
    return write_piece(file_, tail);
}

int HeldRows::next(std::string& head, std::string& tail) {
    errno = 0;
    if (file_ == nullptr) {
        return EIO;  // nothing was held
    }
    if (!reading_) {
        reading_ = true;
        if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) {
            return errno != 0 ? errno : EIO;
        }
    }
    if (const int error = read_piece(file_, head); error != 0) {
        return error;
    }
    return read_piece(file_, tail);
}

std::string held_refused(int error) {
    return std::string("chiasm-batch: the rows held for --adjust: ") + std::strerror(error) + "\n";
}

}  // namespace chiasm::batch
