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
#include <vector>

#include "engine/limb_kernels.hpp"

namespace numelio::engine {

inline constexpr std::size_t kCachedBlockBytes = 64 * 1024;

namespace block_cache {
// A block of at least `bytes` bytes (aligned for any scalar type).
void* acquire(std::size_t bytes);
// Gives back a block obtained from acquire with the same `bytes`.
void release(void* block, std::size_t bytes) noexcept;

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

}  // namespace numelio::engine
