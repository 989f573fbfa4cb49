// FormatNumero and FormatExibicao over bytes: the one implementation of the two
// converters between the display form and the engine's form. Plain C++ (no Qt),
// so that the batch mode runs them straight on the bytes of its files; the
// window's QString versions (calculator/format.hpp) are thin wrappers.
//
// Text is Windows-1252, one byte a character: the symbols are single bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace numelio::calculator {

// The settings the two converters read.
struct NumberFormat {
    char simboloD = ',';        // decimal symbol (SimboloD)
    char simboloA = '.';        // grouping symbol (SimboloA)
    std::uint8_t agrupamento = 1;  // 0 none, 1 threes, 2 twos, 3 three then twos
    std::uint8_t zero = 1;      // 1: "0,73"; 0: ",73"
    std::uint8_t ocultarD = 1;  // 1: fraction as it is; 0: zero-filled to casasD
    std::uint16_t casasD = 50;  // decimal places
};

struct DigitCounts {
    std::size_t integer = 0;
    std::size_t decimal = 0;
};

// FormatNumero: appends to `out` the canonical magnitude of `text` ("1234,5";
// never empty, never signed) and returns true when the sign is "-". Keeps the
// digits, a minus in first place and the last `simboloD`; cuts the fraction
// to casasD digits (no rounding); there is no negative zero. One pass over the
// text; digit runs are appended whole.
bool formatNumero(std::string_view text, const NumberFormat& format, std::string& out);

// The same into `out`, which has room for formatNumeroCapacity(text) bytes;
// returns the bytes written and sets `negative`. For callers that keep the
// magnitude in a buffer of their own, so that a number of 10^8 digits is
// written once, straight from the text.
std::size_t formatNumeroInto(std::string_view text, const NumberFormat& format, char* out, bool& negative);
inline std::size_t formatNumeroCapacity(std::string_view text) { return text.size() + 3; }

// FormatExibicao: appends to `out` the display text of the signed magnitude
// `value` ("-1234,5" gives "-1.234,5" by default) and, when `counts` is given,
// the digit counters (taken before grouping and filling; a lone "0" counts 0).
// The fill of OcultarD 0 only lengthens the fraction, in one append.
void formatExibicao(std::string_view value, const NumberFormat& format, std::string& out,
                    DigitCounts* counts = nullptr);

// The same into `out`, which has room for formatExibicaoCapacity(value)
// bytes; returns the bytes written.
std::size_t formatExibicaoInto(std::string_view value, const NumberFormat& format, char* out,
                               DigitCounts* counts = nullptr);

// Room formatExibicao needs for `value` at most (for reserving the output).
std::size_t formatExibicaoCapacity(std::string_view value, const NumberFormat& format);

}  // namespace numelio::calculator
