// An independent reference for the engine's seven operations and the two percent
// rules, built on GMP integers.
//
// A magnitude "ddd,fff" is read as the integer dddfff with a scale (the count of
// fraction digits). Each operation computes its exact value from these integers
// (for a quotient or a root, the exact value floored at the last kept place) and
// cuts it towards zero to casasD places; the text is then written in the engine's
// canonical form. Where the calculator's procedures cut an intermediate value
// (the product inside a remainder, the square inside a root's exactness test, the
// division by 100 of a percent), the reference cuts at the same point, so that
// results also agree for operands whose fraction is longer than casasD.
#pragma once

#include "big_integer.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace numelio::difftest {

struct RefResult {
    std::string value;  // signed canonical text
    bool error = false;
};

enum class Operation { Add, Subtract, Multiply, Divide, Div, Remainder };

inline constexpr Operation kTwoOperandOperations[] = {Operation::Add,       Operation::Subtract,
                                                      Operation::Multiply, Operation::Divide,
                                                      Operation::Div,         Operation::Remainder};

const char* OperationName(Operation op);
// The calculator's operator code: "+", "-", "*", "/", "\", "|".
const char* OperatorCode(Operation op);

// A magnitude as an integer and its count of fraction digits.
struct ScaledInteger {
    BigInteger units;
    std::size_t scale = 0;
};

// Reads "ddd,fff" (digits, one ',', digits). Throws std::invalid_argument otherwise.
ScaledInteger ParseMagnitude(std::string_view text);
// Cuts units/10^scale (units >= 0) to casasD places and writes it canonically.
std::string FormatMagnitude(const BigInteger& units, std::size_t scale, unsigned casasD);

RefResult Reference(Operation op, std::string_view sinalA, std::string_view valorA,
                    std::string_view sinalB, std::string_view valorB, unsigned casasD);
RefResult ReferenceSquareRoot(std::string_view sinalA, std::string_view valorA, unsigned casasD);

// The "%" finish of a pending operation. For "+" and "-" the second operand becomes
// A * (B / 100) (each step cut to casasD, signs empty); for the other operators it
// becomes B / 100. The operation then runs with the original signs.
struct PercentReference {
    std::string bOverHundred;  // B / 100
    std::string bAdjusted;  // the second operand the operation receives
    RefResult result;
};
PercentReference ReferencePercent(Operation op, std::string_view sinalA, std::string_view valorA,
                                  std::string_view sinalB, std::string_view valorB,
                                  unsigned casasD);

}  // namespace numelio::difftest
