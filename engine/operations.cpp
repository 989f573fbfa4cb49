// The seven operations on decimal text. Each one reads its magnitudes into limbs,
// computes the exact value the operation defines with the limb algorithms, and
// writes the canonical text cut to `casasD` places.
#include "engine/operations.hpp"

#include <cstdint>

#include "engine/decimal_text.hpp"
#include "engine/cancellation.hpp"
#include "engine/division.hpp"
#include "engine/multiply.hpp"
#include "engine/ntt.hpp"
#include "engine/square_root.hpp"

namespace numelio::engine {

namespace {

constexpr std::string_view kZeroText = "0,0";

// A sign text means "negative" exactly when it is "-"; anything else is the empty
// sign (the contract allows only "-" and the empty text).
bool is_negative(std::string_view sign) { return sign == "-"; }

struct Signed {
    bool negative = false;
    Decimal magnitude;
};

// (negA ? -a : a) + (negB ? -b : b), exact: equal signs add the magnitudes; else
// the larger magnitude minus the smaller, with the larger operand's sign, and
// zero unsigned when the magnitudes are equal.
Signed signed_sum(bool negative_a, const Decimal& a, bool negative_b, const Decimal& b) {
    if (negative_a == negative_b) return {negative_a, add(a, b)};
    const int order = compare(a, b);
    if (order == 0) return {false, Decimal{}};
    if (order > 0) return {negative_a, sub(a, b)};
    return {negative_b, sub(b, a)};
}

Decimal product(const Decimal& a, const Decimal& b) {
    return Decimal{multiply(a.digits, b.digits), a.fraction + b.fraction};
}

// floor(a / b * 10^places) / 10^places for b != 0: the quotient with `places`
// fraction digits, cut. As a.digits * 10^(b.fraction + places - a.fraction) over
// b.digits; a negative exponent divides the dividend first, which keeps the floor
// (floor(floor(x / m) / n) = floor(x / (m n)) for naturals).
Decimal quotient(const Decimal& a, const Decimal& b, std::uint64_t places) {
    const std::uint64_t up = b.fraction + places;
    Natural dividend =
        up >= a.fraction ? mul_pow10(a.digits, up - a.fraction) : div_pow10(a.digits, a.fraction - up);
    Natural q;
    divide(dividend, b.digits, &q, nullptr);
    return Decimal{std::move(q), places};
}

OpResult value(bool negative, const Decimal& x, unsigned casasD) {
    return OpResult{format_signed(negative, x, casasD), false};
}

OpResult error_result() { return OpResult{std::string(kZeroText), true}; }

// floor(a / b) for magnitudes, zero for a zero divisor (the caller reports it).
Decimal integer_quotient(const Decimal& a, const Decimal& b) {
    if (b.is_zero() || a.is_zero()) return Decimal{};
    return quotient(a, b, 0);
}

// The root as the digit-by-digit method with its exactness test produces it.
//
// Digit by digit, after i fraction digits the root is R_i = floor(sqrt(a) 10^i)
// / 10^i, and the method stops at the first i (0 <= i <= places) where the square
// of R_i, cut to `places`, subtracted from a and cut again, is zero; that is where
// R_i^2 >= a_c, with a_c = a cut to `places` (R_i^2 <= a always). When a has at
// most `places` fraction digits, a_c = a and this happens only for an exact root,
// so the result is R_places. When a holds more fraction digits (a value kept under
// a larger number of places) the test can stop early; a smaller R_i passes it
// only while R_places < (1 + 10^-places) / 2 (if R_i < R_places then
// R_i^2 < a_c + 10^-places (1 - 2 R_places + 10^-places)), so only a < 1 needs the
// search, a binary search over i because R_i grows with i.
Decimal root_digits(const Decimal& a, std::uint64_t places) {
    const std::uint64_t twice = 2 * places;
    const Natural n = a.fraction <= twice ? mul_pow10(a.digits, twice - a.fraction)
                                          : div_pow10(a.digits, a.fraction - twice);
    Natural s = integer_sqrt(n);  // R_places * 10^places
    const bool more_places_than_kept = a.fraction > places;
    const bool below_one = decimal_digit_count(a.digits) <= a.fraction;
    if (!(more_places_than_kept && below_one)) return Decimal{std::move(s), places};

    // Test for i: t_i^2 * 10^(2 places - 2i) >= a_c * 10^places, t_i = R_i * 10^i.
    const Natural target = mul_pow10(div_pow10(a.digits, a.fraction - places), places);
    auto passes = [&](std::uint64_t i) {
        Natural t = div_pow10(s, places - i);
        return compare(mul_pow10(multiply(t, t), 2 * (places - i)), target) >= 0;
    };
    std::uint64_t low = 0, high = places;  // the answer lies in [low, high]
    while (low < high) {
        const std::uint64_t middle = low + (high - low) / 2;
        if (passes(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return Decimal{div_pow10(s, places - low), low};
}

}  // namespace

namespace {

// The work the installed Control expects (engine/cancellation.hpp), in its
// units of about one per limb that a pass touches: the text read and written,
// and for the products, quotients and roots the passes of their transforms.
void expect_text(std::string_view a, std::string_view b = {}) {
    expect_work((a.size() + b.size()) / 9 * 2);  // read, and a result of about that size written
}

void expect_products(std::size_t limbs, unsigned count) {
    if (limbs >= transform_threshold()) expect_work(std::uint64_t(count) * 10 * ntt::good_length(limbs));
}

}  // namespace

OpResult OpSomar(std::string_view sinalA, std::string_view valorA, std::string_view sinalB,
                 std::string_view valorB, unsigned casasD) {
    expect_text(valorA, valorB);
    Signed sum = signed_sum(is_negative(sinalA), parse_magnitude(valorA), is_negative(sinalB),
                            parse_magnitude(valorB));
    return value(sum.negative, sum.magnitude, casasD);
}

OpResult OpSubtrair(std::string_view sinalA, std::string_view valorA, std::string_view sinalB,
                    std::string_view valorB, unsigned casasD) {
    expect_text(valorA, valorB);
    Signed difference = signed_sum(is_negative(sinalA), parse_magnitude(valorA),
                                   !is_negative(sinalB), parse_magnitude(valorB));
    return value(difference.negative, difference.magnitude, casasD);
}

OpResult OpMultiplicar(std::string_view sinalA, std::string_view valorA, std::string_view sinalB,
                       std::string_view valorB, unsigned casasD) {
    const bool negative = is_negative(sinalA) != is_negative(sinalB);
    expect_text(valorA, valorB);
    Decimal a = parse_magnitude(valorA);
    Decimal b = parse_magnitude(valorB);
    expect_products(a.digits.size() + b.digits.size(), 1);
    // The product is exact (fraction digits of both operands together), then cut.
    return value(negative, product(a, b), casasD);
}

OpResult OpDividir(std::string_view sinalA, std::string_view valorA, std::string_view sinalB,
                   std::string_view valorB, unsigned casasD) {
    const bool negative = is_negative(sinalA) != is_negative(sinalB);
    expect_text(valorA, valorB);
    Decimal a = parse_magnitude(valorA);
    Decimal b = parse_magnitude(valorB);
    if (b.is_zero()) return error_result();
    if (a.is_zero()) return OpResult{std::string(kZeroText), false};
    // Newton's reciprocal and the corrected blocks: about four products.
    expect_products(a.digits.size() + b.digits.size() + casasD / 9, 4);
    return value(negative, quotient(a, b, casasD), casasD);
}

OpResult OpDiv(std::string_view sinalA, std::string_view valorA, std::string_view sinalB,
               std::string_view valorB, unsigned casasD) {
    const bool negative = is_negative(sinalA) != is_negative(sinalB);
    expect_text(valorA, valorB);
    Decimal a = parse_magnitude(valorA);
    Decimal b = parse_magnitude(valorB);
    if (b.is_zero()) return error_result();
    expect_products(a.digits.size() + b.digits.size(), 4);
    return value(negative, integer_quotient(a, b), casasD);
}

OpResult OpResto(std::string_view sinalA, std::string_view valorA, std::string_view sinalB,
                 std::string_view valorB, unsigned casasD) {
    // The remainder is the composition: q = the integer quotient of the magnitudes
    // (zero, with its error cleared again, for a zero divisor), p = q * |B| cut to
    // casasD as the product is, and r = |A| - p, never negative, cut to casasD. The
    // sign follows the quotient's rule, and a zero r is unsigned.
    const bool negative = is_negative(sinalA) != is_negative(sinalB);
    expect_text(valorA, valorB);
    Decimal a = parse_magnitude(valorA);
    Decimal b = parse_magnitude(valorB);
    expect_products(a.digits.size() + b.digits.size(), 5);
    Decimal q = integer_quotient(a, b);
    Decimal p = cut(product(q, b), casasD);
    return value(negative, sub(a, p), casasD);
}

OpResult OpRaizQuadrada(std::string_view sinalA, std::string_view valorA, unsigned casasD) {
    Decimal a = parse_magnitude(valorA);
    if (is_negative(sinalA) || a.is_zero()) return error_result();
    expect_text(valorA);
    // Karatsuba's root: about three products of the root's length.
    expect_products(a.digits.size() + casasD / 9, 3);
    return value(false, root_digits(a, casasD), casasD);
}

}  // namespace numelio::engine
