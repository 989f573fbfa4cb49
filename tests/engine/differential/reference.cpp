#include "reference.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace numelio::difftest {

BigInteger BigInteger::FromDigits(std::string_view digits)
{
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw std::invalid_argument("not a digit string: " + std::string(digits.substr(0, 40)));
    BigInteger r;
    const std::string text(digits);
    mpz_set_str(r.v_, text.c_str(), 10);
    return r;
}

std::string BigInteger::ToDigits() const
{
    std::string s(mpz_sizeinbase(v_, 10) + 2, '\0');
    mpz_get_str(s.data(), 10, v_);
    s.resize(std::strlen(s.c_str()));
    return s;
}

BigInteger BigInteger::PowerOfTen(std::size_t exponent)
{
    BigInteger r;
    mpz_ui_pow_ui(r.v_, 10, exponent);
    return r;
}

BigInteger ShiftLeftDecimal(const BigInteger& x, std::size_t k)
{
    if (k == 0) return x;
    BigInteger r = BigInteger::PowerOfTen(k);
    mpz_mul(r.get(), r.get(), x.get());
    return r;
}

BigInteger ShiftRightDecimal(const BigInteger& x, std::size_t k)
{
    if (k == 0) return x;
    BigInteger r = BigInteger::PowerOfTen(k);
    mpz_fdiv_q(r.get(), x.get(), r.get());
    return r;
}

const char* OperationName(Operation op)
{
    switch (op) {
        case Operation::Add: return "OpSomar";
        case Operation::Subtract: return "OpSubtrair";
        case Operation::Multiply: return "OpMultiplicar";
        case Operation::Divide: return "OpDividir";
        case Operation::Div: return "OpDiv";
        case Operation::Remainder: return "OpResto";
    }
    return "?";
}

const char* OperatorCode(Operation op)
{
    switch (op) {
        case Operation::Add: return "+";
        case Operation::Subtract: return "-";
        case Operation::Multiply: return "*";
        case Operation::Divide: return "/";
        case Operation::Div: return "\\";
        case Operation::Remainder: return "|";
    }
    return "?";
}

ScaledInteger ParseMagnitude(std::string_view text)
{
    const auto comma = text.find(',');
    if (comma == std::string_view::npos || comma == 0 || comma + 1 == text.size() ||
        text.find(',', comma + 1) != std::string_view::npos)
        throw std::invalid_argument("not a magnitude: " + std::string(text.substr(0, 40)));
    std::string digits;
    digits.reserve(text.size() - 1);
    digits.append(text.substr(0, comma));
    digits.append(text.substr(comma + 1));
    return {BigInteger::FromDigits(digits), text.size() - comma - 1};
}

std::string FormatMagnitude(const BigInteger& units, std::size_t scale, unsigned casasD)
{
    if (units.Sign() < 0) throw std::logic_error("FormatMagnitude: negative value");
    BigInteger kept = units;
    if (scale > casasD) {
        kept = ShiftRightDecimal(units, scale - casasD);
        scale = casasD;
    }
    std::string digits = kept.ToDigits();
    if (digits.size() <= scale) digits.insert(0, scale + 1 - digits.size(), '0');
    std::string integer = digits.substr(0, digits.size() - scale);
    std::string fraction = digits.substr(digits.size() - scale);
    const auto last = fraction.find_last_not_of('0');
    fraction.erase(last == std::string::npos ? 0 : last + 1);
    if (fraction.empty()) fraction.push_back('0');
    return integer + "," + fraction;
}

