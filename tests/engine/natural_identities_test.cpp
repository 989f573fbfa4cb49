// Identities on large random naturals, at sizes on both sides of every cut-over
// (engine/multiply.hpp, engine/division.hpp, the transform's lengths), with each
// transform back end (vector and scalar):
//   every multiplication algorithm equals a plain schoolbook product (or, beyond
//   its reach, agrees with it modulo several primes); cyclic products equal the
//   plain product folded modulo (10^9)^L - 1; q*b + r = a with 0 <= r < b, and
//   algorithm D and Newton division agree; s^2 <= n < (s+1)^2.
// Operands include the transform's worst cases: all limbs 999999999, long zero
// runs, lengths at powers of two (and three times powers of two) and one past.
// Every failure message carries the random seed (NUMELIO_TEST_SEED replays it).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/decimal_text.hpp"
#include "engine/division.hpp"
#include "engine/multiply.hpp"
#include "engine/natural.hpp"
#include "engine/ntt.hpp"
#include "engine/square_root.hpp"
#include "random_operands.hpp"

namespace numelio::engine {
namespace {

using testing::test_seed;

// The tests convert these to int and back, picking another operand's shape with % 4, so the
// enumerators must stay numbered 0 to 3. describe() prints the same number.
enum class Shape { uniform, nines, sparse, top_heavy };
constexpr Shape kShapes[] = {Shape::uniform, Shape::nines, Shape::sparse, Shape::top_heavy};

// Returns a number of exactly `limbs` limbs, lowest limb first. The number of draws taken from rng
// depends on the shape, so changing a case here changes the operands of all later cases under the
// same seed.
Natural random_natural(std::mt19937_64& rng, std::size_t limbs, Shape shape) {
    LimbVector v(limbs);
    for (auto& limb : v) {
        switch (shape) {
            case Shape::uniform: limb = Limb(rng() % kLimbBase); break;
            case Shape::nines: limb = kLimbBase - 1; break;
            // About one limb in sixteen is drawn, the rest are zero, which gives the long zero
            // runs.
            case Shape::sparse: limb = rng() % 16 == 0 ? Limb(rng() % kLimbBase) : 0; break;
            // A quarter of the limbs are zero and the others 999999997 to 999999999, so both
            // extremes meet within one operand.
            case Shape::top_heavy: limb = rng() % 4 == 0 ? 0 : kLimbBase - 1 - Limb(rng() % 3); break;
        }
    }
    // A zero top limb would make the number shorter than the size under test, so it is replaced by
    // 1 to 999999999. The first condition keeps back() off an empty vector.
    if (limbs > 0 && v.back() == 0) v.back() = 1 + Limb(rng() % (kLimbBase - 1));
    return Natural::from_limbs(std::move(v));
}

// Plain schoolbook product with 64-bit sums, independent of the engine.
Natural plain_product(const Natural& a, const Natural& b) {
    if (a.is_zero() || b.is_zero()) return {};
    // A product has at most a.size() + b.size() limbs, so the last entry stays zero. Comparing the
    // result with the engine's relies on from_limbs dropping leading zero limbs.
    std::vector<std::uint64_t> acc(a.size() + b.size() + 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.size(); ++j) {
            // Cannot overflow: with B = 10^9 the sum is at most (B-1) + (B-1)^2 + (B-1) = B^2 - 1,
            // below 2^64, and the new carry is again at most B - 1.
            std::uint64_t t = acc[i + j] + std::uint64_t(a.limbs[i]) * b.limbs[j] + carry;
            acc[i + j] = t % kLimbBase64;
            carry = t / kLimbBase64;
        }
        // Earlier rows wrote no further than index i + b.size() - 1, so the first entry reached
        // here is still zero and takes the whole carry in one step.
        for (std::size_t k = i + b.size(); carry != 0; ++k) {
            std::uint64_t t = acc[k] + carry;
            acc[k] = t % kLimbBase64;
            carry = t / kLimbBase64;
        }
    }
    return Natural::from_limbs(LimbVector(acc.begin(), acc.end()));
}

// a mod p for a prime p below 2^32.
std::uint64_t residue(const Natural& a, std::uint64_t p) {
    std::uint64_t r = 0;
    // Horner's rule from the top limb down. With r < p < 2^32, r * 10^9 plus a limb stays below
    // about 4.3 * 10^18 and fits 64 bits. Zero has no limbs to add and gives 0.
    for (std::size_t i = a.size(); i-- > 0;) r = (r * kLimbBase64 + a.limbs[i]) % p;
    return r;
}

// A product checked against its operands modulo three primes (for sizes beyond the
// plain product's reach): a wrong limb anywhere changes the residues.
void expect_product_residues(const Natural& a, const Natural& b, const Natural& product,
                             const std::string& what) {
    // Each prime exceeds 10^9, so a single wrong limb, an error of d * B^k with 0 < |d| < B,
    // cannot vanish modulo any of them. Several wrong limbs could cancel for one prime, hence
    // three. Being below 2^32, two residues also multiply without overflow.
    for (std::uint64_t p : {4294967291ull, 4294967279ull, 2147483647ull}) {
        EXPECT_EQ(residue(product, p), residue(a, p) * residue(b, p) % p) << what << " mod " << p;
    }
}

// The shape is the one of the calling loop, which in the division tests belongs to the divisor.
// The back end is read at the time of the call, and root tests pass 0 for nb.
std::string describe(const char* what, std::size_t na, std::size_t nb, Shape shape) {
    return std::string(what) + " " + std::to_string(na) + " x " + std::to_string(nb) + " limbs, shape " +
           std::to_string(int(shape)) + ", vector back end " +
           (ntt::vector_back_end_enabled() ? "on" : "off") + ", seed " + std::to_string(test_seed());
}

// Calls one algorithm directly, past the size choice made by multiply(). The result buffer has
// a.size() + b.size() limbs, the most a product can need, and from_limbs takes it over.
Natural via(void (*algorithm)(Limb*, const Limb*, std::size_t, const Limb*, std::size_t),
            const Natural& a, const Natural& b) {
    LimbVector r(a.size() + b.size());
    algorithm(r.data(), a.limbs.data(), a.size(), b.limbs.data(), b.size());
    return Natural::from_limbs(std::move(r));
}

// Runs each test once with the vector transform back end (when the processor has
// it) and once with the scalar one.
// Each test also requires that no correction went beyond its proven bound (see
// detail::slow_corrections): the fast paths alone gave every result.
class BackEnd : public ::testing::TestWithParam<bool> {
protected:
    // The switch is a request: reading it back shows whether the processor has the vector back
    // end. Without the skip, the "vector" run would silently repeat the scalar one.
    void SetUp() override {
        ntt::enable_vector_back_end(GetParam());
        if (GetParam() && !ntt::vector_back_end_enabled()) GTEST_SKIP() << "no vector back end here";
        slow_before_ = detail::slow_corrections();
    }
    // The switch outlives the test object, so it is set back to vector for whatever test runs
    // next.
    void TearDown() override {
        EXPECT_EQ(detail::slow_corrections(), slow_before_) << "a correction exceeded its bound";
        ntt::enable_vector_back_end(true);
    }

private:
    // Count at the start of the test. TearDown compares with it and not with zero, because the
    // counter carries on from one test to the next.
    std::size_t slow_before_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Transforms, BackEnd, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "vector" : "scalar"; });

