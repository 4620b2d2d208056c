// A chiasm-batch output that keeps what the program writes, standard output
// and standard error apart, for tests and benches that run it in process.
#pragma once

#include <string>
#include <string_view>

#include "batch/batch.h"

namespace chiasm::testing {

class RecordedPieces final : public batch::PieceOutput {
public:
    int write(int fd, std::string_view piece) override {
        (fd == 1 ? out : err) += piece;
        return 0;
    }
    std::string out;
    std::string err;
};

}  // namespace chiasm::testing
