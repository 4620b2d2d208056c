#include "batch/replacing_file.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "batch/above_standard_descriptors.h"
#include "batch/signal_cleanup.h"
#include "console/descriptor_output.h"

namespace chiasm::batch {

namespace {

// Links followed in one path at most, as the kernel itself allows.
constexpr int most_links = 40;
// Tries of a temporary's name taken already.
constexpr int most_name_tries = 100;
// The temporary's name keeps this much of the file's, so that it stays
// within the 255 bytes a name may have.
constexpr std::size_t most_name_bytes_kept = 200;

// The folder part of `path` with its final slash; empty for a bare name.
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

struct Target {
    std::string path;
    bool exists = false;
    struct stat status {};
    int error = 0;
};

// The file `path` names once the links of its last part are followed;
// one that does not exist yet is made there, as a redirection makes it.
Target find_target(std::string path) {
    Target target;
    for (int links = 0; links <= most_links; ++links) {
        if (path.empty() || path.back() == '/') {
            target.error = path.empty() ? ENOENT : EISDIR;
            return target;
        }
        if (::lstat(path.c_str(), &target.status) != 0) {
            target.error = errno == ENOENT ? 0 : errno;
            target.path = std::move(path);
            return target;
        }
        if (!S_ISLNK(target.status.st_mode)) {
            target.exists = true;
            target.error = S_ISREG(target.status.st_mode)   ? 0
                           : S_ISDIR(target.status.st_mode) ? EISDIR
                                                            : ReplacingFile::not_regular_file;
            target.path = std::move(path);
            return target;
        }
        char link[PATH_MAX];
        const ssize_t size = ::readlink(path.c_str(), link, sizeof link);
        if (size < 0) {
            target.error = errno;
            return target;
        }
        if (static_cast<std::size_t>(size) == sizeof link) {
            target.error = ENAMETOOLONG;
            return target;
        }
        // A relative link is read from the link's own folder.
        std::string next = size > 0 && link[0] == '/' ? std::string() : folder_of(path);
        next.append(link, static_cast<std::size_t>(size));
        path = std::move(next);
    }
    target.error = ELOOP;
    return target;
}

// Six letters or digits for a temporary's name: from the system's random
// bytes, or where it has none from the clock and the process.
std::string random_suffix() {
    constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::size_t letter_count = sizeof letters - 1;
    std::uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
        static std::uint64_t calls = 0;
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        bits = static_cast<std::uint64_t>(now.tv_nsec) ^
               (static_cast<std::uint64_t>(::getpid()) << 32) ^ (++calls * 0x9E3779B97F4A7C15U);
    }
    std::string suffix(6, 'X');
    for (char& c : suffix) {
        c = letters[bits % letter_count];
        bits /= letter_count;
    }
    return suffix;
}

}  // namespace

ReplacingFile::ReplacingFile(std::string path) : path_(std::move(path)) { open_temporary(); }

ReplacingFile::~ReplacingFile() { discard(); }

void ReplacingFile::open_temporary() {
    const Target target = find_target(path_);
    if (target.error != 0) {
        error_ = target.error;
        return;
    }
    target_ = target.path;
    const std::string folder = folder_of(target_);
    const std::string name = target_.substr(folder.size(), most_name_bytes_kept);
    // A new file's mode is 0666 less the umask, which the kernel applies;
    // an old file's is set below, past the umask.
    const mode_t created = target.exists ? S_IRUSR | S_IWUSR : 0666;
    for (int tries = 0; tries < most_name_tries; ++tries) {
        std::string candidate = folder;
        candidate += '.';
        candidate += name;
        candidate += ".chiasm-batch-";
        candidate += random_suffix();
        const EndingSignalsHeld held;
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, created);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            error_ = errno;
            return;
        }
        fd_ = fd;
        temporary_ = std::move(candidate);
        slot_ = keep_for_removal(temporary_);
        if (slot_ < 0) {
            discard();
            error_ = EMFILE;
            return;
        }
        fd_ = above_standard_descriptors(fd_);
        if (fd_ < 0) {
            const int failed = errno;
            discard();
            error_ = failed;
            return;
        }
        break;
    }
    if (fd_ < 0) {
        error_ = EEXIST;
        return;
    }
    if (target.exists) {
        // The old owner and group where the system lets them be kept (the
        // group where the user is in it); the mode in any case.
        if (::fchown(fd_, target.status.st_uid, target.status.st_gid) != 0) {
            (void)::fchown(fd_, static_cast<uid_t>(-1), target.status.st_gid);
        }
        if (::fchmod(fd_, target.status.st_mode & 0777) != 0) {
            error_ = errno;
            discard();
        }
    }
}

int ReplacingFile::write(std::string_view piece) {
    if (fd_ < 0) {
        return error_ != 0 ? error_ : EBADF;
    }
    return write_piece(fd_, piece);
}

int ReplacingFile::commit() {
    if (fd_ < 0) {
        return error_ != 0 ? error_ : EBADF;
    }
    int error = ::fsync(fd_) == 0 ? 0 : errno;
    // The descriptor is released even where close reports an error.
    if (::close(fd_) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    fd_ = -1;
    if (error == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        discard();
        return error;
    }
    forget_kept(slot_);
    slot_ = -1;
    temporary_.clear();
    // The rename itself to the disk. A folder that cannot be opened for
    // reading is left as it is; a file system that cannot sync a folder
    // says EINVAL.
    const std::string folder = folder_of(target_);
    const int folder_fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd >= 0) {
        if (::fsync(folder_fd) != 0 && errno != EINVAL) {
            error = errno;
        }
        ::close(folder_fd);
    }
    return error;
}

void ReplacingFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    forget_kept(slot_);
    slot_ = -1;
}

std::string ReplacingFile::describe(int error) {
    return error == not_regular_file ? "not a regular file" : std::strerror(error);
}

}  // namespace chiasm::batch
