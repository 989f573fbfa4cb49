// Integer square root of naturals.
#pragma once

#include "engine/natural.hpp"

namespace numelio::engine {

// s = floor(sqrt(n)), so that s^2 <= n < (s+1)^2; when `remainder` is not null it
// receives n - s^2 (0 <= n - s^2 <= 2s). Accepts any n, zero included.
// Algorithm: Zimmermann's recursive square root ("Karatsuba square root", INRIA
// RR-3805) on limbs: the root and remainder of the high half, one division for
// the next half of the root's limbs, and an exact correction so that each
// level's remainder is in [0, 2s]. The operand is first scaled by a power of four
// so that its top limb is at least 10^9 / 4, which bounds that correction to one
// step; the root of n is then the scaled root divided by the power of two.
// Cost: one division of about n/2 by n/4 limbs and one squaring of n/4 limbs per
// level, halving: O(M(n)) overall with the fast products of engine/multiply.hpp.
Natural integer_sqrt(const Natural& n, Natural* remainder = nullptr);

}  // namespace numelio::engine
