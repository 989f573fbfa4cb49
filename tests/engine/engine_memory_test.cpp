// The memory the engine keeps between calls (transform tables, scratch, cached
// blocks) is counted, given back on request, and rebuilt by the next call with
// the same results.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

#include "engine/block_cache.hpp"
#include "engine/ntt.hpp"
#include "engine/operations.hpp"

#include "tests/support/capped_child.hpp"

namespace numelio::engine {
namespace {

std::string digits(std::size_t n, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::string s(n, '0');
    for (char& c : s) c = char('0' + rng() % 10);
    s[0] = '8';
    return s + ",0";
}

struct Caso {
    const char* nome;
    bool vetor;  // the vector back end (else the scalar one)
};

class ReleaseMemory : public testing::TestWithParam<Caso> {
protected:
    void SetUp() override { ntt::enable_vector_back_end(GetParam().vetor); }
    void TearDown() override { ntt::enable_vector_back_end(true); }
};

TEST_P(ReleaseMemory, GivesEverythingBackAndTheNextProductIsTheSame) {
    const std::string a = digits(2'000'000, 1), b = digits(1'700'000, 2);
    release_memory();
    EXPECT_EQ(held_memory_bytes(), 0u);
    const std::string primeiro = OpMultiplicar("", a, "", b, 50).valor;
    // Tables and scratch of a transform of about 4 * 10^5 coefficients.
    const std::size_t retido = held_memory_bytes();
    EXPECT_GT(retido, std::size_t(4) << 20);

    release_memory_above(retido);  // not above: kept
    EXPECT_EQ(held_memory_bytes(), retido);
    release_memory_above(retido - 1);
    EXPECT_EQ(held_memory_bytes(), 0u);

    EXPECT_EQ(OpMultiplicar("", a, "", b, 50).valor, primeiro);
    EXPECT_EQ(OpMultiplicar("", a, "", a, 50).valor, OpMultiplicar("", a, "", a.substr(0), 50).valor);
    release_memory();
    EXPECT_EQ(held_memory_bytes(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, ReleaseMemory, testing::Values(Caso{"Vector", true}, Caso{"Scalar", false}),
                         [](const auto& info) { return std::string(info.param.nome); });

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
    const std::string a = digits(3'000'000, 3), b = digits(3'000'000, 4);
    const long antes = residentKiB();
    const std::size_t tamanho = OpMultiplicar("", a, "", b, 50).valor.size();
    EXPECT_GT(tamanho, 5'999'000u);
    const long depois = residentKiB();
    ASSERT_GT(depois - antes, 40 * 1024) << "the product added less than 40 MiB";
    release_memory();
    const long liberado = residentKiB();
    EXPECT_LT(liberado - antes, (depois - antes) / 4)
        << "before " << antes << " KiB, after the product " << depois << " KiB, after the release " << liberado;
}

#endif

}  // namespace
}  // namespace numelio::engine
