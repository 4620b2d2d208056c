// A line piece and an open piece: how the estimate of the likelihood
// library writes its progress display without knowing where the bytes go.
// A header of its own, so that the library needs nothing else of the
// console.
#pragma once

#include <string_view>

namespace chiasm {

class TextOutput {
public:
    virtual void write_line(std::string_view text) = 0;  // text, then the line end
    virtual void write_text(std::string_view text) = 0;  // text alone; the line stays open

protected:
    ~TextOutput() = default;
};

}  // namespace chiasm