// Lengths on both sides of each multiplication cut-over and of the transform's
// block sizes and length steps.
std::vector<std::size_t> product_sizes() {
    std::vector<std::size_t> sizes = {1, 2, 3, 7, 8, 9, 16, 17, 31, 32, 33};
    // Taken from the engine's own constants, so the sizes follow when a threshold is retuned.
    // Sizes that appear twice only cost time.
    for (std::size_t t : {kTransformThreshold, kKaratsubaThreshold, kScalarTransformThreshold,
                          std::size_t(2 * kKaratsubaThreshold)})
        for (std::size_t s : {t - 1, t, t + 1}) sizes.push_back(s);
    for (std::size_t s : {255, 256, 257, 383, 384, 385, 512, 513, 768, 769, 1023, 1024, 1025})
        sizes.push_back(s);
    return sizes;
}

TEST_P(BackEnd, ProductsMatchThePlainProductAcrossCutOvers) {
    // Each test mixes its own constant into the seed, so one seed gives the tests different
    // operands and still replays all of them.
    std::mt19937_64 rng(test_seed() ^ 0x6d75);
    for (std::size_t na : product_sizes()) {
        for (Shape shape : kShapes) {
            // Balanced, slightly unbalanced and very unbalanced partners.
            for (std::size_t nb : {na, na / 2 + 1, std::size_t(1), std::size_t(3), na / 7 + 1}) {
                const Natural a = random_natural(rng, na, shape);
                // The partner's shape shifts with its length, which mixes shapes: for na = 257 the
                // lengths are 257, 129, 1, 3 and 37, and a uniform a meets nines at 257 (257 % 4 =
                // 1) but top_heavy at 3.
                const Natural b = random_natural(rng, nb, Shape((int(shape) + nb) % 4));
                ASSERT_EQ(multiply(a, b), plain_product(a, b)) << describe("product", na, nb, shape);
            }
            const Natural a = random_natural(rng, na, shape);
            // The same object on both sides exercises squaring, which random pairs would hardly
            // ever reach.
            ASSERT_EQ(multiply(a, a), plain_product(a, a)) << describe("square", na, na, shape);
        }
    }
}

