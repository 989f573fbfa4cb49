// The batch program's operator new: requests of a page and more come from the
// arena (engine/arena.hpp), so the strings and vectors of a run reuse pages
// backed by huge pages; small ones go to malloc as before. Linked only into
// the program "numelio".
#include <cstdlib>
#include <new>

#include "engine/arena.hpp"

namespace {

void* allocateOrNull(std::size_t bytes) noexcept {
    if (bytes >= numelio::engine::arena::kMinBlockBytes)
        if (void* p = numelio::engine::arena::allocate(bytes)) return p;
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void* allocateOrThrow(std::size_t bytes) {
    void* p = allocateOrNull(bytes);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void deallocate(void* p) noexcept {
    if (p == nullptr) return;
    if (numelio::engine::arena::owns(p))
        numelio::engine::arena::release(p);
    else
        std::free(p);
}

}  // namespace

void* operator new(std::size_t bytes) { return allocateOrThrow(bytes); }
void* operator new[](std::size_t bytes) { return allocateOrThrow(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return allocateOrNull(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return allocateOrNull(bytes); }
void operator delete(void* p) noexcept { deallocate(p); }
void operator delete[](void* p) noexcept { deallocate(p); }
void operator delete(void* p, std::size_t) noexcept { deallocate(p); }
void operator delete[](void* p, std::size_t) noexcept { deallocate(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { deallocate(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { deallocate(p); }
