// The memory the engine keeps between calls (transform tables, scratch, cached
// blocks) is counted, given back on request, and rebuilt by the next call with
// the same results.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>

#include "engine/block_cache.hpp"
#include "engine/ntt.hpp"
#include "engine/ntt_avx2.hpp"
#include "engine/operations.hpp"

#include "tests/support/capped_child.hpp"

namespace numelio::engine {
namespace {

std::string wholeOperand(std::size_t n, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::string s(n, '0');
    for (char& c : s) c = char('0' + rng() % 10);
    s[0] = '8';
    return s + ",0";
}

struct BackEndCase {
    const char* name;
    bool vec;  // the vector back end (else the scalar one)
};

class ReleaseMemory : public testing::TestWithParam<BackEndCase> {
protected:
    void SetUp() override { ntt::enable_vector_back_end(GetParam().vec); }
    void TearDown() override { ntt::enable_vector_back_end(true); }
};

TEST_P(ReleaseMemory, GivesEverythingBackAndTheNextProductIsTheSame) {
    const std::string a = wholeOperand(2'000'000, 1), b = wholeOperand(1'700'000, 2);
    release_memory();
    EXPECT_EQ(held_memory_bytes(), 0u);
    const std::string first = OpMultiplicar("", a, "", b, 50).value;
    // Tables and scratch of a transform of about 4 * 10^5 coefficients.
    const std::size_t retained = held_memory_bytes();
    EXPECT_GT(retained, std::size_t(4) << 20);

    release_memory_above(retained);  // not above: kept
    EXPECT_EQ(held_memory_bytes(), retained);
    release_memory_above(retained - 1);
    EXPECT_EQ(held_memory_bytes(), 0u);

    EXPECT_EQ(OpMultiplicar("", a, "", b, 50).value, first);
    EXPECT_EQ(OpMultiplicar("", a, "", a, 50).value, OpMultiplicar("", a, "", a.substr(0), 50).value);
    release_memory();
    EXPECT_EQ(held_memory_bytes(), 0u);
}

// A number times an equal copy of itself (two texts, as "x itself" in the window
// gives them) is squared: the general product's transformed operand is never
// built, so less memory is kept, and the result is the product's.
TEST_P(ReleaseMemory, EqualOperandsAreSquared) {
    const std::string a = wholeOperand(2'000'000, 5);
    const std::string copy(a.begin(), a.end());  // other storage, the same digits
    const std::string b = wholeOperand(2'000'000, 6);
    ASSERT_NE(a.data(), copy.data());
    release_memory();
    const std::string square = OpMultiplicar("", a, "", copy, 50).value;
    const std::size_t heldAfterSquare = held_memory_bytes();
    release_memory();
    OpMultiplicar("", a, "", b, 50);
    const std::size_t heldAfterProduct = held_memory_bytes();
    // The product's transformed operand, kept in the block cache once freed
    // (a build without the cache keeps no freed block to compare).
    if (block_cache::enabled()) {
        EXPECT_LT(heldAfterSquare, heldAfterProduct)
            << "square " << heldAfterSquare << " bytes, product " << heldAfterProduct;
    }
    // a * a = a * (a - 1) + a, the right side through the general product.
    const std::string aLessOne = OpSubtrair("", a, "", "1,0", 50).value;
    const std::string product = OpMultiplicar("", a, "", aLessOne, 50).value;
    EXPECT_EQ(OpSomar("", product, "", a, 50).value, square);
    release_memory();
}

// A product whose transformed operand serves once forms each prime's product in
// that operand's residues: the vector back end keeps one scratch array where a
// square, which has no transformed operand, needs three.
TEST(ReleaseMemoryVector, AProductUsedOnceKeepsOneScratchArray) {
    if (!ntt::vector_back_end_enabled()) GTEST_SKIP() << "no vector back end on this processor";
    const std::string a = wholeOperand(2'000'000, 7), b = wholeOperand(2'000'000, 8);
    auto heldBesideCache = [] { return held_memory_bytes() - block_cache::cached_bytes(); };
    release_memory();
    const std::string product = OpMultiplicar("", a, "", b, 50).value;
    const std::size_t forProduct = heldBesideCache();
    release_memory();
    OpMultiplicar("", a, "", a, 50);
    const std::size_t forSquare = heldBesideCache();
    // The same tables; two scratch arrays of about 1.5 MiB fewer.
    EXPECT_LT(forProduct + (std::size_t(2) << 20), forSquare)
        << "product " << forProduct << " bytes, square " << forSquare;
    // The result is the scalar back end's (which has its own scratch).
    ntt::enable_vector_back_end(false);
    const std::string scalar = OpMultiplicar("", a, "", b, 50).value;
    ntt::enable_vector_back_end(true);
    EXPECT_EQ(scalar, product);
    release_memory();
}

// The vector back end tables the inverse roots of the short stages only (the
// long ones read the forward table backwards): per prime the forward roots and
// their companions, and a little more, where four full tables used to be.
TEST(ReleaseMemoryVector, TheLongStagesTakeNoInverseTable) {
    if (!ntt::vector_back_end_enabled()) GTEST_SKIP() << "no vector back end on this processor";
    const std::string a = wholeOperand(1'000'000, 9), b = wholeOperand(1'000'000, 10);
    release_memory();
    const std::string product = OpMultiplicar("", a, "", b, 50).value;
    const std::size_t length = ntt::good_length(2 * 111'112 - 1);  // 1 000 000 digits: 111 112 limbs
    const std::size_t radix2 = std::has_single_bit(length) ? length : length / 3;
    ASSERT_GT(radix2, std::size_t(1) << 15);
    EXPECT_LT(ntt32::held_bytes(), 3 * 3 * radix2 * sizeof(std::uint32_t)) << "transform length " << length;
    ntt::enable_vector_back_end(false);
    const std::string scalar = OpMultiplicar("", a, "", b, 50).value;
    ntt::enable_vector_back_end(true);
    EXPECT_EQ(scalar, product);
    release_memory();
}

INSTANTIATE_TEST_SUITE_P(BackEnds, ReleaseMemory, testing::Values(BackEndCase{"Vector", true}, BackEndCase{"Scalar", false}),
                         [](const auto& info) { return std::string(info.param.name); });

#if defined(__linux__) && !defined(NUMELIO_UNDER_ASAN)

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

// The pages of the tables, the scratch and the freed limb arrays leave the
// process: its resident size falls by most of what the product added.
TEST(ReleaseMemoryResident, TheResidentSizeFallsBack) {
    release_memory();
    // Large enough that the product adds over 40 MiB (about 10 bytes a digit).
    const std::string a = wholeOperand(4'000'000, 3), b = wholeOperand(4'000'000, 4);
    const long before = residentKiB();
    const std::size_t size = OpMultiplicar("", a, "", b, 50).value.size();
    EXPECT_GT(size, 7'999'000u);
    const long after = residentKiB();
    ASSERT_GT(after - before, 40 * 1024) << "the product added less than 40 MiB";
    release_memory();
    const long released = residentKiB();
    EXPECT_LT(released - before, (after - before) / 4)
        << "before " << before << " KiB, after the product " << after << " KiB, after the release " << released;
}

#endif

}  // namespace
}  // namespace numelio::engine