TEST_P(BackEnd, EachMultiplicationAlgorithmMatchesThePlainProduct) {
    std::mt19937_64 rng(test_seed() ^ 0x616c);
    // Every algorithm runs at every size here, including sizes where multiply() would choose
    // another one, so a fault cannot hide behind the cut-overs.
    for (std::size_t n : {1, 2, 5, 40, 95, 96, 97, 130, 200, 333}) {
        for (Shape shape : kShapes) {
            const Natural a = random_natural(rng, n, shape);
            const Natural b = random_natural(rng, n, shape);
            const Natural want = plain_product(a, b);
            ASSERT_EQ(via(detail::mul_schoolbook, a, b), want) << describe("schoolbook", n, n, shape);
            LimbVector r(2 * n);
            // Karatsuba takes a single length for both operands, so it does not fit via() and is
            // given its 2n result limbs by hand.
            detail::mul_karatsuba(r.data(), a.limbs.data(), b.limbs.data(), n);
            ASSERT_EQ(Natural::from_limbs(std::move(r)), want) << describe("karatsuba", n, n, shape);
            ASSERT_EQ(via(mul_ntt, a, b), want) << describe("transform", n, n, shape);
            ASSERT_EQ(via(mul_ntt, a, a), plain_product(a, a)) << describe("transform square", n, n, shape);
            // Very unbalanced through the transform: pieces sharing one transform.
            const Natural c = random_natural(rng, 20 * n + 7, Shape::uniform);
            ASSERT_EQ(via(mul_ntt, c, a), plain_product(c, a)) << describe("transform pieces", c.size(), n, shape);
        }
    }
}

TEST_P(BackEnd, CyclicProductsAreThePlainProductFolded) {
    std::mt19937_64 rng(test_seed() ^ 0x6379);
    for (std::size_t length : {std::size_t(64), std::size_t(96), std::size_t(128), std::size_t(384),
                               std::size_t(1024), std::size_t(1536), std::size_t(3072)}) {
        // mul_cyclic is given the length as it stands, so each one must already be a transform
        // length: a power of two, or three times one such as 96 = 3 * 32.
        ASSERT_EQ(ntt::good_length(length), length);
        for (Shape shape : kShapes) {
            // Products that fit and products that wrap: at length 96 these are 48 x 32 and 24 x 1
            // limbs, which fit, and 95 x 48 and 96 x 96, which have to be folded.
            for (auto [na, nb] : {std::pair<std::size_t, std::size_t>{length / 2, length / 3},
                                  {length - 1, length / 2}, {length, length}, {length / 4, 1}}) {
                const Natural a = random_natural(rng, na, shape);
                const Natural b = random_natural(rng, nb, shape);
                LimbVector got(length);
                ntt::mul_cyclic(a.limbs.data(), na, b.limbs.data(), nb, length, got.data());
                const Natural product = plain_product(a, b);
                const LimbVector want = ntt::fold(product.limbs.data(), product.size(), length);
                // Compared as limb vectors of full length, not as naturals, so the leading zero
                // limbs of the residue must be written too.
                ASSERT_EQ(got, want) << describe("cyclic product", na, nb, shape) << " at length " << length;
            }
        }
        // (B^L - 1) * 1 is zero modulo B^L - 1: all-nines residues are written as zero.
        const Natural nines = random_natural(rng, length, Shape::nines);
        const Limb one = 1;
        // Filled with 7 so that the zeros expected below can only come from the call itself.
        LimbVector got(length, 7);
        ntt::mul_cyclic(nines.limbs.data(), length, &one, 1, length, got.data());
        ASSERT_EQ(got, LimbVector(length, 0)) << "all nines at length " << length;
    }
}

