// The seven operations against the literal reference of their procedures, on
// random short operands: signs, zeros, carries, operands whose fraction is longer
// than the current number of places, and divisors of one, two and more limbs.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "engine/operations.hpp"
#include "random_operands.hpp"
#include "reference_operations.hpp"

namespace numelio::engine {
namespace {

using testing::random_magnitude;
using testing::test_seed;
using Op = std::function<OpResult(std::string_view, std::string_view, std::string_view,
                                  std::string_view, unsigned)>;

struct Pair {
    const char* name;
    Op engine;
    Op reference;
    int cases;
    std::size_t max_integer;
};

class AgainstReference : public ::testing::TestWithParam<Pair> {};

TEST_P(AgainstReference, RandomOperandsGiveTheSameTextAndFlag) {
    const Pair& op = GetParam();
    const std::uint64_t seed = test_seed();
    std::mt19937_64 rng(seed ^ std::hash<std::string>{}(op.name));
    SCOPED_TRACE("seed " + std::to_string(seed) + " (set NUMELIO_TEST_SEED to replay)");
    int failures = 0;
    for (int i = 0; i < op.cases && failures < 10; ++i) {
        const unsigned places = 1 + unsigned(rng() % 12);
        // Fractions up to twice the places and more: values kept under a larger casasD.
        const std::string a = random_magnitude(rng, op.max_integer, 2 * places + 3);
        const std::string b = random_magnitude(rng, op.max_integer, 2 * places + 3);
        const char* sa = rng() % 2 ? "-" : "";
        const char* sb = rng() % 2 ? "-" : "";
        const OpResult want = op.reference(sa, a, sb, b, places);
        const OpResult got = op.engine(sa, a, sb, b, places);
        if (got.value != want.value || got.error != want.error) {
            ++failures;
            ADD_FAILURE() << op.name << "(\"" << sa << "\", " << a << ", \"" << sb << "\", " << b
                          << ", casasD " << places << "): got " << got.value << " erro " << got.error
                          << ", want " << want.value << " erro " << want.error;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, AgainstReference,
    ::testing::Values(Pair{"OpSomar", OpSomar, reference::add, 3000, 40},
                      Pair{"OpSubtrair", OpSubtrair, reference::subtract, 3000, 40},
                      Pair{"OpMultiplicar", OpMultiplicar, reference::multiply, 2000, 40},
                      Pair{"OpDividir", OpDividir, reference::dividir, 1500, 40},
                      Pair{"OpDiv", OpDiv, reference::div, 1500, 40},
                      Pair{"OpResto", OpResto, reference::rest, 1500, 40}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SquareRootAgainstReference, RandomRadicandsGiveTheSameText) {
    const std::uint64_t seed = test_seed();
    std::mt19937_64 rng(seed ^ 0x5157);
    SCOPED_TRACE("seed " + std::to_string(seed) + " (set NUMELIO_TEST_SEED to replay)");
    int failures = 0;
    for (int i = 0; i < 600 && failures < 10; ++i) {
        const unsigned places = 1 + unsigned(rng() % 10);
        // Small radicands too, where a long stored fraction can stop the root early.
        const std::string a = rng() % 2 ? random_magnitude(rng, 12, 2 * places + 3)
                                        : random_magnitude(rng, 0, 2 * places + 3);
        const char* sign = rng() % 8 == 0 ? "-" : "";
        const OpResult want = reference::square_root(sign, a, places);
        const OpResult got = OpRaizQuadrada(sign, a, places);
        if (got.value != want.value || got.error != want.error) {
            ++failures;
            ADD_FAILURE() << "OpRaizQuadrada(\"" << sign << "\", " << a << ", casasD " << places
                          << "): got " << got.value << " erro " << got.error << ", want "
                          << want.value << " erro " << want.error;
        }
    }
}

// Radicands below one with long fractions, built so that the early stop of the
// exactness test matters: a square s^2 followed by a few more digits.
TEST(SquareRootAgainstReference, LongFractionsOfSmallRadicands) {
    const std::uint64_t seed = test_seed();
    std::mt19937_64 rng(seed ^ 0x5158);
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (int i = 0; i < 300; ++i) {
        const unsigned places = 2 + unsigned(rng() % 8);
        const std::string root = std::to_string(1 + rng() % 30);
        std::string square = reference::digits_mul(root, root);
        // value = 0,<zeros><square><tail>: root^2 lands within casasD places.
        std::size_t zeros = rng() % 4;
        std::string fraction = std::string(zeros, '0') + square;
        if (fraction.size() > places) continue;
        fraction += std::string(places - fraction.size(), '0');
        fraction += std::to_string(1 + rng() % 9);
        const std::string a = "0," + fraction;
        const OpResult want = reference::square_root("", a, places);
        const OpResult got = OpRaizQuadrada("", a, places);
        EXPECT_EQ(got.value, want.value) << "OpRaizQuadrada(" << a << ", casasD " << places << ")";
        EXPECT_FALSE(got.error);
    }
}

}  // namespace
}  // namespace numelio::engine
