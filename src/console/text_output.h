// A line piece and an open piece: how the dialogue's progress display
// writes without knowing where the bytes go (the console, or a test's
// record of the pieces).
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
