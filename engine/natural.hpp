// Natural: an unsigned integer of any length in base-10^9 limbs.
//
// Limbs are least significant first and the vector is always normalised: no high
// zero limbs, zero is the empty vector. Decimal powers are cheap in this base:
// multiplying or dividing by 10^k is a limb shift plus one pass with a one-limb
// factor. Products and quotients live in multiply.hpp and division.hpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/block_cache.hpp"
#include "engine/limb_kernels.hpp"

namespace numelio::engine {

struct Natural {
    LimbVector limbs;

    bool is_zero() const { return limbs.empty(); }
    std::size_t size() const { return limbs.size(); }
    // Drops high zero limbs (restores the invariant after raw limb work).
    void normalise() {
        while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
    }
    static Natural from_u64(std::uint64_t v);
    // Wraps raw limbs (any high zero limbs are dropped).
    static Natural from_limbs(LimbVector raw);
    friend bool operator==(const Natural&, const Natural&) = default;
};

// -1, 0 or 1 as a is below, equal to or above b. Cost O(n).
int compare(const Natural& a, const Natural& b);

// a + b. Cost O(n).
Natural add(const Natural& a, const Natural& b);
// a += b. Cost O(n).
void add_in_place(Natural& a, const Natural& b);
// a - b; requires a >= b (throws std::logic_error otherwise: a broken invariant,
// never a user error). Cost O(n).
Natural sub(const Natural& a, const Natural& b);
// a -= b; requires a >= b (as sub). Cost O(n).
void sub_in_place(Natural& a, const Natural& b);

// a * m for a one-limb factor m < 10^9. Cost O(n).
Natural mul_small(const Natural& a, Limb m);
// a = floor(a / d) for 0 < d < 10^9; returns a mod d. Cost O(n).
Limb div_small_in_place(Natural& a, Limb d);

// a * 10^k. Cost O(n + k).
Natural mul_pow10(const Natural& a, std::uint64_t k);
// floor(a / 10^k). Cost O(n).
Natural div_pow10(const Natural& a, std::uint64_t k);
// a * (10^9)^k: k zero limbs put below a. Cost O(n + k).
Natural shift_limbs_up(const Natural& a, std::size_t k);
// a mod (10^9)^k and floor(a / (10^9)^k). Cost O(k) and O(n - k).
Natural low_limbs(const Natural& a, std::size_t k);
Natural high_limbs(const Natural& a, std::size_t k);

// kernels::sub_n, kernels::add_n, kernels::add_1 and kernels::mul_1 (r may
// alias a) with a checkpoint of the engine's Control every 2^16 limbs, for
// passes over long operands. Same results and cost O(n).
Limb sub_n_checked(Limb* r, const Limb* a, const Limb* b, std::size_t n);
Limb add_n_checked(Limb* r, const Limb* a, const Limb* b, std::size_t n, Limb carry = 0);
Limb add_1_checked(Limb* r, const Limb* a, std::size_t n, Limb carry);
Limb mul_1_checked(Limb* r, const Limb* a, std::size_t n, Limb m);

// Appends from[0 .. n) to v, with a checkpoint every 2^16 limbs: a copy of the
// limbs of 10^8 digits takes longer than a call may go without one. Cost O(n).
void append_limbs_checked(LimbVector& v, const Limb* from, std::size_t n);

// Number of decimal digits of a (0 for zero). Cost O(1).
std::uint64_t decimal_digit_count(const Natural& a);

}  // namespace numelio::engine
