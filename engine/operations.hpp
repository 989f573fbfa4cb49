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
// reports it through `OpResult::erro`, which is the state the calculator's error
// line must show when the call returns. The returned value is then "0,0".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace numelio::engine {

struct OpResult {
    std::string valor;  // signed NumeroTexto, e.g. "-12,5" or "0,0"
    bool erro = false;  // true when the error line must read "#Erro#"
};

// Text an operation leaves in the error line when `erro` is set.
inline constexpr std::string_view TextoErro = "#Erro#";

// Largest and default number of decimal places.
inline constexpr unsigned CasasDMax = 65535;
inline constexpr unsigned CasasDPadrao = 50;

// Arguments of every two-operand operation: sinalA, valorA, sinalB, valorB, where
// the values are canonical magnitudes and the signs are "-" or empty.
OpResult OpSomar(std::string_view sinalA, std::string_view valorA, std::string_view sinalB,
                 std::string_view valorB, unsigned casasD);
OpResult OpSubtrair(std::string_view sinalA, std::string_view valorA, std::string_view sinalB,
                    std::string_view valorB, unsigned casasD);
OpResult OpMultiplicar(std::string_view sinalA, std::string_view valorA, std::string_view sinalB,
                       std::string_view valorB, unsigned casasD);
OpResult OpDividir(std::string_view sinalA, std::string_view valorA, std::string_view sinalB,
                   std::string_view valorB, unsigned casasD);
OpResult OpDiv(std::string_view sinalA, std::string_view valorA, std::string_view sinalB,
               std::string_view valorB, unsigned casasD);
OpResult OpResto(std::string_view sinalA, std::string_view valorA, std::string_view sinalB,
                 std::string_view valorB, unsigned casasD);
OpResult OpRaizQuadrada(std::string_view sinalA, std::string_view valorA, unsigned casasD);

// "3," followed by the true first 65535 decimals of pi (65537 characters).
extern const std::string_view ConstantePi;

}  // namespace numelio::engine
