#include "engine/core/SmallObjectPool.h"

#include <array>
#include <cstdint>

namespace engine::small_object_pool {

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define TIRIMO_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TIRIMO_POOL_BYPASS 1
#endif
#endif
#ifdef TIRIMO_POOL_BYPASS
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = kLargestBlock / kGranule;

struct FreeBlock {
    FreeBlock* next;
};

// A page: this header, then blocks of one size. Pages are aligned to their size, so a block finds
// its page by rounding its address down.
struct Page {
    Page* prev = nullptr;  // in its class's list of pages with room
    Page* next = nullptr;
    FreeBlock* freeBlocks = nullptr;  // given back, reused first
    unsigned char* untouched = nullptr;  // blocks from here on unused since the page was last empty
    std::size_t blockBytes = 0;
    std::size_t used = 0;
    std::size_t capacity = 0;

    bool full() const { return used == capacity; }
};

// The header, rounded up so the blocks after it stay aligned to the granule.
constexpr std::size_t kHeaderBytes = (sizeof(Page) + kGranule - 1) / kGranule * kGranule;

unsigned char* firstBlock(Page* page) { return reinterpret_cast<unsigned char*>(page) + kHeaderBytes; }

struct SizeClass {
    Page* withRoom = nullptr;  // pages with at least one free block, empty ones included
};

// Trivially destructible, so blocks freed while the program exits still find it.
struct Pool {
    std::array<SizeClass, kClasses> classes;
    std::size_t pages;
    std::size_t emptyPages;
    std::size_t blocks;
};
Pool pool{};

std::size_t classOf(std::size_t bytes) { return (bytes + kGranule - 1) / kGranule - 1; }

Page* pageOf(void* block) {
    return reinterpret_cast<Page*>(reinterpret_cast<std::uintptr_t>(block) & ~(std::uintptr_t(kPageBytes) - 1));
}

void link(SizeClass& c, Page* page) {
    page->prev = nullptr;
    page->next = c.withRoom;
    if (c.withRoom) c.withRoom->prev = page;
    c.withRoom = page;
}

void unlink(SizeClass& c, Page* page) {
    if (page->prev) page->prev->next = page->next;
    else c.withRoom = page->next;
    if (page->next) page->next->prev = page->prev;
    page->prev = page->next = nullptr;
}

Page* newPage(std::size_t blockBytes) {
    void* memory = ::operator new(kPageBytes, std::align_val_t{kPageBytes});
    auto* page = new (memory) Page();
    page->blockBytes = blockBytes;
    page->capacity = (kPageBytes - kHeaderBytes) / blockBytes;
    page->untouched = firstBlock(page);
    ++pool.pages;
    ++pool.emptyPages;
    return page;
}

void freePage(Page* page) {
    --pool.pages;
    --pool.emptyPages;
    ::operator delete(static_cast<void*>(page), std::align_val_t{kPageBytes});
}

}  // namespace

bool pooling() { return kPooled; }

void* allocate(std::size_t bytes) {
    if (!kPooled || bytes == 0 || bytes > kLargestBlock) return ::operator new(bytes);
    SizeClass& c = pool.classes[classOf(bytes)];
    if (!c.withRoom) link(c, newPage((classOf(bytes) + 1) * kGranule));
    Page* page = c.withRoom;
    void* block;
    if (page->freeBlocks) {
        block = page->freeBlocks;
        page->freeBlocks = page->freeBlocks->next;
    } else {
        block = page->untouched;
        page->untouched += page->blockBytes;
    }
    if (page->used++ == 0) --pool.emptyPages;
    if (page->full()) unlink(c, page);
    ++pool.blocks;
    return block;
}

void deallocate(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (!kPooled || bytes == 0 || bytes > kLargestBlock) {
        ::operator delete(block);
        return;
    }
    SizeClass& c = pool.classes[classOf(bytes)];
    Page* page = pageOf(block);
    if (page->full()) link(c, page);
    --pool.blocks;
    if (--page->used == 0) {
        // Emptied: hand its blocks out in address order again, so the next scene's objects lie in
        // the order they are made instead of the order the last scene's were dropped.
        page->freeBlocks = nullptr;
        page->untouched = firstBlock(page);
        ++pool.emptyPages;
        return;
    }
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = page->freeBlocks;
    page->freeBlocks = freed;
}

void releaseSparePage() noexcept {
    if (pool.emptyPages <= kKeptEmptyPages) return;
    // Empty pages are few against the blocks they held; finding one walks the pages with room.
    for (SizeClass& c : pool.classes)
        for (Page* page = c.withRoom; page; page = page->next)
            if (page->used == 0) {
                unlink(c, page);
                freePage(page);
                return;
            }
}

Usage usage() { return {pool.pages, pool.emptyPages, pool.blocks}; }

}  // namespace engine::small_object_pool
