// Limb kernels: the inner loops on spans of base-10^9 limbs (least significant
// first) that every larger algorithm of the engine is built from.
//
// A limb is below 10^9 < 2^30, so a product of two limbs plus two more limbs fits
// in 64 bits with room to spare (10^18 + 2*10^9 < 2^63). The only wider integer is
// the 128-bit chunk accumulator some kernels use for column sums and carries.
#pragma once

#include <cstddef>
#include <cstdint>

namespace numelio::engine {

using Limb = std::uint32_t;
inline constexpr Limb kLimbBase = 1000000000u;
inline constexpr std::uint64_t kLimbBase64 = 1000000000u;
inline constexpr unsigned kLimbDigits = 9;

// 10^k for k = 0..9.
inline constexpr Limb kPow10[10] = {1u,      10u,      100u,      1000u,      10000u,
                                    100000u, 1000000u, 10000000u, 100000000u, 1000000000u};

namespace kernels {

// 128-bit chunk accumulator (g++/clang extension; an MSVC port would keep the
// high and low halves in two 64-bit words with _umul128/_addcarry_u64).
using u128 = unsigned __int128;

// Returns v mod 10^9 and sets `quotient` to floor(v / 10^9), for v < 2^105,
// without a 128-bit division: 10^9 = 2^9 * 1953125, and the odd factor divides
// the shifted value in two 64-bit steps (compiled to multiplications).
inline Limb split_limb(u128 v, u128& quotient) {
    constexpr std::uint64_t kOdd = 1953125;
    const u128 y = v >> 9;                           // < 2^96
    const std::uint64_t high = std::uint64_t(y >> 32);  // < 2^64
    const std::uint64_t q_high = high / kOdd;
    const std::uint64_t rest = ((high - q_high * kOdd) << 32) | std::uint64_t(y & 0xffffffffu);
    const std::uint64_t q_low = rest / kOdd;  // rest < 1953125 * 2^32
    const u128 q = (u128(q_high) << 32) + q_low;
    quotient = q;
    return Limb(std::uint64_t(v) - std::uint64_t(q) * kLimbBase64);
}

// r = a + b + carry over n limbs (carry 0 or 1); returns the carry out (0 or
// 1). r may alias a or b.
inline Limb add_n(Limb* r, const Limb* a, const Limb* b, std::size_t n, Limb carry = 0) {
    for (std::size_t i = 0; i < n; ++i) {
        Limb s = a[i] + b[i] + carry;  // < 2*10^9 + 1 < 2^32
        carry = s >= kLimbBase;
        r[i] = carry ? s - kLimbBase : s;
    }
    return carry;
}

// r = a + c over n limbs, c a carry of at most one limb; returns the carry out.
inline Limb add_1(Limb* r, const Limb* a, std::size_t n, Limb c) {
    std::size_t i = 0;
    for (; i < n && c != 0; ++i) {
        std::uint64_t s = std::uint64_t(a[i]) + c;
        c = s >= kLimbBase64;
        r[i] = Limb(c ? s - kLimbBase64 : s);
    }
    if (r != a)
        for (; i < n; ++i) r[i] = a[i];
    return c;
}

// r = a - b - borrow over n limbs (borrow 0 or 1); returns the borrow out (0
// or 1). r may alias a or b.
inline Limb sub_n(Limb* r, const Limb* a, const Limb* b, std::size_t n, Limb borrow = 0) {
    for (std::size_t i = 0; i < n; ++i) {
        Limb d = a[i] - b[i] - borrow;  // wraps when negative
        borrow = a[i] < b[i] + borrow;
        r[i] = borrow ? d + kLimbBase : d;
    }
    return borrow;
}

// r = a - c over n limbs, c at most one limb; returns the borrow out.
inline Limb sub_1(Limb* r, const Limb* a, std::size_t n, Limb c) {
    std::size_t i = 0;
    for (; i < n && c != 0; ++i) {
        if (a[i] >= c) {
            r[i] = a[i] - c;
            c = 0;
        } else {
            r[i] = a[i] + kLimbBase - c;
            c = 1;
        }
    }
    if (r != a)
        for (; i < n; ++i) r[i] = a[i];
    return c;
}

// r = a * m over n limbs (m < 10^9); returns the carry limb. r may alias a.
inline Limb mul_1(Limb* r, const Limb* a, std::size_t n, Limb m) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t t = std::uint64_t(a[i]) * m + carry;
        carry = t / kLimbBase64;
        r[i] = Limb(t - carry * kLimbBase64);
    }
    return Limb(carry);
}

// r += a * m over n limbs (m < 10^9); returns the carry limb.
inline Limb addmul_1(Limb* r, const Limb* a, std::size_t n, Limb m) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t t = std::uint64_t(a[i]) * m + r[i] + carry;
        carry = t / kLimbBase64;
        r[i] = Limb(t - carry * kLimbBase64);
    }
    return Limb(carry);
}

// r -= a * m over n limbs (m < 10^9); returns the amount still to subtract from
// the limb above (a value below 10^9 + 3). The limb products do not depend on
// one another: each is split into its low and high limb, and only a small
// borrow (0 to 3) runs from limb to limb, computed without branches.
inline Limb submul_1(Limb* r, const Limb* a, std::size_t n, Limb m) {
    constexpr std::int64_t kBase = kLimbBase;
    std::uint64_t high = 0;
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t p = std::uint64_t(a[i]) * m;
        const std::uint64_t p_high = p / kLimbBase64;
        const std::uint64_t p_low = p - p_high * kLimbBase64;
        const std::int64_t v = std::int64_t(r[i]) - std::int64_t(p_low) - std::int64_t(high) - borrow;
        // v > -3 * 10^9 - 1: the borrow is how many bases bring it into [0, 10^9).
        borrow = std::int64_t(v < 0) + std::int64_t(v < -kBase) + std::int64_t(v < -2 * kBase);
        r[i] = Limb(v + borrow * kBase);
        high = p_high;
    }
    return Limb(high + std::uint64_t(borrow));
}

// Compares two spans of equal length n: -1, 0 or 1.
inline int cmp_n(const Limb* a, const Limb* b, std::size_t n) {
    while (n > 0) {
        --n;
        if (a[n] != b[n]) return a[n] < b[n] ? -1 : 1;
    }
    return 0;
}

// Length of the span without its high zero limbs.
inline std::size_t normalised_size(const Limb* a, std::size_t n) {
    while (n > 0 && a[n - 1] == 0) --n;
    return n;
}

}  // namespace kernels
}  // namespace numelio::engine
