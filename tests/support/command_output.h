// What a shell command writes to standard output, for tests that run the
// programs as a user does; a failed start or a non-zero status fails the
// test.
#pragma once

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace chiasm::testing {

inline std::string command_output(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr) << command;
    std::string out;
    char buffer[4096];
    for (std::size_t got;
         pipe != nullptr && (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, got);
    }
    EXPECT_EQ(pipe == nullptr ? -1 : pclose(pipe), 0) << command;
    return out;
}

}  // namespace chiasm::testing
