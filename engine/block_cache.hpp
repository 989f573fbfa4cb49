// Storage of large limb arrays, kept per thread for reuse.
//
// A long operation allocates and frees many large arrays (operands, products,
// transform residues). Returning them to the system and taking fresh pages on
// the next operation costs a page fault per 4 KiB, which on some machines is
// dearer than the arithmetic itself. Blocks of at least kCachedBlockBytes are
// therefore kept in a small per-thread cache and handed out again; smaller ones
// go straight to operator new and delete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "engine/limb_kernels.hpp"

namespace numelio::engine {

inline constexpr std::size_t kCachedBlockBytes = 64 * 1024;

namespace block_cache {
// A block of at least `bytes` bytes (aligned for any scalar type).
void* acquire(std::size_t bytes);
// Gives back a block obtained from acquire with the same `bytes`.
void release(void* block, std::size_t bytes) noexcept;

// Bytes of blocks the calling thread's cache holds, and their return to the
// arena.
std::size_t cached_bytes() noexcept;
void flush() noexcept;
// False in builds that hand every block straight back (under AddressSanitizer,
// so that it sees each use after release).
bool enabled() noexcept;

// Bytes acquired and not yet released by the calling thread (a check that a
// cancelled or failed call left nothing behind).
std::int64_t outstanding_bytes() noexcept;
}  // namespace block_cache

// Allocator of std::vector that goes through the block cache.
template <class T>
struct CachingAllocator {
    using value_type = T;
    CachingAllocator() = default;
    template <class U>
    CachingAllocator(const CachingAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(block_cache::acquire(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { block_cache::release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const CachingAllocator<U>&) const noexcept {
        return true;
    }
};

using LimbVector = std::vector<Limb, CachingAllocator<Limb>>;

namespace block_cache {
// A block straight from the arena (operator new where it cannot serve), and
// its return; for storage kept across calls, such as the transforms' tables.
void* acquire_direct(std::size_t bytes);
void release_direct(void* block) noexcept;
}  // namespace block_cache

// Allocator of the transforms' tables and scratch: arena blocks (huge pages,
// so a cold start touches few pages) and elements left uninitialised on
// resize, since every entry is written before it is read.
template <class T>
struct TableAllocator {
    using value_type = T;
    TableAllocator() = default;
    template <class U>
    TableAllocator(const TableAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(block_cache::acquire_direct(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) noexcept { block_cache::release_direct(p); }
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const TableAllocator<U>&) const noexcept {
        return true;
    }
};

template <class T>
using TableVector = std::vector<T, TableAllocator<T>>;

// Memory the engine keeps between calls on the calling thread: the
// transforms' tables and scratch of both back ends and the block cache's
// blocks. Cost O(1).
std::size_t held_memory_bytes();

// Gives that memory back (the tables and scratch are freed, the cached blocks
// returned to the arena) and returns the arena's free pages to the system.
// The next large product builds its tables again. Cost: the freeing, O(blocks).
void release_memory();

// release_memory when held_memory_bytes() exceeds `bytes`. A caller that has
// finished a step calls it, for example with kKeptBetweenCalls, so that the
// tables of a product of millions of digits do not stay resident while those
// of everyday sizes (below 10^6 digits) do. The operations do not call it
// themselves: rebuilding the tables costs a large product a good part of its
// time again, which a batch of products should not pay each time.
void release_memory_above(std::size_t bytes);
inline constexpr std::size_t kKeptBetweenCalls = std::size_t(64) << 20;

}  // namespace numelio::engine
