// Numelio's decimal engine: the seven operations on decimal text.
//
// A magnitude ("NumeroTexto") is canonical decimal text: integer digits, one ',',
// fraction digits; no leading integer zeros, no trailing fraction zeros, zero is
// "0,0". A sign is held beside it: "-" or empty, never "+", and zero is unsigned.
// Every operation returns the signed form (sign followed by the magnitude), with
// every fraction cut (never rounded) to `casasD` places.
//
// The engine knows nothing of windows: an operation that cannot produce a value
// (division or integer quotient by zero, root of a negative number or of zero)
// reports it through `OpResult::error`, which is the state the calculator's error
// line must show when the call returns. The returned value is then "0,0".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace numelio::engine {

struct OpResult {
    std::string value;  // signed NumeroTexto, e.g. "-12,5" or "0,0"
    bool error = false;  // true when the error line must read "#Erro#"
};

// Text an operation leaves in the error line when `error` is set.
inline constexpr std::string_view ErrorText = "#Erro#";

// Largest and default number of decimal places.
inline constexpr unsigned CasasDMax = 65535;
inline constexpr unsigned CasasDDefault = 50;

// Arguments of every two-operand operation: sinalA, valorA, sinalB, valorB, where
// the values are canonical magnitudes and the signs are "-" or empty. A sign is
// negative exactly when it is "-"; a magnitude that is not canonical is read by
// its value (any character other than a digit and the first ',' counts as 0).
// casasD may be any count of places (the calculator passes 1..CasasDMax).
// Costs below count n, the digits of the operands (fraction digits included), and
// M(n), the cost of multiplying two n-digit numbers: O(n log n) with the
// number-theoretic transform, O(n^2) for short operands (engine/multiply.hpp).
// Text is read and written in O(n).

// A + B, exact, then cut to casasD places. Equal signs add the magnitudes; else
// the larger magnitude minus the smaller, with the larger operand's sign; equal
// magnitudes of opposite signs give unsigned "0,0", and so does any result that
// the cut leaves zero. Never sets error. Cost O(n).
OpResult OpSomar(std::string_view sinalA, std::string_view valorA, std::string_view sinalB,
                 std::string_view valorB, unsigned casasD);
// A - B: OpSomar with B's sign inverted. Never sets error. Cost O(n).
OpResult OpSubtrair(std::string_view sinalA, std::string_view valorA, std::string_view sinalB,
                    std::string_view valorB, unsigned casasD);
// A * B, exact (the fraction digits of both together), then cut to casasD places;
// negative when exactly one sign is "-", unsigned when the cut product is zero.
// Never sets error. Cost O(M(n)).
OpResult OpMultiplicar(std::string_view sinalA, std::string_view valorA, std::string_view sinalB,
                       std::string_view valorB, unsigned casasD);
// A / B cut after casasD places: floor(|A| / |B| * 10^casasD) / 10^casasD, with
// the sign rule of OpMultiplicar. B zero (A zero or not): "0,0" and error. A zero:
// unsigned "0,0". Long division on limbs (engine/division.hpp): one linear pass
// for a divisor of up to 18 digits, else Newton's reciprocal with Barrett steps.
// Cost O(n) for such short divisors, O(M(n)) otherwise, n counting casasD too.
OpResult OpDividir(std::string_view sinalA, std::string_view valorA, std::string_view sinalB,
                   std::string_view valorB, unsigned casasD);
// The integer quotient floor(|A| / |B|) with OpMultiplicar's sign rule, written
// with the fraction "0". B zero: "0,0" and error. Cost as OpDividir with no places.
OpResult OpDiv(std::string_view sinalA, std::string_view valorA, std::string_view sinalB,
               std::string_view valorB, unsigned casasD);
// The remainder, by composition: q = OpDiv of the magnitudes, p = q * |B| cut to
// casasD places (as OpMultiplicar cuts), r = |A| - p cut to casasD places; the
// sign is OpMultiplicar's rule, and a zero r is unsigned. r is never negative;
// it is the exact remainder unless B has more than casasD fraction digits. B zero:
// q is 0, so the result is |A| cut to casasD places with that sign, and error stays
// false (the quotient's error is cleared by the product and the difference).
// Cost O(M(n)).
OpResult OpResto(std::string_view sinalA, std::string_view valorA, std::string_view sinalB,
                 std::string_view valorB, unsigned casasD);
// The square root cut after casasD places, never signed: floor(sqrt(A) 10^casasD)
// / 10^casasD, from an integer square root (engine/square_root.hpp) of A scaled to
// 2 casasD fraction digits. sinalA "-" or A zero: "0,0" and error. When A below one
// has more than casasD fraction digits (a value kept under a larger casasD), the
// digit-by-digit method's exactness test, which compares squares cut to casasD
// places, stops it at the first i with floor(sqrt(A) 10^i)^2 / 10^2i >= A cut to
// casasD places; that shorter root is returned (for example casasD 4 and
// 0,00011 give 0,01). Cost O(M(n)), n counting 2 casasD.
OpResult OpRaizQuadrada(std::string_view sinalA, std::string_view valorA, unsigned casasD);

// "3," followed by the true first 65535 decimals of pi (65537 characters).
extern const std::string_view ConstantePi;

}  // namespace numelio::engine
