// Shared by the transform back ends: turns rebuilt convolution coefficients into
// base-10^9 limbs. Internal to the engine.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>

#include "engine/cancellation.hpp"
#include "engine/limb_kernels.hpp"

namespace numelio::engine::ntt_detail {

// A coefficient as three base-10^9 digits: low < 10^9, middle and top below 2^62
// (not necessarily below 10^9).
struct Digits {
    std::uint64_t low, middle, top;
};

// The digits of v < 2^92.
inline Digits digits_of(kernels::u128 v) {
    kernels::u128 high;
    const std::uint64_t low = kernels::split_limb(v, high);  // high < 2^64
    const std::uint64_t top = std::uint64_t(high) / kLimbBase64;
    return {low, std::uint64_t(high) - top * kLimbBase64, top};
}

// Writes the limbs of sum(coefficient(k) * (10^9)^k, k < coefficients), each
// coefficient given by its Digits (middle and top below 2^34). The digits of each
// coefficient are found on their own, and only a small carry then runs from limb
// to limb, so that the costly parts do not wait on each other. With `wrap`, what
// is carried out of the top limb re-enters at limb 0 (the value modulo
// (10^9)^n - 1, written as exactly n limbs in [0, (10^9)^n - 1)); otherwise
// `out_len` limbs are written, which must hold the whole value. A checkpoint of
// the engine's Control is passed every 2^16 limbs.
template <class Coefficient>
void assemble_limbs(Coefficient coefficient, std::size_t n, std::size_t coefficients, bool wrap,
                    Limb* out, std::size_t out_len) {
    using kernels::u128;
    using u64 = std::uint64_t;
    const std::size_t limbs = wrap ? n : out_len;
    u64 middle_1 = 0;          // middle digit of coefficient k-1
    u64 top_1 = 0, top_2 = 0;  // top digits of coefficients k-1 and k-2
    u64 carry = 0;
    constexpr std::size_t kChunk = std::size_t(1) << 16;  // limbs between checkpoints
    for (std::size_t from = 0; from < limbs; from += kChunk) {
        const std::size_t to = std::min(limbs, from + kChunk);
        for (std::size_t k = from; k < to; ++k) {
            const Digits d = k < coefficients ? coefficient(k) : Digits{0, 0, 0};
            const u64 sum = d.low + middle_1 + top_2 + carry;  // < 10^9 + 2^35 + carry
            carry = sum / kLimbBase64;
            out[k] = Limb(sum - carry * kLimbBase64);
            middle_1 = d.middle;
            top_2 = top_1;
            top_1 = d.top;
        }
        if (to < limbs) checkpoint(to - from);
    }
    u128 rest = u128(middle_1 + top_2 + carry) + u128(top_1) * kLimbBase64;  // limbs n, n + 1
    if (!wrap) {
        assert(rest == 0);
        return;
    }
    // (10^9)^n = 1 modulo (10^9)^n - 1: the rest is added at the bottom again
    // (twice at most, the second time a single unit).
    while (rest != 0) {
        u128 c = rest;
        for (std::size_t k = 0; k < n && c != 0; ++k) out[k] = kernels::split_limb(u128(out[k]) + c, c);
        rest = c;
    }
    // The residue (10^9)^n - 1 (all limbs 999999999) is zero.
    if (std::all_of(out, out + n, [](Limb x) { return x == kLimbBase - 1; }))
        std::fill(out, out + n, Limb(0));
}

}  // namespace numelio::engine::ntt_detail
