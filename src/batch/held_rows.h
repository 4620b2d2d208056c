// Rows written aside until the table is done: with --adjust a row's
// p_adjusted is known only once every row's p-value is, and a corpus's
// rows would not fit in memory. They go to an unnamed temporary file in
// $TMPDIR (else /tmp), each in its two pieces, and come back in order.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace chiasm::batch {

class HeldRows {
public:
    HeldRows() = default;
    HeldRows(const HeldRows&) = delete;
    HeldRows& operator=(const HeldRows&) = delete;
    ~HeldRows();

    // Returns 0, or the errno value of what failed.
    int append(std::string_view head, std::string_view tail);
    // The rows in the order appended, one per call, after the last append.
    int next(std::string& head, std::string& tail);

private:
    std::FILE* file_ = nullptr;
    bool reading_ = false;
};

// The line for standard error when the held rows could not be written or
// read back.
std::string held_refused(int error);

}  // namespace chiasm::batch
