// Long lines made of one piece, for the tests and the bench of the reader.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace chiasm::testing {

inline std::string repeated(std::string_view piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

}  // namespace chiasm::testing
