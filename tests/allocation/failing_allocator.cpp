// The replaced allocation functions: every form of operator new and delete
// goes through malloc, and a large request fails while a guard says so.
#include "failing_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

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

void* allocate(std::size_t size, std::size_t alignment) {
    if (refuse(size)) {
        return nullptr;
    }
    if (size == 0) {
        size = 1;
    }
    if (alignment <= alignof(std::max_align_t)) {
        return std::malloc(size);
    }
    // aligned_alloc needs a size that is a multiple of the alignment.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* allocate_or_throw(std::size_t size, std::size_t alignment) {
    void* p = allocate(size, alignment);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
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

using chiasm::testing::allocate;
using chiasm::testing::allocate_or_throw;

void* operator new(std::size_t size) { return allocate_or_throw(size, 0); }
void* operator new[](std::size_t size) { return allocate_or_throw(size, 0); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) {
    return allocate_or_throw(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return allocate_or_throw(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
