// Multiplication of naturals. Every product in the engine goes through `mul`, so
// that the choice of algorithm for each size is made in one place.
#pragma once

#include <cstddef>

#include "engine/natural.hpp"

namespace numelio::engine {

// Cut-over sizes in limbs (9 digits each), measured with tools/tune_engine.cpp
// ("multiply" table: median thread CPU time of balanced n x n products and of
// 100000 x n products for each algorithm) on the development machine, an AMD
// EPYC with AVX2, g++ 12 -O3: the size from which the next algorithm stays faster.
//
// Below this length of the shorter operand, schoolbook multiplication; above it,
// Karatsuba until the transform takes over. (At 96 limbs: 6.5 us schoolbook
// against 5.7 us Karatsuba; at 80 they tie.)
inline constexpr std::size_t kKaratsubaThreshold = 96;
// From this length of the shorter operand, the transform, when its vector back
// end runs (at 56 limbs: 2.6 us against 2.4 us schoolbook; at 64: 2.4 against
// 3.1; for 100000 x n products the cross-over is between 48 and 64 too).
// Karatsuba never wins on such a machine.
inline constexpr std::size_t kTransformThreshold = 64;
// The same with the scalar back end (at 160 limbs: 17.3 us against 14.3 us
// Karatsuba; at 192: 18.0 against 18.6).
inline constexpr std::size_t kScalarTransformThreshold = 176;

// The transform cut-over of the back end in use.
std::size_t transform_threshold();

// r[0 .. na+nb) = a[0 .. na) * b[0 .. nb).
// Requires na >= 1, nb >= 1; r must not overlap a or b (a and b may be the same
// span: squaring). The result span is written whole (high limbs may be zero).
// Algorithm by the shorter length: schoolbook, Karatsuba, or the transform of
// ntt.hpp; with operands of different lengths the longer one is cut into pieces
// of the shorter one's length (the transform shares the shorter one's transform
// between pieces). Cost O(na * nb) below kKaratsubaThreshold, O(na * nb^0.585)
// up to transform_threshold(), O((na + nb) log(na + nb)) above.
void mul(Limb* r, const Limb* a, std::size_t na, const Limb* b, std::size_t nb);

// a * b as a normalised natural; zero when either is zero. Cost as `mul`.
Natural multiply(const Natural& a, const Natural& b);

// The individual algorithms, for tests and for measuring the cut-overs. Same
// contract as `mul`; karatsuba requires na == nb.
namespace detail {
void mul_schoolbook(Limb* r, const Limb* a, std::size_t na, const Limb* b, std::size_t nb);
void mul_karatsuba(Limb* r, const Limb* a, const Limb* b, std::size_t n);
}  // namespace detail

}  // namespace numelio::engine
