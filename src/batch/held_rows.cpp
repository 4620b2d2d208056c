#include "batch/held_rows.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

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

}  // namespace

HeldRows::~HeldRows() {
    if (file_ != nullptr) {
        std::fclose(file_);  // tmpfile's file goes with it
    }
}

int HeldRows::append(std::string_view head, std::string_view tail) {
    errno = 0;
    if (file_ == nullptr && (file_ = std::tmpfile()) == nullptr) {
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
