// Working storage from the C allocator: a null pointer, never an exception,
// when memory runs out. The library's own nothrow new throws and catches
// inside, which needs memory to throw with; with none left it ends the
// process instead of answering null. Internal to the likelihood library.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

namespace chiasm {

template <class T>
struct StorageRelease {
    void operator()(T* object) const noexcept {
        object->~T();
        std::free(object);
    }
};

template <class T>
using Storage = std::unique_ptr<T, StorageRelease<T>>;

// Raw memory for `size` bytes at `alignment`, from aligned_alloc; null when
// there is none.
inline void* allocate_bytes(std::size_t size, std::size_t alignment) {
    if (alignment < alignof(std::max_align_t)) {
        alignment = alignof(std::max_align_t);
    }
    // aligned_alloc takes only whole multiples of the alignment.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    return std::aligned_alloc(alignment, rounded);
}

// A value-initialised T, or null when there is no memory for it.
template <class T, class... Arguments>
Storage<T> make_storage(Arguments&&... arguments) {
    void* memory = allocate_bytes(sizeof(T), alignof(T));
    if (memory == nullptr) {
        return Storage<T>();
    }
    return Storage<T>(::new (memory) T(std::forward<Arguments>(arguments)...));
}

}  // namespace chiasm
