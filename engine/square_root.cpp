#include "engine/square_root.hpp"

#include "engine/cancellation.hpp"

#include <bit>

#include "engine/division.hpp"
#include "engine/multiply.hpp"

namespace numelio::engine {

namespace {

// floor(sqrt(v)) by integer Newton iteration from above. Exact for any v.
std::uint64_t isqrt_u64(std::uint64_t v) {
    if (v < 2) return v;
    std::uint64_t x = std::uint64_t(1) << ((std::bit_width(v) + 1) / 2);  // >= sqrt(v)
    while (true) {
        std::uint64_t y = (x + v / x) / 2;
        if (y >= x) return x;
        x = y;
    }
}

Natural limbs_of(const Limb* p, std::size_t n) {
    return Natural::from_limbs(LimbVector(p, p + n));
}

// Root and remainder of the 2m-limb number at x, whose top limb is at least
// 10^9 / 4. Zimmermann, "Karatsuba Square Root" (INRIA RR-3805, 1999): with
// x = a3 b^3 + a2 b^2 + a1 b + a0 and b = (10^9)^l, the root s' of the high part
// gives s' b + q with q = floor((r' b + a1) / (2 s')); the remainder
// u b + a0 - q^2 then needs at most one correction (the loop guards it anyway).
void sqrt_rem_normalised(const Limb* x, std::size_t m, Natural& s, Natural& r) {
    if (m == 1) {
        std::uint64_t v = std::uint64_t(x[1]) * kLimbBase64 + x[0];
        std::uint64_t root = isqrt_u64(v);
        s = Natural::from_u64(root);
        r = Natural::from_u64(v - root * root);
        return;
    }
    const std::size_t l = m / 2;
    checkpoint();  // one step of the recursion
    const std::size_t h = m - l;
    Natural s_high, r_high;
    sqrt_rem_normalised(x + 2 * l, h, s_high, r_high);

    Natural numerator = shift_limbs_up(r_high, l);
    add_in_place(numerator, limbs_of(x + l, l));
    Natural q, u;
    divide(numerator, mul_small(s_high, 2), &q, &u);

    s = shift_limbs_up(s_high, l);
    add_in_place(s, q);
    Natural t = shift_limbs_up(u, l);
    add_in_place(t, limbs_of(x, l));
    Natural q_squared = multiply(q, q);
    for (int steps = 0; compare(t, q_squared) < 0; ++steps) {
        if (steps == 2) {
            // One step is the proven bound; recompute q^2 without the fast
            // products before going on (see detail::slow_corrections).
            detail::count_slow_correction();
            if (!q.is_zero()) {
                LimbVector square(2 * q.size());
                detail::mul_schoolbook(square.data(), q.limbs.data(), q.size(), q.limbs.data(), q.size());
                q_squared = Natural::from_limbs(std::move(square));
            }
        }
        // s was one too large: r + 2s - 1 with the old s, then s - 1.
        add_in_place(t, mul_small(s, 2));
        sub_in_place(t, Natural::from_u64(1));
        sub_in_place(s, Natural::from_u64(1));
    }
    sub_in_place(t, q_squared);
    r = std::move(t);
}

}  // namespace

Natural integer_sqrt(const Natural& n, Natural* remainder) {
    if (n.is_zero()) {
        if (remainder != nullptr) *remainder = Natural{};
        return {};
    }
    // Pad to an even number of limbs with a zero on top (the value is unchanged),
    // then scale by 4^j so that the top limb reaches 10^9 / 4 without a new limb.
    const std::size_t m = (n.size() + 1) / 2;
    LimbVector x;
    append_limbs_checked(x, n.limbs.data(), n.size());
    resize_with_checkpoints(x, 2 * m);
    constexpr std::uint64_t kSquareBase = kLimbBase64 * kLimbBase64;  // 10^18
    std::uint64_t top = std::uint64_t(x[2 * m - 1]) * kLimbBase64 + x[2 * m - 2];
    unsigned j = 0;
    for (std::uint64_t bound = top + 1; bound <= kSquareBase / 4; bound *= 4) ++j;
    for (unsigned left = j; left > 0;) {
        unsigned step = left < 14 ? left : 14;  // 4^14 < 10^9: a one-limb factor
        mul_1_checked(x.data(), x.data(), x.size(), Limb(1) << (2 * step));
        left -= step;
    }
    while (x.back() < kLimbBase / 4) {  // at most once: the bound above is one off at worst
        mul_1_checked(x.data(), x.data(), x.size(), 4);
        ++j;
    }
    Natural s, r;
    sqrt_rem_normalised(x.data(), m, s, r);
    if (j == 0) {
        if (remainder != nullptr) *remainder = std::move(r);
        return s;
    }
    // floor(sqrt(4^j n)) = floor(2^j sqrt(n)), so the root of n is s / 2^j, floored.
    for (unsigned left = j; left > 0;) {
        unsigned step = left < 29 ? left : 29;
        div_small_in_place(s, Limb(1) << step);
        left -= step;
    }
    if (remainder != nullptr) *remainder = sub(n, multiply(s, s));
    return s;
}

}  // namespace numelio::engine
