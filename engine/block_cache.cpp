#include "engine/block_cache.hpp"

#include <bit>

#include "engine/arena.hpp"

// Under AddressSanitizer the cache is off, so that every freed block is really
// freed and a use after free is caught.
#if defined(__SANITIZE_ADDRESS__)
#define NUMELIO_BLOCK_CACHE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NUMELIO_BLOCK_CACHE 0
#endif
#endif
#ifndef NUMELIO_BLOCK_CACHE
#define NUMELIO_BLOCK_CACHE 1
#endif

namespace numelio::engine::block_cache {

namespace {

// Blocks come from the arena (huge pages, reused addresses) where it serves.
void* newBlock(std::size_t bytes) {
    if (void* block = arena::allocate(bytes)) return block;
    return ::operator new(bytes);
}

void deleteBlock(void* block) noexcept {
    if (arena::owns(block))
        arena::release(block);
    else
        ::operator delete(block);
}

// Sizes are rounded up to one of four steps per power of two (at most 25% more),
// so that a freed block fits the next request of a similar size.
std::size_t size_class(std::size_t bytes) {
    const std::size_t octave = std::bit_floor(bytes) / 4;  // bytes >= 64 KiB here
    return (bytes + octave - 1) / octave * octave;
}

// At most this many blocks and bytes stay cached per thread.
constexpr std::size_t kMaxBlocks = 24;
constexpr std::size_t kMaxBytes = std::size_t(256) << 20;

struct Cache {
    struct Block {
        std::size_t bytes;
        void* memory;
    };
    std::vector<Block> blocks;
    std::size_t bytes = 0;
    ~Cache();
};

thread_local bool cache_destroyed = false;  // trivially destructible: readable to the end

Cache::~Cache() {
    for (const Block& b : blocks) deleteBlock(b.memory);
    cache_destroyed = true;
}

Cache& cache() {
    thread_local Cache instance;
    return instance;
}

thread_local std::int64_t outstanding = 0;

}  // namespace

std::int64_t outstanding_bytes() noexcept { return outstanding; }

void* acquire_direct(std::size_t bytes) { return newBlock(bytes); }
void release_direct(void* block) noexcept { deleteBlock(block); }

bool enabled() noexcept { return NUMELIO_BLOCK_CACHE != 0; }

std::size_t cached_bytes() noexcept { return cache_destroyed ? 0 : cache().bytes; }

void flush() noexcept {
    if (cache_destroyed) return;
    Cache& c = cache();
    for (const Cache::Block& b : c.blocks) deleteBlock(b.memory);
    c.blocks.clear();
    c.bytes = 0;
}

void* acquire(std::size_t bytes) {
    outstanding += std::int64_t(bytes);
    if (!NUMELIO_BLOCK_CACHE || bytes < kCachedBlockBytes || cache_destroyed) return newBlock(bytes);
    const std::size_t wanted = size_class(bytes);
    Cache& c = cache();
    for (std::size_t i = c.blocks.size(); i-- > 0;) {
        if (c.blocks[i].bytes == wanted) {
            void* memory = c.blocks[i].memory;
            c.bytes -= wanted;
            c.blocks.erase(c.blocks.begin() + std::ptrdiff_t(i));
            return memory;
        }
    }
    return newBlock(wanted);
}

void release(void* block, std::size_t bytes) noexcept {
    outstanding -= std::int64_t(bytes);
    if (!NUMELIO_BLOCK_CACHE || bytes < kCachedBlockBytes || cache_destroyed) return deleteBlock(block);
    const std::size_t size = size_class(bytes);
    Cache& c = cache();
    // Make room by dropping the oldest blocks; a block too big to cache is freed.
    while (!c.blocks.empty() && (c.blocks.size() >= kMaxBlocks || c.bytes + size > kMaxBytes)) {
        deleteBlock(c.blocks.front().memory);
        c.bytes -= c.blocks.front().bytes;
        c.blocks.erase(c.blocks.begin());
    }
    if (size > kMaxBytes) return deleteBlock(block);
    try {
        c.blocks.push_back({size, block});
        c.bytes += size;
    } catch (...) {
        deleteBlock(block);
    }
}

}  // namespace numelio::engine::block_cache