namespace {

constexpr std::string_view kZero = "0,0";

bool Negative(std::string_view sign)
{
    return sign == "-";
}

// The signed form; zero never carries a sign.
std::string WithSign(bool negative, std::string magnitude)
{
    if (!negative || magnitude == kZero) return magnitude;
    std::string signed_;
    signed_.reserve(magnitude.size() + 1);
    signed_.push_back('-');
    signed_ += magnitude;
    return signed_;
}

// Both operands brought to the same count of fraction digits.
struct Aligned {
    BigInteger a, b;
    std::size_t scale;
};

Aligned Align(const ScaledInteger& a, const ScaledInteger& b)
{
    const std::size_t f = std::max(a.scale, b.scale);
    return {ShiftLeftDecimal(a.units, f - a.scale), ShiftLeftDecimal(b.units, f - b.scale), f};
}

RefResult SignedSum(bool negA, std::string_view valorA, bool negB, std::string_view valorB,
                    unsigned casasD)
{
    Aligned x = Align(ParseMagnitude(valorA), ParseMagnitude(valorB));
    if (negA) mpz_neg(x.a.get(), x.a.get());
    if (negB) mpz_neg(x.b.get(), x.b.get());
    BigInteger sum;
    mpz_add(sum.get(), x.a.get(), x.b.get());
    const bool negative = sum.Sign() < 0;
    mpz_abs(sum.get(), sum.get());
    return {WithSign(negative, FormatMagnitude(sum, x.scale, casasD)), false};
}

RefResult Product(std::string_view sinalA, std::string_view valorA, std::string_view sinalB,
                  std::string_view valorB, unsigned casasD)
{
    const ScaledInteger a = ParseMagnitude(valorA);
    const ScaledInteger b = ParseMagnitude(valorB);
    BigInteger p;
    mpz_mul(p.get(), a.units.get(), b.units.get());
    return {WithSign(sinalA != sinalB, FormatMagnitude(p, a.scale + b.scale, casasD)), false};
}

RefResult Quotient(std::string_view sinalA, std::string_view valorA, std::string_view sinalB,
                   std::string_view valorB, unsigned casasD)
{
    const Aligned x = Align(ParseMagnitude(valorA), ParseMagnitude(valorB));
    if (x.b.IsZero()) return {std::string(kZero), true};
    // A / B cut to casasD places is floor(A' * 10^casasD / B') / 10^casasD.
    BigInteger q = ShiftLeftDecimal(x.a, casasD);
    mpz_fdiv_q(q.get(), q.get(), x.b.get());
    return {WithSign(sinalA != sinalB, FormatMagnitude(q, casasD, casasD)), false};
}

// floor(|A| / |B|); zero for a zero divisor.
BigInteger IntegerQuotientOfMagnitudes(std::string_view valorA, std::string_view valorB)
{
    const Aligned x = Align(ParseMagnitude(valorA), ParseMagnitude(valorB));
    BigInteger q;
    if (!x.b.IsZero()) mpz_fdiv_q(q.get(), x.a.get(), x.b.get());
    return q;
}

RefResult IntegerQuotient(std::string_view sinalA, std::string_view valorA, std::string_view sinalB,
                          std::string_view valorB, unsigned casasD)
{
    if (ParseMagnitude(valorB).units.IsZero()) return {std::string(kZero), true};
    const BigInteger q = IntegerQuotientOfMagnitudes(valorA, valorB);
    return {WithSign(sinalA != sinalB, FormatMagnitude(q, 0, casasD)), false};
}

// The remainder is |A| minus the product q * |B| as multiplication returns it, that
// is cut to casasD places; only then is the difference cut. A zero divisor gives
// q = 0, so the remainder is |A| and no error is reported.
RefResult Remainder(std::string_view sinalA, std::string_view valorA, std::string_view sinalB,
                    std::string_view valorB, unsigned casasD)
{
    const BigInteger q = IntegerQuotientOfMagnitudes(valorA, valorB);
    const ScaledInteger b = ParseMagnitude(valorB);
    ScaledInteger p;
    mpz_mul(p.units.get(), q.get(), b.units.get());
    p.scale = b.scale;
    if (p.scale > casasD) {
        p.units = ShiftRightDecimal(p.units, p.scale - casasD);
        p.scale = casasD;
    }
    Aligned x = Align(ParseMagnitude(valorA), p);
    BigInteger r;
    mpz_sub(r.get(), x.a.get(), x.b.get());
    if (r.Sign() < 0) throw std::logic_error("reference remainder is negative");
    return {WithSign(sinalA != sinalB, FormatMagnitude(r, x.scale, casasD)), false};
}

}  // namespace

