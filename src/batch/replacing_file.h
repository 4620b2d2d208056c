// A file replaced whole or not at all: its new bytes go to a temporary in
// the same folder, which takes the file's name only when complete, so that
// a reader sees the old bytes or the new ones and never a part.
#pragma once

#include <string>
#include <string_view>

namespace chiasm::batch {

class ReplacingFile {
public:
    // `error()` when the file exists and is not a regular file.
    static constexpr int not_regular_file = -1;

    // Makes the temporary `.NAME.chiasm-batch-XXXXXX` beside `path`, with
    // the mode a shell's redirection would give it: the old file's, else
    // 0666 less the umask. Where `path` is a symbolic link, the file it
    // finally names is replaced and the link kept, as a redirection writes
    // through it. Until committed, the temporary is removed by the
    // destructor and when a signal ends the program (signal_cleanup.h).
    explicit ReplacingFile(std::string path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // 0 while the temporary is open; else the errno value (or
    // `not_regular_file`) that stopped it.
    int error() const { return error_; }
    // The path as given.
    const std::string& path() const { return path_; }
    // The temporary's path while there is one, else empty.
    const std::string& temporary() const { return temporary_; }

    // Writes all of `piece` to the temporary; 0 or the errno value.
    int write(std::string_view piece);

    // The data to the disk, the temporary renamed over the file, the folder
    // to the disk. Returns 0 or the errno value; the temporary is gone
    // either way, and the file keeps its old bytes unless the rename was
    // done (only the folder's sync fails after it).
    int commit();

    // The temporary removed; the file keeps its bytes.
    void discard();

    // The text of an `error()`.
    static std::string describe(int error);

private:
    void open_temporary();

    std::string path_;
    std::string target_;  // the file replaced: `path_` with its links followed
    std::string temporary_;
    int fd_ = -1;
    int slot_ = -1;  // in signal_cleanup's table
    int error_ = 0;
};

}  // namespace chiasm::batch
