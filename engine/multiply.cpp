#include "engine/multiply.hpp"

#include "engine/cancellation.hpp"

#include <algorithm>
#include <vector>

#include "engine/ntt.hpp"

namespace numelio::engine {

namespace detail {

// Product scanning: each result limb is one column sum of limb products, kept in
// a 128-bit chunk accumulator (a product is below 10^18 < 2^60), so only one
// division by 10^9 per column is needed. O(na * nb).
void mul_schoolbook(Limb* r, const Limb* a, std::size_t na, const Limb* b, std::size_t nb) {
    kernels::u128 acc = 0;
    const std::size_t columns = na + nb - 1;
    for (std::size_t k = 0; k < columns; ++k) {
        // A checkpoint of the engine's Control every 2^16 columns.
        if ((k & 0xFFFF) == 0xFFFF) checkpoint(0x10000);
        const std::size_t i_low = k >= nb ? k - nb + 1 : 0;
        const std::size_t i_high = std::min(k, na - 1);
        std::uint64_t low = 0;  // partial sum: at most 16 products before folding
        unsigned pending = 0;
        for (std::size_t i = i_low; i <= i_high; ++i) {
            low += std::uint64_t(a[i]) * b[k - i];
            if (++pending == 16) {
                acc += low;
                low = 0;
                pending = 0;
            }
        }
        acc += low;
        r[k] = kernels::split_limb(acc, acc);
    }
    r[columns] = Limb(acc);  // the final carry is below 10^9
}

namespace {

std::size_t karatsuba_scratch(std::size_t n) {
    std::size_t total = 0;
    while (n >= kKaratsubaThreshold) {
        const std::size_t h = n - n / 2;
        total += 4 * (h + 1);
        n = h + 1;
    }
    return total;
}

// a0 + a1 into s (h + 1 limbs), a0 of h limbs and a1 of l <= h limbs.
void half_sum(Limb* s, const Limb* a0, std::size_t h, const Limb* a1, std::size_t l) {
    Limb carry = kernels::add_n(s, a0, a1, l);
    s[h] = kernels::add_1(s + l, a0 + l, h - l, carry);
}

void karatsuba(Limb* r, const Limb* a, const Limb* b, std::size_t n, Limb* scratch) {
    if (n < kKaratsubaThreshold) {
        mul_schoolbook(r, a, n, b, n);
        return;
    }
    // a = a0 + a1 B^h, b = b0 + b1 B^h; a*b = z0 + (z1 - z0 - z2) B^h + z2 B^2h with
    // z0 = a0 b0, z2 = a1 b1 and z1 = (a0 + a1)(b0 + b1).
    const std::size_t l = n / 2, h = n - l;
    Limb* sa = scratch;
    Limb* sb = sa + (h + 1);
    Limb* z1 = sb + (h + 1);
    Limb* deeper = z1 + 2 * (h + 1);
    half_sum(sa, a, h, a + h, l);
    const bool square = a == b;
    if (!square) half_sum(sb, b, h, b + h, l);
    karatsuba(r, a, b, h, deeper);
    if (l == h)
        karatsuba(r + 2 * h, a + h, b + h, l, deeper);
    else
        mul(r + 2 * h, a + h, l, b + h, l);
    karatsuba(z1, sa, square ? sa : sb, h + 1, deeper);
    const std::size_t z1_len = 2 * h + 2;
    Limb borrow = kernels::sub_n(z1, z1, r, 2 * h);
    kernels::sub_1(z1 + 2 * h, z1 + 2 * h, z1_len - 2 * h, borrow);
    borrow = kernels::sub_n(z1, z1, r + 2 * h, 2 * l);
    kernels::sub_1(z1 + 2 * l, z1 + 2 * l, z1_len - 2 * l, borrow);
    // z1 - z0 - z2 = a0 b1 + a1 b0 < 2 B^(h+l): it fits in the 2n - h limbs above B^h.
    const std::size_t span = std::min(z1_len, 2 * n - h);
    Limb carry = kernels::add_n(r + h, r + h, z1, span);
    kernels::add_1(r + h + span, r + h + span, 2 * n - h - span, carry);
}

}  // namespace

void mul_karatsuba(Limb* r, const Limb* a, const Limb* b, std::size_t n) {
    LimbVector scratch(karatsuba_scratch(n) + 1);
    karatsuba(r, a, b, n, scratch.data());
}

}  // namespace detail

std::size_t transform_threshold() {
    return ntt::vector_back_end_enabled() ? kTransformThreshold : kScalarTransformThreshold;
}

void mul(Limb* r, const Limb* a, std::size_t na, const Limb* b, std::size_t nb) {
    if (na < nb) {
        std::swap(a, b);
        std::swap(na, nb);
    }
    const std::size_t transform_from = transform_threshold();
    if (nb >= transform_from) return mul_ntt(r, a, na, b, nb);
    if (nb < kKaratsubaThreshold) return detail::mul_schoolbook(r, a, na, b, nb);
    if (na == nb) return detail::mul_karatsuba(r, a, b, na);
    // Pieces of a of b's length, each a balanced product (the last one shorter).
    fill_with_checkpoints(r, na + nb, Limb(0));
    LimbVector partial(2 * nb);
    for (std::size_t at = 0; at < na; at += nb) {
        if (at % (nb << 8) == 0) checkpoint(nb << 8);  // every 256 pieces
        const std::size_t len = std::min(nb, na - at);
        mul(partial.data(), a + at, len, b, nb);
        const std::size_t span = len + nb;
        // The carry rarely runs beyond the piece: add_1 stops where it ends.
        Limb carry = kernels::add_n(r + at, r + at, partial.data(), span);
        add_1_checked(r + at + span, r + at + span, na + nb - at - span, carry);
    }
}

Natural multiply(const Natural& a, const Natural& b) {
    if (a.is_zero() || b.is_zero()) return {};
    Natural r;
    resize_with_checkpoints(r.limbs, a.size() + b.size());
    mul(r.limbs.data(), a.limbs.data(), a.size(), b.limbs.data(), b.size());
    r.normalise();
    return r;
}

}  // namespace numelio::engine
