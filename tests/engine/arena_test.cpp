// The arena of the program's blocks: what it serves, that a freed block is
// handed out again for a request of its size, and that giving pages back to
// the kernel never touches a neighbouring block.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "engine/arena.hpp"

namespace arena = numelio::engine::arena;

namespace {

// Probes with a size no test uses, so that the probe's block is not handed
// out again and the blocks of a test lie one after the other.
bool arenaServes() {
    void* p = arena::allocate(std::size_t(1) << 30);
    if (p == nullptr) return false;
    arena::release(p);
    return true;
}

// Fills a block with bytes that depend on `seed` and checks them back.
void fill(void* block, std::size_t bytes, unsigned char seed) {
    auto* p = static_cast<unsigned char*>(block);
    for (std::size_t i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(seed + i * 7);
}
bool intact(const void* block, std::size_t bytes, unsigned char seed) {
    const auto* p = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i < bytes; ++i)
        if (p[i] != static_cast<unsigned char>(seed + i * 7)) return false;
    return true;
}

}  // namespace

TEST(Arena, ServesBlocksOfAPageAndMore) {
    if (!arenaServes()) GTEST_SKIP() << "no arena in this build (sanitizers or another system)";
    EXPECT_EQ(arena::allocate(16), nullptr);
    EXPECT_EQ(arena::allocate(arena::kMinBlockBytes / 2), nullptr);
    int onStack = 0;
    EXPECT_FALSE(arena::owns(&onStack));

    // Sizes across the small classes, which are not whole pages, and large ones.
    const std::vector<std::size_t> sizes = {arena::kMinBlockBytes - 64, arena::kMinBlockBytes, 4097, 5000, 6143,
                                            10240, 65536, 100000, std::size_t(3) << 20};
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        void* p = arena::allocate(sizes[i]);
        ASSERT_NE(p, nullptr) << sizes[i];
        EXPECT_TRUE(arena::owns(p));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
        fill(p, sizes[i], static_cast<unsigned char>(i));
        blocks.push_back(p);
    }
    // No block overlaps another.
    for (std::size_t i = 0; i < sizes.size(); ++i)
        EXPECT_TRUE(intact(blocks[i], sizes[i], static_cast<unsigned char>(i))) << sizes[i];

    // A freed block comes back for the next request of the same size.
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        arena::release(blocks[i]);
        void* again = arena::allocate(sizes[i]);
        EXPECT_EQ(again, blocks[i]) << sizes[i];
        blocks[i] = again;
    }
    for (void* p : blocks) arena::release(p);
}

// Once the freed blocks kept resident reach their budget, a freed block gives
// its pages back to the kernel. Small blocks share pages with their
// neighbours: those must keep every byte.
TEST(Arena, PagesGivenBackKeepTheNeighbours) {
    if (!arenaServes()) GTEST_SKIP() << "no arena in this build (sanitizers or another system)";
    // Two blocks of 128 MiB fill the resident budget of 256 MiB; only their
    // first pages are ever touched.
    void* big1 = arena::allocate((std::size_t(128) << 20) - 64);
    void* big2 = arena::allocate((std::size_t(128) << 20) - 64);
    ASSERT_NE(big1, nullptr);
    ASSERT_NE(big2, nullptr);

    // Odd sizes, so that the blocks start and end inside pages.
    const std::vector<std::size_t> sizes = {5000, 10000, 9000, 20000, 7000, 30000, 4500};
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        blocks.push_back(arena::allocate(sizes[i]));
        ASSERT_NE(blocks.back(), nullptr);
        fill(blocks.back(), sizes[i], static_cast<unsigned char>(40 + i));
    }
    arena::release(big1);
    arena::release(big2);
    // Every other block goes now, past the budget; the others must not change.
    for (std::size_t i = 0; i < sizes.size(); i += 2) arena::release(blocks[i]);
    for (std::size_t i = 1; i < sizes.size(); i += 2)
        EXPECT_TRUE(intact(blocks[i], sizes[i], static_cast<unsigned char>(40 + i))) << sizes[i];
    // A block given back is whole and usable when handed out again (the
    // last freed of a size first).
    for (std::size_t i = sizes.size() + 1; (i -= 2) < sizes.size();) {
        void* again = arena::allocate(sizes[i]);
        ASSERT_EQ(again, blocks[i]);
        fill(again, sizes[i], 99);
        EXPECT_TRUE(intact(again, sizes[i], 99));
    }
    for (std::size_t i = 1; i < sizes.size(); i += 2)
        EXPECT_TRUE(intact(blocks[i], sizes[i], static_cast<unsigned char>(40 + i))) << sizes[i];
    for (void* p : blocks) arena::release(p);
}

#ifdef __linux__
// Blocks of a huge page (2 MiB) and more start on a huge page boundary, and
// giving their pages back returns every page of the data: no huge page is
// ever given back in part, which would split it and leave that range to
// 4 KiB faults at every later use.
TEST(Arena, BigBlocksAreGivenBackInWholeHugePages) {
    if (!arenaServes()) GTEST_SKIP() << "no arena in this build (sanitizers or another system)";
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    const long page = ::sysconf(_SC_PAGESIZE);
    ASSERT_GT(page, 0);
    for (const std::size_t bytes : {kHugePage, std::size_t(3) << 20, (std::size_t(5) << 20) + 12345}) {
        void* p = arena::allocate(bytes);
        ASSERT_NE(p, nullptr) << bytes;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % kHugePage, 0u) << bytes;
        fill(p, bytes, 7);
        arena::release(p);
        arena::trim();
        std::vector<unsigned char> resident((bytes + std::size_t(page) - 1) / std::size_t(page));
        ASSERT_EQ(::mincore(p, bytes, resident.data()), 0);
        std::size_t kept = 0;
        for (unsigned char r : resident) kept += r & 1;
        EXPECT_EQ(kept, 0u) << "pages of a freed block of " << bytes << " bytes stayed resident";
        // Handed out again, whole and usable.
        void* again = arena::allocate(bytes);
        ASSERT_EQ(again, p) << bytes;
        fill(again, bytes, 9);
        EXPECT_TRUE(intact(again, bytes, 9));
        arena::release(again);
    }
}
#endif
