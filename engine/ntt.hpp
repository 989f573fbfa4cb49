// Products of large limb spans by number-theoretic transforms (NTT).
//
// Each limb (below 10^9) is one coefficient of a polynomial; the product's
// coefficients come from a cyclic convolution computed modulo several primes and
// rebuilt by the Chinese remainder theorem (Garner's formula). Two back ends:
//  - vector (ntt_avx2.hpp): three primes below 2^30, eight residues per AVX2
//    instruction, chosen when the processor has AVX2;
//  - scalar (here): two primes just below 2^62 (both 3 * 2^32 * c + 1), with
//    Shoup's precomputed twiddle products and Harvey's lazy butterflies.
// A coefficient is at most min(na, nb) * (10^9 - 1)^2, below 2^91 for any length
// either back end allows and far below the product of its primes (2^87.7 for the
// vector one at its largest length of 3 * 2^23, 2^123 for the scalar one), so the
// rebuilt value is exact. Transform lengths are 2^k or 3 * 2^k (one radix-3
// stage), which wastes less padding than powers of two alone; radix-2 stages go
// in pairs (one pass over memory per two stages), depth-first for cache locality.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/block_cache.hpp"
#include "engine/limb_kernels.hpp"

namespace numelio::engine {

// r[0 .. na+nb) = a * b (na >= nb >= 1, r not overlapping a or b; equal operands,
// the same array or two with the same limbs, are squared with one transform
// fewer and no transformed operand kept). When na is much longer than nb, a is cut into
// pieces that share b's transform, at the length that minimises the work.
// Cost O((na + nb) log(na + nb)).
void mul_ntt(Limb* r, const Limb* a, std::size_t na, const Limb* b, std::size_t nb);

namespace ntt {

// The smallest transform length (2^k or 3 * 2^k, at least 4) holding `count`
// coefficients.
std::size_t good_length(std::size_t count);

// Two back ends compute the transforms: a vector one (three primes below 2^30,
// AVX2, see ntt_avx2.hpp) used when the processor has it, and a scalar one (two
// primes below 2^62) otherwise. Tests and measurements can turn the vector one
// off to exercise the scalar one; not for use while products are running.
void enable_vector_back_end(bool enabled);
bool vector_back_end_enabled();

// An operand transformed once at a fixed length, to be multiplied by several
// others (a divisor, a reciprocal). Holds `length` residues per prime.
class Operand {
public:
    Operand(const Limb* limbs, std::size_t count, std::size_t length);
    std::size_t length() const { return length_; }
    std::size_t count() const { return count_; }

    // out[0 .. length) = (this * a) mod ((10^9)^length - 1), the residue in
    // [0, (10^9)^length - 1) (a longer than `length` is folded first). When
    // count() + na <= length this is the whole product. Cost: two transforms of
    // `length` per prime.
    void multiply_cyclic(const Limb* a, std::size_t na, Limb* out) const;
    // out[0 .. count() + na) = this * a; requires count() + na - 1 <= length.
    void multiply_linear(const Limb* a, std::size_t na, Limb* out) const;

    // The same for an operand used once: the vector back end forms each prime's
    // product in the operand's own residues, so one scratch array of `length`
    // serves instead of three. The operand is spent afterwards.
    void multiply_cyclic_once(const Limb* a, std::size_t na, Limb* out) &&;
    void multiply_linear_once(const Limb* a, std::size_t na, Limb* out) &&;

private:
    void product(const Limb* a, std::size_t na, bool wrap, Limb* out, std::size_t out_len) const;
    void product_once(const Limb* a, std::size_t na, bool wrap, Limb* out, std::size_t out_len);

    std::size_t length_, count_;
    bool vector_;  // which back end holds the residues
    std::vector<std::uint64_t, CachingAllocator<std::uint64_t>> residues1_, residues2_;
    std::vector<std::uint32_t, CachingAllocator<std::uint32_t>> vector_residues_[3];
};

// a mod ((10^9)^n - 1) as n limbs, in [0, (10^9)^n - 1). Cost O(na).
LimbVector fold(const Limb* a, std::size_t na, std::size_t n);

// out[0 .. length) = (a * b) mod ((10^9)^length - 1) for a length from
// good_length; the whole product when na + nb <= length.
void mul_cyclic(const Limb* a, std::size_t na, const Limb* b, std::size_t nb, std::size_t length,
                Limb* out);

}  // namespace ntt

}  // namespace numelio::engine
