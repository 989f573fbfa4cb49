// The vector back end of the number-theoretic transform: three primes below 2^30
// (p1 = 754974721, p2 = 880803841, p3 = 377487361, each 3 * 2^23 * c + 1), eight
// 32-bit residues per AVX2 instruction. Internal to the engine; ntt.cpp chooses
// it when the processor has AVX2 and falls back to its own scalar back end
// (two 62-bit primes) otherwise.
//
// A coefficient of a product of na by nb limbs is at most
// min(na, nb) * (10^9 - 1)^2 < 2^23.6 * 2^59.8 for the lengths allowed here,
// below p1 p2 p3 > 2^87.7, so the Chinese remainder theorem rebuilds it exactly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/limb_kernels.hpp"

namespace numelio::engine::ntt32 {

// Whether this back end can run: built by g++ or clang for x86-64 and an AVX2
// processor (checked once).
bool available();

// Transform lengths are 2^k or 3 * 2^k, at most this.
inline constexpr std::size_t kMaxLength = 3 * (std::size_t(1) << 23);

// Builds the twiddle tables for length n (kept per thread, grown on demand).
void prepare(std::size_t n);
// The tables' bytes on this thread, and their release.
std::size_t held_bytes();
void release_tables();

// out = forward transform modulo prime `prime` (0..2) of `count` limbs padded
// with zeros to n. Residues in [0, 2p).
void transform(int prime, const Limb* limbs, std::size_t count, std::size_t n, std::uint32_t* out);
// a *= n^-1 * 2^32 (mod p): prepares a shared transformed operand, so that a
// Montgomery pointwise product followed by `inverse` yields the plain coefficients.
void scale(int prime, std::uint32_t* a, std::size_t n);
// a = a * b / 2^32 (mod p), in [0, 2p).
void pointwise(int prime, std::uint32_t* a, const std::uint32_t* b, std::size_t n);
// a = a * a * n^-1 (mod p), in [0, 2p): the square's pointwise step.
void square(int prime, std::uint32_t* a, std::size_t n);
// Inverse transform without the 1/n factor; outputs in [0, 4p).
void inverse(int prime, std::uint32_t* a, std::size_t n);

// Limbs of the product from the three residue arrays left by `inverse` (see
// ntt_detail::assemble_limbs for `wrap` and `out_len`); the arrays are used as
// scratch.
void to_limbs(std::uint32_t* r1, std::uint32_t* r2, std::uint32_t* r3, std::size_t n,
              std::size_t coefficients, bool wrap, Limb* out, std::size_t out_len);

}  // namespace numelio::engine::ntt32
