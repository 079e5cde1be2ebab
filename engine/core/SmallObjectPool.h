#pragma once
// Memory for the many small objects a scene makes and drops together: its actions and their
// bookkeeping. A scene starts hundreds of them while it is built and drops them all when it is
// torn down. Taking them from 64 KiB pages of same-size blocks keeps them side by side in memory
// (a step reads them in about the order they were made) and makes dropping one a push onto its
// page's free list. Emptied pages are kept for the next scene and handed back to the system one
// per step (`releaseSparePage`), so a teardown never pays for giving memory back.
//
// Main thread only, like the scene graph. A build with AddressSanitizer takes every block from
// the system allocator instead, so a block used after it was freed is still reported.
#include <cstddef>
#include <functional>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

namespace small_object_pool {

// Blocks up to this size come from the pool; larger ones from the system allocator.
inline constexpr std::size_t kLargestBlock = 256;
// The pool takes memory from the system in pages of this size.
inline constexpr std::size_t kPageBytes = 64 * 1024;
// Empty pages kept for reuse however long the game runs.
inline constexpr std::size_t kKeptEmptyPages = 4;

void* allocate(std::size_t bytes);
void deallocate(void* block, std::size_t bytes) noexcept;
// Gives one empty page back to the system while more than kKeptEmptyPages are empty.
void releaseSparePage() noexcept;

// False in a sanitizer build, where every block comes from the system allocator.
bool pooling();

// What the pool holds now (for tests and benchmarks).
struct Usage {
    std::size_t pages = 0;       // taken from the system
    std::size_t emptyPages = 0;  // of those, holding no block
    std::size_t blocks = 0;      // handed out and not yet given back
};
Usage usage();

}  // namespace small_object_pool

// Base for a class whose objects come from the pool. For a class with a virtual destructor the
// size passed to delete is that of the object's own type, so each block goes back to its class.
struct PoolAllocated {
    static void* operator new(std::size_t bytes) { return small_object_pool::allocate(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept {
        small_object_pool::deallocate(block, bytes);
    }
};

// A standard allocator over the pool, for the small containers actions and timers keep.
template <class T>
struct PoolAllocator {
    static_assert(alignof(T) <= 16, "pool blocks are aligned to 16 bytes");
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(small_object_pool::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { small_object_pool::deallocate(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

template <class T>
using PooledVector = std::vector<T, PoolAllocator<T>>;
template <class K, class V>
using PooledMap = std::unordered_map<K, V, std::hash<K>, std::equal_to<K>, PoolAllocator<std::pair<const K, V>>>;

}  // namespace engine