TEST_P(BackEnd, LargeTransformProductsAgreeModuloPrimes) {
    std::mt19937_64 rng(test_seed() ^ 0x6c61);
    // Product lengths at and one past 2^k and 3 * 2^k, with all-nines operands that
    // make the coefficients as large as they can be.
    for (std::size_t n : {2048, 2049, 3072, 3073, 8192, 8193, 24576, 24577, 65536, 65537}) {
        for (Shape shape : {Shape::nines, Shape::uniform, Shape::sparse}) {
            const Natural a = random_natural(rng, n, shape);
            const Natural b = random_natural(rng, n, shape);
            const Natural product = multiply(a, b);
            expect_product_residues(a, b, product, describe("product", n, n, shape));
            // Both top limbs are nonzero, so each operand is at least B^(n-1) and the product at
            // least B^(2n-2), a number of 2n - 1 limbs.
            EXPECT_GE(product.size(), 2 * n - 1);
        }
    }
    // (B^n - 1)^2 = B^2n - 2 B^n + 1, limb by limb.
    for (std::size_t n : {4096, 65537}) {
        const Natural nines = random_natural(rng, n, Shape::nines);
        const Natural square = multiply(nines, nines);
        // Must stop the test on failure, since the checks below index limbs up to 2n - 1.
        ASSERT_EQ(square.size(), 2 * n);
        // The pattern in its smallest case, n = 1: 999999999^2 = 999999998 000000001, so limb 0 is
        // 1 and limb n is B - 2. Larger n adds zeros between them and nines above.
        EXPECT_EQ(square.limbs[0], 1u);
        for (std::size_t i = 1; i < n; ++i) ASSERT_EQ(square.limbs[i], 0u) << "limb " << i;
        EXPECT_EQ(square.limbs[n], kLimbBase - 2);
        for (std::size_t i = n + 1; i < 2 * n; ++i) ASSERT_EQ(square.limbs[i], kLimbBase - 1) << "limb " << i;
    }
    // Very unbalanced operands, cut into pieces.
    for (auto [na, nb] : {std::pair<std::size_t, std::size_t>{100000, 70}, {100000, 300}, {50000, 20000},
                          {70001, 4097}}) {
        const Natural a = random_natural(rng, na, Shape::uniform);
        const Natural b = random_natural(rng, nb, Shape::nines);
        expect_product_residues(a, b, multiply(a, b), describe("product", na, nb, Shape::nines));
    }
}

// Only one pair satisfies both q*b + r = a and r < b, so the two checks settle the result without
// a reference division. b must not be zero. A failed ASSERT leaves this helper only; the calling
// loop goes on.
void expect_division_identity(const Natural& a, const Natural& b, const std::string& what) {
    Natural q, r;
    divide(a, b, &q, &r);
    ASSERT_LT(compare(r, b), 0) << what << ": remainder not below the divisor";
    Natural back = multiply(q, b);
    add_in_place(back, r);
    ASSERT_EQ(back, a) << what << ": q*b + r differs from a";
    Natural q_only, r_only;
    // Either output may be null. Asking for one alone must give the same value as asking for both,
    // even if divide() then skips work.
    divide(a, b, &q_only, nullptr);
    ASSERT_EQ(q_only, q) << what << ": quotient alone differs";
    divide(a, b, nullptr, &r_only);
    ASSERT_EQ(r_only, r) << what << ": remainder alone differs";
}

