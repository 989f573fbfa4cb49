// One arena for the program's blocks of a page and more (4 KiB): the engine's
// limb arrays through the block cache and, in the batch program, every such
// buffer (operator new is routed here by engine/arena_new.cpp).
//
// A fresh 4 KiB page costs a fault and a clearing on first touch, several
// microseconds on a virtual machine; a run on numbers of a million digits
// touches tens of megabytes, and even a root to 65535 places touches a
// megabyte in blocks of a few kilobytes. The arena reserves
// one range of address space, asks the kernel for transparent huge pages on it
// (madvise MADV_HUGEPAGE, where the kernel allows), hands out blocks by
// bumping a pointer, and reuses freed blocks by size class, so their pages are
// touched once per process. Freed blocks beyond a budget give their pages back
// to the kernel (MADV_DONTNEED) but keep their addresses for reuse. Blocks of
// a huge page and more start on a huge page boundary and give back whole huge
// pages only, so that their next use is served by huge pages again.
// Where no range can be reserved (or under AddressSanitizer) blocks come from
// operator new.
#pragma once

#include <cstddef>

namespace numelio::engine::arena {

inline constexpr std::size_t kMinBlockBytes = 4 * 1024;

// A block of at least `bytes` bytes (aligned to 64), or nullptr when the arena
// cannot serve it (too small, arena unavailable or full).
void* allocate(std::size_t bytes) noexcept;

// Whether `block` came from allocate.
bool owns(const void* block) noexcept;

// Gives back a block from allocate.
void release(void* block) noexcept;

// Returns the pages of every free block to the system (their addresses stay
// reserved for reuse). Cost O(free blocks).
void trim() noexcept;

}  // namespace numelio::engine::arena
