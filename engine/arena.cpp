#include "engine/arena.hpp"

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define NUMELIO_ARENA 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NUMELIO_ARENA 0
#endif
#endif
#if !defined(NUMELIO_ARENA) && defined(__linux__)
#define NUMELIO_ARENA 1
#endif
#ifndef NUMELIO_ARENA
#define NUMELIO_ARENA 0
#endif

#if NUMELIO_ARENA
#include <sys/mman.h>
#endif

namespace numelio::engine::arena {

#if NUMELIO_ARENA

namespace {

// Address space reserved once; pages are only backed when touched.
constexpr std::size_t kReservedBytes = std::size_t(64) << 30;
// Every block starts with a header holding its size class.
constexpr std::size_t kHeaderBytes = 64;
// Freed bytes kept resident for reuse; beyond this, pages go back to the kernel.
constexpr std::size_t kResidentFreeBytes = std::size_t(256) << 20;
constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Block sizes (header included): four steps per power of two from
// kMinBlockBytes, so a freed block fits the next request of a similar size (at
// most 25% more).
constexpr int kClasses = 4 * 40;
// The octave of the smallest class: a request of kMinBlockBytes, header
// included, falls in (2^kBaseOctave, 2^(kBaseOctave + 1)].
constexpr int kBaseOctave = std::bit_width(kMinBlockBytes) - 2;

int classOf(std::size_t bytes) {
    const int octave = std::bit_width(bytes - 1) - 1;  // 2^octave < bytes <= 2^(octave+1)
    const std::size_t base = std::size_t(1) << octave;
    const int step = int((bytes - base + base / 4 - 1) / (base / 4));  // 1..4
    return (octave - kBaseOctave) * 4 + step - 1;
}

std::size_t bytesOf(int cls) {
    const int octave = cls / 4 + kBaseOctave;
    const std::size_t base = std::size_t(1) << octave;
    return base + base / 4 * std::size_t(cls % 4 + 1);
}

// Blocks of a huge page and more come from the upper half of the range, laid
// out so that giving their pages back never splits a huge page: the data
// starts on a huge page boundary and spans whole huge pages, and the header
// sits at the end of a guard huge page before it, which is kept to small
// pages (MADV_NOHUGEPAGE) so that the header costs one 4 KiB page. A huge page
// given back in part is split for good: the kernel then serves that range
// with 4 KiB faults, one per page, at every later use (measured: a root of
// 10^7 digits after the window's trim took twice its first time, most of it in
// 75000 small faults).
constexpr std::size_t kBigRangeOffset = kReservedBytes / 2;

bool isBig(int cls) { return bytesOf(cls) >= kHugePage; }

// The data of a big block: its class's bytes rounded up to whole huge pages.
std::size_t bigSpan(int cls) { return (bytesOf(cls) + kHugePage - 1) / kHugePage * kHugePage; }

// The header just before every block's data; a free block also links to the
// next free block of its class, so the lists need no storage of their own.
struct Header {
    int cls;
    bool resident;
    Header* next;
};
static_assert(sizeof(Header) <= kHeaderBytes);

struct Arena {
    char* base = nullptr;
    std::atomic<std::size_t> used{0};     // small blocks: [0, kBigRangeOffset)
    std::atomic<std::size_t> bigUsed{0};  // big blocks: [kBigRangeOffset, kReservedBytes)
    std::mutex lock;
    std::array<Header*, kClasses> free{};
    std::size_t residentFree = 0;