TEST_P(BackEnd, QuotientTimesDivisorPlusRemainderIsTheDividend) {
    std::mt19937_64 rng(test_seed() ^ 0x6469);
    std::vector<std::size_t> divisor_sizes = {1, 2, 3, 4, 17};
    for (std::size_t t : {kNewtonDivisorLimbs, std::size_t(40), kTransformThreshold, kScalarTransformThreshold})
        for (std::size_t s : {t - 1, t, t + 1}) divisor_sizes.push_back(s);
    for (std::size_t s : {300, 511, 512, 1024, 1025, 2500}) divisor_sizes.push_back(s);
    for (std::size_t nb : divisor_sizes) {
        // Quotients from one limb to many blocks of the divisor's length, and the
        // quotient lengths where kNewtonDivisionWork switches algorithms.
        std::vector<std::size_t> extras = {0, 1, 5, nb / 2 + 1, nb, 2 * nb + 3, 3000};
        // A dividend of nb + extra limbs has a quotient of extra or extra + 1 limbs, so extras
        // just under switch_at put quotients on both sides of the switch. For large divisors
        // switch_at is 0 or 1, where switch_at - 2 would wrap around; the guard leaves those out.
        const std::size_t switch_at = kNewtonDivisionWork / nb;
        if (switch_at > 1) extras.insert(extras.end(), {switch_at - 2, switch_at - 1, switch_at});
        for (std::size_t extra : extras) {
            for (Shape shape : kShapes) {
                const Natural b = random_natural(rng, nb, shape);
                const Natural a = random_natural(rng, nb + extra, Shape((int(shape) + 1) % 4));
                expect_division_identity(a, b, describe("division", nb + extra, nb, shape));
            }
        }
    }
}

TEST_P(BackEnd, AlgorithmDAndNewtonDivisionAgree) {
    std::mt19937_64 rng(test_seed() ^ 0x6167);
    for (std::size_t nb : {3, 8, 39, 40, 41, 64, 100, 177, 400}) {
        // Quotients much shorter than, as long as, and longer than the divisor: for nb = 40 the
        // extras are 0, 1, 2, 39, 40, 41 and 125.
        for (std::size_t extra : {std::size_t(0), std::size_t(1), std::size_t(2), nb - 1, nb, nb + 1, 3 * nb + 5}) {
            for (Shape shape : kShapes) {
                const Natural b = random_natural(rng, nb, shape);
                const Natural a = random_natural(rng, nb + extra, Shape((int(shape) + 2) % 4));
                Natural q1, r1, q2, r2;
                // Both are called directly, so they meet on the same operands at sizes where
                // divide() would use just one of them.
                detail::divide_schoolbook(a, b, &q1, &r1);
                detail::divide_newton(a, b, &q2, &r2);
                const std::string what = describe("division", nb + extra, nb, shape);
                ASSERT_EQ(q1, q2) << what << ": quotients differ";
                ASSERT_EQ(r1, r2) << what << ": remainders differ";
                ASSERT_LT(compare(r1, b), 0) << what;
            }
        }
    }
}

TEST_P(BackEnd, NearMultiplesOfTheDivisor) {
    // a = q*b + r with r at 0, 1 and b - 1: the estimate's correction cases.
    std::mt19937_64 rng(test_seed() ^ 0x6e6d);
    for (std::size_t nb : {2, 3, 40, 200, 700, 1500}) {
        for (std::size_t nq : {1, 5, 300, 1200, 2600}) {
            const Natural b = random_natural(rng, nb, Shape::top_heavy);
            // With q = B^nq - 1, the remainder b - 1 gives a = B^nq * b - 1, the last dividend
            // before the quotient grows by a limb. An estimate one too high shows up there at
            // once.
            const Natural q = random_natural(rng, nq, Shape::nines);
            const Natural qb = multiply(q, b);
            for (int which = 0; which < 3; ++which) {
                Natural a = qb;
                if (which == 1) add_in_place(a, Natural::from_u64(1));
                if (which == 2) add_in_place(a, sub(b, Natural::from_u64(1)));
                Natural got_q, got_r;
                divide(a, b, &got_q, &got_r);
                const std::string what = describe("near multiple", nb + nq, nb, Shape::top_heavy);
                ASSERT_EQ(got_q, q) << what << " remainder case " << which;
                // b has at least two limbs, so 1 and b - 1 are both valid remainders and a - q*b
                // is the exact one expected.
                ASSERT_EQ(got_r, which == 0 ? Natural{} : sub(a, qb)) << what << " remainder case " << which;
            }
        }
    }
}

