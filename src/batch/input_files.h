// The tables named on the command line, read whole.
#pragma once

#include <string>

namespace chiasm::batch {

struct InputText {
    std::string name;  // as messages show it: the path, or <stdin>
    std::string text;
    std::string error;  // why it could not be read; empty when it was
};

// Reads `path` ("-" is standard input) to its end.
InputText read_input(const std::string& path);

}  // namespace chiasm::batch
