// The replaced aligned_alloc: a large request fails while a guard says so;
// every other is served by posix_memalign, which the guard leaves alone.
#include "failing_allocator.h"

#include <atomic>
#include <cstdlib>

namespace chiasm::testing {

namespace {

std::atomic<std::size_t> failing_from{0};  // 0: nothing fails
std::atomic<int> large_to_skip{0};
std::atomic<int> large_refused{0};

bool refuse(std::size_t size) {
    const std::size_t threshold = failing_from.load();
    if (threshold == 0 || size < threshold) {
        return false;
    }
    if (large_to_skip.fetch_sub(1) > 0) {
        return false;
    }
    ++large_refused;
    return true;
}

}  // namespace

LargeAllocationsFail::LargeAllocationsFail(std::size_t bytes, int skip) {
    large_refused = 0;
    large_to_skip = skip;
    failing_from = bytes;
}

LargeAllocationsFail::~LargeAllocationsFail() { failing_from = 0; }

int LargeAllocationsFail::refused() const { return large_refused.load(); }

}  // namespace chiasm::testing

extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size) {
    if (chiasm::testing::refuse(size)) {
        return nullptr;
    }
    void* memory = nullptr;
    return posix_memalign(&memory, alignment, size) == 0 ? memory : nullptr;
}
