// The replaced operator new: a large request throws while a guard says so;
// every other is served by malloc, which the default operator delete frees.
#include "failing_new.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace chiasm::testing {

namespace {

std::atomic<std::size_t> failing_from{0};  // 0: nothing fails
std::atomic<int> large_refused{0};

}  // namespace

LargeNewFails::LargeNewFails(std::size_t bytes) {
    large_refused = 0;
    failing_from = bytes;
}

LargeNewFails::~LargeNewFails() { failing_from = 0; }

int LargeNewFails::refused() const { return large_refused.load(); }

}  // namespace chiasm::testing

void* operator new(std::size_t size) {
    const std::size_t threshold = chiasm::testing::failing_from.load();
    if (threshold != 0 && size >= threshold) {
        ++chiasm::testing::large_refused;
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
