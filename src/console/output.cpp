// Text pieces on standard output: one write per piece, CR LF line ends.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "console/console.h"

namespace chiasm {

namespace {

constexpr std::string_view line_end = "\r\n";

// Pieces are short; this holds every piece the program writes without
// touching the heap, so a piece can always be written even when memory is
// exhausted.
constexpr std::size_t local_piece_capacity = 256;

struct FreeStore {
    void operator()(char* store) const { std::free(store); }
};

}  // namespace

void Console::emit(std::string_view first, std::string_view second, std::string_view third) {
    const std::size_t size = first.size() + second.size() + third.size();
    char local[local_piece_capacity];
    std::unique_ptr<char, FreeStore> heap;
    char* piece = local;
    if (size > sizeof local) {
        // malloc, which answers null, rather than any new, which may need
        // memory to throw with when there is none.
        heap.reset(static_cast<char*>(std::malloc(size)));
        if (heap == nullptr) {
            report_run_failure(message_no_memory);
        }
        piece = heap.get();
    }
    // An empty view may carry a null pointer, which memcpy must not see.
    std::size_t at = 0;
    for (const std::string_view part : {first, second, third}) {
        if (!part.empty()) {
            std::memcpy(piece + at, part.data(), part.size());
            at += part.size();
        }
    }
    const int error = output_.write(1, piece, size);
    if (error != 0) {
        report_system_failure(error);
    }
}

void Console::write_line(std::string_view text) { emit(text, line_end, {}); }

void Console::write_text(std::string_view text) { emit(text, {}, {}); }

void Console::write_blank_line() { emit(" ", line_end, {}); }

void Console::write_result(std::string_view label, double value) {
    const std::array<char, 18> field = format_result_number(value);
    emit(label, std::string_view(field.data(), field.size()), line_end);
}

}  // namespace chiasm