TEST_P(BackEnd, LargeQuotientsAndDivisors) {
    std::mt19937_64 rng(test_seed() ^ 0x6c64);
    // The quotient has na - nb or na - nb + 1 limbs: about the divisor's length for 22223 by
    // 11112, far shorter for 30000 by 29000, and far longer for 40000 by 700 and the short
    // divisors.
    for (auto [na, nb] : {std::pair<std::size_t, std::size_t>{22223, 11112}, {9504, 2223}, {20000, 1},
                          {20000, 2}, {30000, 29000}, {40000, 700}, {20000, 33}}) {
        const Natural a = random_natural(rng, na, Shape::uniform);
        const Natural b = random_natural(rng, nb, Shape::uniform);
        expect_division_identity(a, b, describe("division", na, nb, Shape::uniform));
    }
}

// The two inequalities hold for one s only, the floor of the root. For n = 10, s is 3, since 9 <=
// 10 < 16, and the remainder is 1.
void expect_root_identity(const Natural& n, const std::string& what) {
    Natural remainder;
    const Natural s = integer_sqrt(n, &remainder);
    const Natural square = multiply(s, s);
    ASSERT_LE(compare(square, n), 0) << what << ": s^2 > n";
    const Natural next = add(s, Natural::from_u64(1));
    ASSERT_GT(compare(multiply(next, next), n), 0) << what << ": (s+1)^2 <= n";
    ASSERT_EQ(remainder, sub(n, square)) << what << ": remainder";
}

TEST_P(BackEnd, RootIsTheFloorOfTheTrueRoot) {
    std::mt19937_64 rng(test_seed() ^ 0x7371);
    // Every short length is tried because odd and even limb counts differ: the root of n limbs has
    // n / 2 limbs rounded up, so 5 and 6 limbs both give 3.
    for (std::size_t n = 1; n <= 40; ++n)
        for (Shape shape : kShapes) expect_root_identity(random_natural(rng, n, shape), describe("root", n, 0, shape));
    for (std::size_t n : {63, 64, 65, 127, 128, 129, 255, 256, 257, 511, 512, 513, 1023, 1024, 1025, 2047,
                          2048, 2049, 5000, 14564, 14565})
        for (Shape shape : kShapes) expect_root_identity(random_natural(rng, n, shape), describe("root", n, 0, shape));
}

TEST_P(BackEnd, RootsOfSquaresAndTheirNeighbours) {
    std::mt19937_64 rng(test_seed() ^ 0x7073);
    for (std::size_t n : {1, 2, 3, 10, 64, 65, 300, 1025, 4000}) {
        // The size also picks the shape: 1, 65 and 1025 limbs give nines, 64, 300 and 4000
        // uniform. s is never zero, so s - 1 below is valid.
        const Natural s = random_natural(rng, n, Shape(n % 4));
        const Natural square = multiply(s, s);
        EXPECT_EQ(integer_sqrt(square), s) << "root of a square, " << n << " limbs";
        EXPECT_EQ(integer_sqrt(sub(square, Natural::from_u64(1))), sub(s, Natural::from_u64(1)))
            << "root just below a square, " << n << " limbs";
        // With s = 7 the three radicands are 49, 48 and 63, whose roots are 7, 6 and 7.
        const Natural below_next = add(square, mul_small(s, 2));  // (s+1)^2 - 1
        EXPECT_EQ(integer_sqrt(below_next), s) << "root just below the next square, " << n << " limbs";
    }
}

TEST(DecimalText, DigitsRoundTripThroughLimbs) {
    std::mt19937_64 rng(test_seed() ^ 0x7274);
    // A limb holds nine digits, so the lengths fall on and around full limbs. Inner limbs need
    // their zeros back: 1000000005 is the limbs 1 and 5, and the 5 must be written as 000000005.
    for (std::size_t length : {1, 7, 8, 9, 10, 16, 17, 18, 19, 1000, 100001}) {
        std::string digits = testing::random_digits(rng, length);
        // A leading zero would be lost in the number and the text could not come back equal.
        digits[0] = char('1' + rng() % 9);
        std::string back;
        append_digits(back, natural_from_digits(digits));
        ASSERT_EQ(back, digits) << length << " digits, seed " << test_seed();
    }
}

}  // namespace
}  // namespace numelio::engine
