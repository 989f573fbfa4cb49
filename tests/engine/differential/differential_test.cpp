// Differential tests: every engine operation against the GMP reference, on random
// operands of every size class, with the sizes that straddle the engine's
// multiplication and division cut-overs taken on purpose.
#include "differential_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace numelio::difftest {
namespace {

constexpr Operation kAdditive[] = {Operation::Add, Operation::Subtract};

// A casasD from the test list of at least `minimum` places.
unsigned CasasDFor(OperandGenerator& g, std::size_t minimum)
{
    std::vector<unsigned> fit;
    for (unsigned c : kCasasD)
        if (c >= minimum) fit.push_back(c);
    return fit.empty() ? kCasasD.back() : g.Pick(fit);
}

// An operand of `digits` significant positions, split at random between the
// integer part and a fraction of at most casasD digits.
Operand Sized(OperandGenerator& g, std::size_t digits, unsigned casasD)
{
    const std::size_t f = g.Chance(0.5) ? 0 : g.Uniform(0, std::min<std::size_t>(digits, casasD));
    return g.WithSign(g.Magnitude(digits - f, f));
}

Operand Unsigned(std::string magnitude)
{
    return {"", std::move(magnitude)};
}

// The exact product of two magnitudes, as a canonical magnitude.
std::string ExactProduct(const std::string& a, const std::string& b)
{
    const unsigned places =
        static_cast<unsigned>(ParseMagnitude(a).scale + ParseMagnitude(b).scale);
    return Reference(Operation::Multiply, "", a, "", b, places).value;
}

std::string ExactSum(const std::string& a, const std::string& b)
{
    const unsigned places =
        static_cast<unsigned>(std::max(ParseMagnitude(a).scale, ParseMagnitude(b).scale));
    return Reference(Operation::Add, "", a, "", b, places).value;
}

// One unit in the last place of a fraction of `f` digits: 0,0...01 (or 1,0).
std::string Ulp(std::size_t f)
{
    if (f == 0) return "1,0";
    return "0," + std::string(f - 1, '0') + "1";
}

std::size_t FractionDigits(const std::string& magnitude)
{
    return magnitude.ends_with(",0") ? 0 : ParseMagnitude(magnitude).scale;
}

TEST(AdditionAndSubtraction, RandomOperandsOfEverySize)
{
    OperandGenerator g(TestSeed());
    Comparator cmp;
    for (std::size_t n = Scaled(1000); n-- > 0;) {
        const unsigned c = g.Pick(kCasasD);
        const Operand a = g.RandomOperand(c);
        Operand b = g.RandomOperand(c);
        if (g.Chance(0.1)) b = g.WithSign(a.value);  // equal magnitudes: zero or doubling
        for (Operation op : kAdditive) cmp.CheckOperation(op, a, b, c);
    }
}

// Carries and borrows that run across many chunks: nines plus one unit, powers of
// ten minus one unit, at lengths around chunk boundaries.
TEST(AdditionAndSubtraction, CarryAndBorrowChains)
{
    OperandGenerator g(TestSeed());
    Comparator cmp;
    const std::vector<std::size_t> lengths = {0, 1, 8, 9, 10, 17, 18, 19, 35, 36, 37, 144, 1000};
    for (std::size_t i : lengths) {
        for (std::size_t f : lengths) {
            const unsigned c = CasasDFor(g, f);
            const Operand nines = g.WithSign(g.Magnitude(i, f, DigitPattern::AllNines));
            const Operand power = g.WithSign(g.Magnitude(i, f, DigitPattern::OneThenZeros));
            const Operand ulp = g.WithSign(Ulp(f));
            const Operand other = g.WithSign(g.Magnitude(g.Uniform(0, i), g.Uniform(0, f)));
            for (Operation op : kAdditive) {
                cmp.CheckOperation(op, nines, ulp, c);
                cmp.CheckOperation(op, ulp, nines, c);
                cmp.CheckOperation(op, power, ulp, c);
                cmp.CheckOperation(op, power, nines, c);
                cmp.CheckOperation(op, nines, other, c);
            }
        }
    }
}

TEST(Multiplication, RandomOperandsOfEverySize)
{
    OperandGenerator g(TestSeed());
    Comparator cmp;
    for (std::size_t n = Scaled(800); n-- > 0;) {
        const unsigned c = g.Pick(kCasasD);
        cmp.CheckOperation(Operation::Multiply, g.RandomOperand(c), g.RandomOperand(c), c);
    }
}

// Balanced and unbalanced products at the limb counts where the engine changes
// algorithm, so that both sides of every cut-over are exercised.
TEST(Multiplication, SizesAroundCutOvers)
{
    OperandGenerator g(TestSeed());
    Comparator cmp;
    const auto& limbs = CutOverLimbCounts();
    for (std::size_t l : limbs) {
        for (std::size_t n : {l * 9 - 1, l * 9, l * 9 + 1}) {
            const unsigned c = g.Pick(kCasasD);
            const Operand a = Sized(g, n, c);
            cmp.CheckOperation(Operation::Multiply, a, Sized(g, n, c), c, "balanced");
            cmp.CheckOperation(Operation::Multiply, a, Sized(g, n + g.Uniform(1, 9), c), c,
                               "nearly balanced");
            cmp.CheckOperation(Operation::Multiply, a, a, c, "square");
        }
        const unsigned c = g.Pick(kCasasD);
        const std::size_t n = l * 9;
        cmp.CheckOperation(Operation::Multiply, Sized(g, n, c), Sized(g, g.Uniform(1, 200), c),
                           c, "long by short");
        cmp.CheckOperation(Operation::Multiply, Sized(g, n, c),
                           Sized(g, g.Pick(limbs) * 9 + g.Uniform(0, 2), c), c,
                           "two cut-over sizes");
        cmp.CheckOperation(Operation::Multiply, Sized(g, n, c), Sized(g, n / 2 + 1, c), c,
                           "two to one");
    }
    for (std::size_t n = Scaled(80); n-- > 0;) {
        const unsigned c = g.Pick(kCasasD);
        cmp.CheckOperation(Operation::Multiply, Sized(g, g.CutOverDigits(), c),
                           Sized(g, g.CutOverDigits(), c), c, "random cut-over sizes");
    }
}

TEST(Division, RandomOperandsOfEverySize)
{
    OperandGenerator g(TestSeed());
    Comparator cmp;
    for (std::size_t n = Scaled(800); n-- > 0;) {
        const unsigned c = g.Pick(kCasasD);
        cmp.CheckOperation(Operation::Divide, g.RandomOperand(c), g.RandomOperand(c), c);
    }
}

// Divisor lengths and quotient lengths at the cut-over limb counts, including the
// balanced case (quotient as long as the divisor) that recursive and Newton
// division treat specially.
TEST(Division, DivisorAndQuotientSizesAroundCutOvers)
{
    OperandGenerator g(TestSeed());
    Comparator cmp;
    const auto& limbs = CutOverLimbCounts();
    auto divide = [&](std::size_t divisorDigits, std::size_t quotientDigits, const char* note) {
        // The quotient has (integer digits of A - integer digits of B) + casasD digits.
        std::vector<unsigned> fit;
        for (unsigned c : kCasasD)
            if (c <= quotientDigits) fit.push_back(c);
        const unsigned c = g.Pick(fit);
        const std::size_t fb =
            g.Chance(0.5) ? 0 : g.Uniform(0, std::min<std::size_t>(c, divisorDigits - 1));
        const std::size_t ib = divisorDigits - fb;
        const Operand b = g.WithSign(g.Magnitude(ib, fb));
        const std::size_t fa = g.Uniform(0, c);
        const Operand a = g.WithSign(g.Magnitude(ib + quotientDigits - c, fa));
        cmp.CheckOperation(Operation::Divide, a, b, c, note);
    };
    for (std::size_t l : limbs) {
        const std::size_t n = l * 9 + g.Uniform(0, 2) - 1;
        divide(n, n, "balanced");
        divide(n, g.Pick(limbs) * 9 + 1, "cut-over quotient");
        divide(g.Uniform(1, 30), n, "short divisor, long quotient");
        divide(n, g.Uniform(1, 30), "long divisor, short quotient");
    }
    // Long quotients: casasD 65535 with divisors of every size class.
    for (std::size_t n = Scaled(30); n-- > 0;) {
        const Operand b = Sized(g, g.Chance(0.5) ? g.CutOverDigits() : g.Uniform(1, 300), 65535);
        cmp.CheckOperation(Operation::Divide, g.RandomOperand(65535), b, 65535, "casasD 65535");
    }
}

// Quotients that end early: A = B * Q exactly, and A one unit off that product.
TEST(Division, ExactAndNearlyExactQuotients)
{
    OperandGenerator g(TestSeed());
    Comparator cmp;
    for (std::size_t n = Scaled(400); n-- > 0;) {
        const unsigned c = g.Pick(kCasasD);
        const std::size_t fb = g.Uniform(0, std::min<std::size_t>(c, 40));
        const std::size_t fq = g.Uniform(0, std::min<std::size_t>(c - fb, 40));
        const std::string b = g.Magnitude(g.Length(600), fb);
        const std::string q = g.Magnitude(g.Length(600), fq);
        if (b == "0,0") continue;
        const std::string a = ExactProduct(b, q);
        const Operand bo = g.WithSign(b);
        cmp.CheckOperation(Operation::Divide, g.WithSign(a), bo, c, "exact quotient");
        const std::string ulp = Ulp(FractionDigits(a) + g.Uniform(0, 1));
        if (FractionDigits(ulp) <= c)
            cmp.CheckOperation(Operation::Divide, g.WithSign(ExactSum(a, ulp)), bo, c,
                               "exact quotient plus one unit");
    }
}

TEST(IntegerQuotientAndRemainder, RandomOperandsOfEverySize)
{
    OperandGenerator g(TestSeed());
    Comparator cmp;
    for (std::size_t n = Scaled(800); n-- > 0;) {
        const unsigned c = g.Pick(kCasasD);
        const Operand a = g.RandomOperand(c);
        const Operand b = g.RandomOperand(c);
        cmp.CheckOperation(Operation::Div, a, b, c);
        cmp.CheckOperation(Operation::Remainder, a, b, c);
    }
}

// A = B * q + r with r zero, small, or one unit short of B: the quotient digit
// corrections of every division algorithm land on these.
TEST(IntegerQuotientAndRemainder, ConstructedRemainders)
{
    OperandGenerator g(TestSeed());
    Comparator cmp;
    for (std::size_t n = Scaled(400); n-- > 0;) {
        const unsigned c = g.Pick(kCasasD);
        const std::size_t fb = g.Uniform(0, std::min<std::size_t>(c, 30));
        const std::string b = g.Magnitude(g.Length(2000), fb);
        if (b == "0,0") continue;
        const std::string q = g.Chance(0.2) ? std::string(g.Uniform(1, 60), '9') + ",0"
                                            : g.Magnitude(g.Length(2000), 0);
        const std::string bq = ExactProduct(b, q);
        // b >= one unit of its last place, so b minus that unit is not negative.
        const std::string remainders[] = {
            "0,0", Ulp(fb), Reference(Operation::Subtract, "", b, "", Ulp(fb), c).value};
        for (const std::string& r : remainders) {
            const Operand a = g.WithSign(ExactSum(bq, r));
            const Operand bo = g.WithSign(b);
            cmp.CheckOperation(Operation::Div, a, bo, c, "A = B*q + r");
            cmp.CheckOperation(Operation::Remainder, a, bo, c, "A = B*q + r");
        }
    }
}

TEST(IntegerQuotientAndRemainder, DivisorAndQuotientSizesAroundCutOvers)
{
    OperandGenerator g(TestSeed());
    Comparator cmp;
    const auto& limbs = CutOverLimbCounts();
    auto check = [&](std::size_t divisorDigits, std::size_t quotientDigits, const char* note) {
        const unsigned c = g.Pick(kCasasD);
        const std::size_t fb =
            g.Chance(0.5) ? 0 : g.Uniform(0, std::min<std::size_t>(c, divisorDigits - 1));
        const std::size_t ib = divisorDigits - fb;
        const Operand b = g.WithSign(g.Magnitude(ib, fb));
        const Operand a =
            g.WithSign(g.Magnitude(ib + quotientDigits, g.Uniform(0, std::min(c, 50u))));
        cmp.CheckOperation(Operation::Div, a, b, c, note);
        cmp.CheckOperation(Operation::Remainder, a, b, c, note);
    };
    for (std::size_t l : limbs) {
        const std::size_t n = l * 9 + g.Uniform(0, 2) - 1;
        check(n, n, "balanced");
        check(n, g.Pick(limbs) * 9 + 1, "cut-over quotient");
        check(g.Uniform(1, 30), n, "short divisor");
        check(n, g.Uniform(1, 30), "short quotient");
    }
}

TEST(SquareRoot, RandomRadicandsOfEverySize)
{
    OperandGenerator g(TestSeed());
    Comparator cmp;
    for (std::size_t n = Scaled(400); n-- > 0;) {
        const unsigned c = g.Pick(kCasasD);
        cmp.CheckSquareRoot(g.RandomOperand(c), c);
    }
}

// Perfect squares stop at their last digit; a unit more or less must not.
TEST(SquareRoot, PerfectAndNearlyPerfectSquares)
{
    OperandGenerator g(TestSeed());
    Comparator cmp;
    for (std::size_t n = Scaled(300); n-- > 0;) {
        const unsigned c = g.Pick(kCasasD);
        const std::string x = g.Magnitude(g.Length(1500), g.Uniform(0, std::min(c / 2, 200u)));
        if (x == "0,0") continue;
        const std::string square = ExactProduct(x, x);
        const std::size_t f = FractionDigits(square);
        cmp.CheckSquareRoot(Unsigned(square), c, "perfect square");
        const std::string ulp = Ulp(std::min<std::size_t>(c, f + g.Uniform(0, 2)));
        cmp.CheckSquareRoot(Unsigned(ExactSum(square, ulp)), c, "square plus one unit");
        const RefResult below = Reference(Operation::Subtract, "", square, "", ulp, c);
        if (!below.value.starts_with("-") && below.value != "0,0")
            cmp.CheckSquareRoot(Unsigned(below.value), c, "square minus one unit");
    }
}

// Roots whose length (integer digits plus casasD) sits at a cut-over limb count.
TEST(SquareRoot, RootSizesAroundCutOvers)
{
    OperandGenerator g(TestSeed());
    Comparator cmp;
    for (std::size_t l : CutOverLimbCounts()) {
        const std::size_t rootDigits = l * 9 + g.Uniform(0, 2) - 1;
        // Long integer radicand, few places.
        const unsigned few = g.Pick(std::vector<unsigned>{1, 2, 3, 15, 20});
        cmp.CheckSquareRoot(Unsigned(g.Magnitude(2 * rootDigits - g.Uniform(0, 1), g.Uniform(0, few))),
                      few, "long radicand");
        // Short radicand, many places.
        std::vector<unsigned> fit;
        for (unsigned c : kCasasD)
            if (c <= rootDigits) fit.push_back(c);
        const unsigned c = g.Pick(fit);
        const std::size_t intDigits = 2 * (rootDigits - c);
        const std::size_t fracDigits = g.Uniform(intDigits == 0 ? 1 : 0, std::min(c, 40u));
        cmp.CheckSquareRoot(Unsigned(g.Magnitude(intDigits, fracDigits)), c, "root with a long fraction");
    }
    for (std::size_t n = Scaled(10); n-- > 0;)
        cmp.CheckSquareRoot(Unsigned(g.Magnitude(g.Uniform(1, 40), g.Uniform(0, 40))), 65535,
                      "casasD 65535");
}

// A ± B % takes B per cent of |A|; A ×÷\| B % uses B / 100. Every step is
// compared, then the operation with the original signs.
TEST(PercentRules, AllOperators)
{
    OperandGenerator g(TestSeed());
    Comparator cmp;
    for (std::size_t n = Scaled(300); n-- > 0;) {
        const unsigned c = g.Pick(kCasasD);
        const Operand a = g.RandomOperand(c, 400);
        Operand b = g.RandomOperand(c, 400);
        if (g.Chance(0.15)) b = g.WithSign(g.Chance(0.5) ? "100,0" : Ulp(g.Uniform(0, c)));
        for (Operation op : kTwoOperandOperations) cmp.CheckPercent(op, a, b, c);
    }
}

// Values stored under a larger casasD than the current one have longer fractions
// than casasD. Each operation works on the exact operands and cuts where its
// procedure cuts: the remainder subtracts a product that was already cut, and a
// root stops as soon as its cut square matches the cut radicand.
TEST(OperandsWithLongerFractionThanCasasD, AllOperations)
{
    OperandGenerator g(TestSeed());
    Comparator cmp;
    const std::vector<unsigned> places = {1, 2, 3, 15, 20, 50, 200, 1000};
    auto longFraction = [&](unsigned c) {
        const std::size_t f = c + (g.Chance(0.3) ? 1 : g.Uniform(1, 300));
        return g.WithSign(g.Magnitude(g.Chance(0.4) ? 0 : g.Length(300), f));
    };
    for (std::size_t n = Scaled(400); n-- > 0;) {
        const unsigned c = g.Pick(places);
        Operand a = longFraction(c);
        Operand b = g.Chance(0.5) ? longFraction(c) : g.RandomOperand(c);
        if (g.Chance(0.3)) std::swap(a, b);
        for (Operation op : kTwoOperandOperations) cmp.CheckOperation(op, a, b, c);
        cmp.CheckSquareRoot(Unsigned(a.value), c);
        cmp.CheckSquareRoot(Unsigned(b.value), c);
        for (Operation op : kTwoOperandOperations) cmp.CheckPercent(op, a, b, c);
    }
}

// Results whose exact value is below one unit of the last kept place: sums of
// tiny values, differences of nearly equal values, roots of tiny radicands. The
// cut leaves zero, which never carries a sign.
TEST(OperandsWithLongerFractionThanCasasD, ResultsThatCutToZero)
{
    OperandGenerator g(TestSeed());
    Comparator cmp;
    const std::vector<unsigned> places = {1, 2, 3, 15, 20, 50, 200};
    auto tiny = [&](unsigned c) {
        return "0," + std::string(c, '0') + g.Magnitude(0, g.Uniform(1, 40)).substr(2);
    };
    for (std::size_t n = Scaled(200); n-- > 0;) {
        const unsigned c = g.Pick(places);
        const Operand t1 = g.WithSign(tiny(c));
        const Operand t2 = g.WithSign(tiny(c));
        const std::string x = g.Magnitude(g.Length(60), g.Uniform(0, c));
        const Operand xPlus = g.WithSign(ExactSum(x, t1.value));
        const Operand xSame{xPlus.sign, x};
        const Operand xOpposite{xPlus.sign.empty() ? "-" : "", x};
        for (Operation op : kAdditive) {
            cmp.CheckOperation(op, t1, t2, c, "two tiny values");
            cmp.CheckOperation(op, xPlus, xSame, c, "nearly equal values");
            cmp.CheckOperation(op, xPlus, xOpposite, c, "nearly opposite values");
            cmp.CheckOperation(op, t1, {"", "0,0"}, c, "tiny and zero");
        }
        for (Operation op : {Operation::Multiply, Operation::Divide, Operation::Remainder})
            cmp.CheckOperation(op, t1, g.WithSign(g.Magnitude(g.Uniform(1, 3), 0)), c,
                               "tiny by whole");
        cmp.CheckSquareRoot(Unsigned(t1.value), c, "tiny radicand");
        cmp.CheckSquareRoot(Unsigned(tiny(2 * c)), c, "radicand below the square of a unit");
    }
}

// Zero in either place, with the other operand of either sign, and the error
// cases: division and integer quotient by zero, roots of zero and of negatives.
TEST(ZeroOperandsAndErrorCases, AllOperations)
{
    OperandGenerator g(TestSeed());
    Comparator cmp;
    const Operand zero{"", "0,0"};
    for (std::size_t n = Scaled(40); n-- > 0;) {
        const unsigned c = g.Pick(kCasasD);
        Operand x = g.RandomOperand(c, 400);
        if (x.value == "0,0") x = g.WithSign("7,0");
        const Operand negative{std::string(1, '-'), x.value};
        for (Operation op : kTwoOperandOperations) {
            cmp.CheckOperation(op, zero, x, c, "zero first");
            cmp.CheckOperation(op, x, zero, c, "zero second");
            cmp.CheckOperation(op, zero, zero, c, "both zero");
            cmp.CheckOperation(op, negative, zero, c, "negative by zero");
        }
        cmp.CheckSquareRoot(zero, c, "zero radicand");
        cmp.CheckSquareRoot(negative, c, "negative radicand");
        cmp.CheckSquareRoot(Unsigned(x.value), c, "positive radicand");
    }
}

// A few operands of ten thousand to a hundred thousand digits, where the work
// stays cheap for a fast engine.
TEST(VeryLargeOperands, AllOperations)
{
    OperandGenerator g(TestSeed());
    Comparator cmp;
    for (std::size_t n = Scaled(4); n-- > 0;) {
        const unsigned c = g.Pick(std::vector<unsigned>{20, 50, 1000});
        const Operand a = g.WithSign(g.Magnitude(g.Uniform(80000, 100000), g.Uniform(0, c)));
        const Operand b = g.WithSign(g.Magnitude(g.Uniform(80000, 100000), g.Uniform(0, c)));
        for (Operation op : kAdditive) cmp.CheckOperation(op, a, b, c, "about 10^5 digits");
        cmp.CheckOperation(Operation::Multiply, a, b, c, "about 10^5 digits each");

        const Operand shorter = g.WithSign(g.Magnitude(g.Uniform(30000, 50000), g.Uniform(0, c)));
        cmp.CheckOperation(Operation::Div, a, shorter, c, "10^5 by half as many digits");
        cmp.CheckOperation(Operation::Remainder, a, shorter, c, "10^5 by half as many digits");
        cmp.CheckOperation(Operation::Divide, shorter,
                           g.WithSign(g.Magnitude(g.Uniform(10000, 20000), 0)), 65535,
                           "long quotient");
        cmp.CheckSquareRoot(Unsigned(g.Magnitude(g.Uniform(20000, 60000), 0)), c, "long radicand");
    }
}

}  // namespace
}  // namespace numelio::difftest
