// Replaces the global operator new in the test program that links it, so
// that a test can make large allocations of the standard containers fail:
// the way to see, in one process and every time, what chiasm-batch does
// when a row's vectors find no memory.
#pragma once

#include <cstddef>

namespace chiasm::testing {

// Every operator new of at least `bytes` throws std::bad_alloc until the
// guard ends; smaller ones are served as ever.
class LargeNewFails {
public:
    explicit LargeNewFails(std::size_t bytes);
    ~LargeNewFails();
    LargeNewFails(const LargeNewFails&) = delete;
    LargeNewFails& operator=(const LargeNewFails&) = delete;

    int refused() const;  // large requests refused so far
};

}  // namespace chiasm::testing
