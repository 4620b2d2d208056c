// A TextOutput that keeps every piece, so tests can check the dialogue's
// progress display piece by piece.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/text_output.h"

namespace chiasm::testing {

struct Piece {
    std::string text;
    bool ends_line;
    bool operator==(const Piece&) const = default;
};

class RecordingOutput final : public TextOutput {
public:
    void write_line(std::string_view text) override { pieces.push_back({std::string(text), true}); }
    void write_text(std::string_view text) override {
        pieces.push_back({std::string(text), false});
    }

    // Everything as it would stand on the screen, CR LF for line ends.
    std::string screen() const {
        std::string out;
        for (const Piece& p : pieces) {
            out += p.text;
            if (p.ends_line) {
                out += "\r\n";
            }
        }
        return out;
    }

    std::vector<Piece> pieces;
};

}  // namespace chiasm::testing
