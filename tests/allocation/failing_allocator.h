// Replaces aligned_alloc, which the likelihood library takes its working
// storage from, in the test program that links it, so that a test can make
// large allocations fail: the way to see, in one process and every time,
// what the estimate does when memory runs out.
#pragma once

#include <cstddef>

namespace chiasm::testing {

// Allocations of at least `bytes` fail from the (skip + 1)-th such request
// on, until the guard ends; smaller ones are served as ever.
class LargeAllocationsFail {
public:
    explicit LargeAllocationsFail(std::size_t bytes, int skip = 0);
    ~LargeAllocationsFail();
    LargeAllocationsFail(const LargeAllocationsFail&) = delete;
    LargeAllocationsFail& operator=(const LargeAllocationsFail&) = delete;

    int refused() const;  // large requests refused so far
};

}  // namespace chiasm::testing
