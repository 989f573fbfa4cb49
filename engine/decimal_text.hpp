// Decimal magnitudes and their canonical text ("NumeroTexto").
//
// A Decimal is a natural `digits` and a count `fraction` of fraction digits: its
// value is digits / 10^fraction. Text converts to a Decimal and back in time
// linear in the number of digits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/natural.hpp"

namespace numelio::engine {

struct Decimal {
    Natural digits;
    std::uint64_t fraction = 0;

    bool is_zero() const { return digits.is_zero(); }
};

// Reads a magnitude: integer digits, ',', fraction digits. Canonical text is the
// contract ("0,0", "12,5"); other digit text is read by its value: leading and
// trailing zeros are allowed, a missing ',' means an integer, an empty part means
// zero. Any character other than a digit and the first ',' counts as the digit 0.
// Trailing fraction zeros are dropped, so `fraction` is the count of significant
// fraction digits. Cost O(length).
Decimal parse_magnitude(std::string_view text);

// The canonical signed text of (negative ? -x : x) with the fraction cut (never
// rounded) after `places` digits: leading integer zeros and trailing fraction zeros
// removed, an empty part written "0", and no sign when the cut value is zero.
// Cost O(digits of x).
std::string format_signed(bool negative, const Decimal& x, std::uint64_t places);

// The magnitude text of x cut after `places` fraction digits (format_signed
// without a sign).
std::string format_magnitude(const Decimal& x, std::uint64_t places);

// x cut (floor) after `places` fraction digits; the value's other digits are kept.
// Cost O(digits of x).
Decimal cut(const Decimal& x, std::uint64_t places);

// x written with exactly `fraction` fraction digits (requires fraction >= x.fraction):
// the digits scaled by 10^(fraction - x.fraction). Cost O(digits + fraction).
Natural scaled_to(const Decimal& x, std::uint64_t fraction);

// -1, 0 or 1 as a is below, equal to or above b, by value. Cost O(digits).
int compare(const Decimal& a, const Decimal& b);

// a + b and a - b (requires a >= b), exact. Cost O(digits).
Decimal add(const Decimal& a, const Decimal& b);
Decimal sub(const Decimal& a, const Decimal& b);

// The decimal digits of a natural with no leading zeros ("" for zero),
// appended to `out`. Cost O(digits).
void append_digits(std::string& out, const Natural& n);

// Natural read from a string of decimal digits (any length; non-digits count as 0).
Natural natural_from_digits(std::string_view digits);

}  // namespace numelio::engine
