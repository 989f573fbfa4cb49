// Division of naturals. Every long division in the engine goes through `divide`,
// so that the choice of algorithm for each size is made in one place.
#pragma once

#include <cstddef>

#include "engine/natural.hpp"

namespace numelio::engine {

// Cut-overs, measured with tools/tune_engine.cpp ("divide" table: median thread
// CPU time of algorithm D against Newton division for many shapes) on the
// development machine (see multiply.hpp). Newton division is used when the
// divisor has at least kNewtonDivisorLimbs limbs and the quotient and divisor
// lengths multiply to at least kNewtonDivisionWork; algorithm D otherwise.
// Balanced 2n / n divisions tie at n = 40 (5.0 us each) and Newton leads from 48
// (6.4 against 6.9 us); against a 1000-limb divisor Newton leads from a 16-limb
// quotient (32 against 48 us); with a 20000-limb dividend it leads from a 32-limb
// divisor (1.40 against 1.72 ms).
inline constexpr std::size_t kNewtonDivisorLimbs = 32;
inline constexpr std::size_t kNewtonDivisionWork = 3072;

// Computes q = floor(a / b) and r = a - q*b (0 <= r < b); either output may be
// null when it is not wanted. Requires b != 0 (the caller reports a zero divisor).
// Algorithm by size:
//  - a divisor of one or two limbs: one linear pass from the top, O(na);
//  - little work (see the cut-overs above): Knuth's algorithm D, O(nq * nb);
//  - otherwise Newton division: the divisor is scaled so that its top limb is at
//    least 10^9 / 2; the quotient is found in k blocks of `in` limbs from the top,
//    k chosen to minimise the estimated work (about sqrt(6 nq / nb), at least
//    nq / nb); the reciprocal of the divisor's top `in` limbs comes from Newton's
//    iteration with doubling precision (Brent and Zimmermann, Modern Computer
//    Arithmetic, algorithm 3.5); each block is a Barrett estimate from that
//    reciprocal followed by the exact correction r = x - q*b brought into
//    0 <= r < b, with the product q*b taken modulo (10^9)^L - 1 (L just above
//    the divisor's length), which the small range of r makes exact.
//    Cost O(M(nb) * (1 + nq / nb)) for nq >= nb, O(M(nb)) for shorter quotients,
//    M the cost of a product (engine/multiply.hpp).
void divide(const Natural& a, const Natural& b, Natural* q, Natural* r);

// The individual algorithms, for tests and for measuring the cut-over. Same
// contract as `divide`; both require b of at least three limbs and a >= b.
namespace detail {
void divide_schoolbook(const Natural& a, const Natural& b, Natural* q, Natural* r);
void divide_newton(const Natural& a, const Natural& b, Natural* q, Natural* r);

// Every correction after an estimate (a quotient from a reciprocal, a root from a
// division) has a proven bound of a few steps. Should one ever need more, which
// only a fault in a product could cause, the engine finishes that step with
// schoolbook arithmetic, which does not depend on the fast products, instead of
// looping on; it counts such events here (per thread) so that tests can require
// none.
std::size_t slow_corrections();
void count_slow_correction();
}  // namespace detail

}  // namespace numelio::engine
