// A slow, literal rendering of the seven operations' step-by-step procedures on
// decimal digit strings, written independently of the engine (no limbs, base-10
// schoolbook arithmetic), to check the engine on small operands: long division by
// trial digits from 9 down, the remainder as the composition quotient, product
// (cut), difference (cut), and the pairwise square root with its exactness test
// after every digit. Costs are quadratic to cubic: keep operands short.
#pragma once

#include <string>
#include <string_view>

#include "engine/operations.hpp"

namespace numelio::engine::reference {

OpResult add(std::string_view sA, std::string_view A, std::string_view sB, std::string_view B,
               unsigned places);
OpResult subtract(std::string_view sA, std::string_view A, std::string_view sB, std::string_view B,
                  unsigned places);
OpResult multiply(std::string_view sA, std::string_view A, std::string_view sB,
                     std::string_view B, unsigned places);
OpResult dividir(std::string_view sA, std::string_view A, std::string_view sB, std::string_view B,
                 unsigned places);
OpResult div(std::string_view sA, std::string_view A, std::string_view sB, std::string_view B,
             unsigned places);
OpResult rest(std::string_view sA, std::string_view A, std::string_view sB, std::string_view B,
               unsigned places);
OpResult square_root(std::string_view sA, std::string_view A, unsigned places);

// Unsigned whole numbers as digit strings ("0" for zero), for the identity tests.
std::string digits_add(const std::string& a, const std::string& b);
std::string digits_sub(const std::string& a, const std::string& b);  // a >= b
std::string digits_mul(const std::string& a, const std::string& b);
int digits_cmp(const std::string& a, const std::string& b);

}  // namespace numelio::engine::reference