    Arena() {
        void* p = ::mmap(nullptr, kReservedBytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) return;
        base = static_cast<char*>(p);
        // Blocks start on a huge page boundary so that large ones fill whole
        // huge pages.
        const std::size_t skew = (kHugePage - reinterpret_cast<std::uintptr_t>(base) % kHugePage) % kHugePage;
        used = skew;
        bigUsed = skew + kBigRangeOffset;
#ifdef MADV_HUGEPAGE
        ::madvise(base, kReservedBytes, MADV_HUGEPAGE);
#endif
    }
};

// Returns the pages of the free block with header h to the kernel: all the
// data of a big block (whole huge pages); for a small one the whole pages
// after the header and inside the block (small classes are not page
// multiples, and a page shared with a neighbour must stay).
void giveBack(Header* h) noexcept {
    char* data = reinterpret_cast<char*>(h) + kHeaderBytes;
    if (isBig(h->cls)) {
        ::madvise(data, bigSpan(h->cls), MADV_DONTNEED);
        return;
    }
    constexpr std::uintptr_t page = 4096;
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(h) + bytesOf(h->cls)) / page * page;
    if (start < end) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}

// Never destroyed: blocks may be released by destructors that run late.
Arena& instance() {
    static Arena* a = new Arena;
    return *a;
}

}  // namespace

void* allocate(std::size_t bytes) noexcept {
    if (bytes < kMinBlockBytes - kHeaderBytes || bytes > kReservedBytes / 4) return nullptr;
    Arena& a = instance();
    if (a.base == nullptr) return nullptr;
    const int cls = classOf(bytes + kHeaderBytes);
    char* block = nullptr;
    {
        std::lock_guard<std::mutex> guard(a.lock);
        Header*& head = a.free[std::size_t(cls)];
        if (head != nullptr) {
            Header* h = head;
            head = h->next;
            if (h->resident) a.residentFree -= bytesOf(cls);
            block = reinterpret_cast<char*>(h);
        }
    }
    if (block == nullptr && isBig(cls)) {
        // A guard huge page, then the data.
        const std::size_t size = kHugePage + bigSpan(cls);
        const std::size_t offset = a.bigUsed.fetch_add(size);
        if (offset + size > kReservedBytes) return nullptr;
        char* guard = a.base + offset;
#ifdef MADV_NOHUGEPAGE
        ::madvise(guard, kHugePage, MADV_NOHUGEPAGE);
#endif
        block = guard + kHugePage - kHeaderBytes;
    } else if (block == nullptr) {
        const std::size_t size = bytesOf(cls);
        const std::size_t offset = a.used.fetch_add(size);
        if (offset + size > kBigRangeOffset) return nullptr;
        block = a.base + offset;
    }
    reinterpret_cast<Header*>(block)->cls = cls;
    return block + kHeaderBytes;
}

bool owns(const void* block) noexcept {
    const Arena& a = instance();
    const char* p = static_cast<const char*>(block);
    return a.base != nullptr && p >= a.base && p < a.base + kReservedBytes;
}

void release(void* p) noexcept {
    Arena& a = instance();
    Header* h = reinterpret_cast<Header*>(static_cast<char*>(p) - kHeaderBytes);
    const std::size_t size = bytesOf(h->cls);
    std::lock_guard<std::mutex> guard(a.lock);
    h->resident = a.residentFree + size <= kResidentFreeBytes;
    if (h->resident) {
        a.residentFree += size;
    } else {
        // Past the budget the pages go back to the kernel. The address stays
        // ours for the next block of this class.
        giveBack(h);
    }
    h->next = a.free[std::size_t(h->cls)];
    a.free[std::size_t(h->cls)] = h;
}

void trim() noexcept {
    Arena& a = instance();
    if (a.base == nullptr) return;
    std::lock_guard<std::mutex> guard(a.lock);
    for (int cls = 0; cls < kClasses; ++cls) {
        for (Header* h = a.free[std::size_t(cls)]; h != nullptr; h = h->next) {
            if (!h->resident) continue;
            giveBack(h);
            h->resident = false;
        }
    }
    a.residentFree = 0;
}

#else

void* allocate(std::size_t) noexcept { return nullptr; }
bool owns(const void*) noexcept { return false; }
void release(void*) noexcept {}
void trim() noexcept {}

#endif

}  // namespace numelio::engine::arena