RefResult Reference(Operation op, std::string_view sinalA, std::string_view valorA,
                    std::string_view sinalB, std::string_view valorB, unsigned casasD)
{
    switch (op) {
        case Operation::Add:
            return SignedSum(Negative(sinalA), valorA, Negative(sinalB), valorB, casasD);
        case Operation::Subtract:
            return SignedSum(Negative(sinalA), valorA, !Negative(sinalB), valorB, casasD);
        case Operation::Multiply: return Product(sinalA, valorA, sinalB, valorB, casasD);
        case Operation::Divide: return Quotient(sinalA, valorA, sinalB, valorB, casasD);
        case Operation::Div: return IntegerQuotient(sinalA, valorA, sinalB, valorB, casasD);
        case Operation::Remainder: return Remainder(sinalA, valorA, sinalB, valorB, casasD);
    }
    throw std::logic_error("unknown operation");
}

// The root is found digit by digit and, after each digit, the root so far (R_i,
// with i fraction digits) is squared, the square cut to casasD places, and the
// computation stops when the radicand minus that square cuts to zero. For a
// radicand with at most casasD fraction digits this happens only for an exact
// root, so the result is sqrt(A) cut to casasD places. A radicand with a longer
// fraction can stop earlier: the test passes as soon as the cut square equals the
// radicand cut to casasD places. R_i never decreases, so the first passing i is
// found by bisection. (Tests after the digits of a multi-pair integer part cannot
// pass: the partial root squared is at most A/100.)
RefResult ReferenceSquareRoot(std::string_view sinalA, std::string_view valorA, unsigned casasD)
{
    const ScaledInteger a = ParseMagnitude(valorA);
    if (Negative(sinalA) || a.units.IsZero()) return {std::string(kZero), true};

    // S = floor(sqrt(A) * 10^casasD) = floor(sqrt(floor(A * 10^(2 casasD)))).
    const std::size_t twice = 2 * std::size_t{casasD};
    BigInteger s = a.scale <= twice ? ShiftLeftDecimal(a.units, twice - a.scale)
                                    : ShiftRightDecimal(a.units, a.scale - twice);
    mpz_sqrt(s.get(), s.get());

    const BigInteger aCut = a.scale <= casasD ? ShiftLeftDecimal(a.units, casasD - a.scale)
                                              : ShiftRightDecimal(a.units, a.scale - casasD);
    auto rootWith = [&](std::size_t i) { return ShiftRightDecimal(s, casasD - i); };
    auto stopsAt = [&](std::size_t i) {
        const BigInteger r = rootWith(i);
        BigInteger sq;
        mpz_mul(sq.get(), r.get(), r.get());
        const BigInteger sqCut = 2 * i <= casasD ? ShiftLeftDecimal(sq, casasD - 2 * i)
                                                 : ShiftRightDecimal(sq, 2 * i - casasD);
        return mpz_cmp(sqCut.get(), aCut.get()) == 0;
    };

    std::size_t digits = casasD;
    if (stopsAt(0)) {
        digits = 0;
    }
    else if (stopsAt(casasD)) {
        std::size_t lo = 0, hi = casasD;  // fails at lo, passes at hi
        while (hi - lo > 1) {
            const std::size_t mid = lo + (hi - lo) / 2;
            (stopsAt(mid) ? hi : lo) = mid;
        }
        digits = hi;
    }
    return {FormatMagnitude(rootWith(digits), digits, casasD), false};
}

PercentReference ReferencePercent(Operation op, std::string_view sinalA, std::string_view valorA,
                                  std::string_view sinalB, std::string_view valorB, unsigned casasD)
{
    PercentReference p;
    p.bOverHundred = Reference(Operation::Divide, "", valorB, "", "100,0", casasD).value;
    if (op == Operation::Add || op == Operation::Subtract)
        p.bAdjusted = Reference(Operation::Multiply, "", valorA, "", p.bOverHundred, casasD).value;
    else
        p.bAdjusted = p.bOverHundred;
    p.result = Reference(op, sinalA, valorA, sinalB, p.bAdjusted, casasD);
    return p;
}

}  // namespace numelio::difftest
