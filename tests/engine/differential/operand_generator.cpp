/*
 * Builds decimal operands as text, drawing all randomness from the one engine in rng_.
 * RandomOperand takes two lengths from Length, has Magnitude fill and canonicalise the digits, and
 * adds a sign last. Because the draws share that engine, adding, removing or reordering one
 * changes the operands that follow for the same seed.
 */
#include "operand_generator.hpp"

#include <algorithm>

namespace numelio::difftest {

const std::vector<std::size_t>& CutOverLimbCounts()
{
    static const std::vector<std::size_t> counts = {
        16, 24, 32, 48, 64, 100, 128, 256, 512, 1024, 2048, 4096,
        // one past and one short of powers of two
        15, 17, 31, 33, 63, 65, 127, 129, 255, 257, 511, 513, 1023, 1025, 2047, 2049, 4095, 4097};
    return counts;
}

std::size_t OperandGenerator::Uniform(std::size_t lo, std::size_t hi)
{
    // Requires lo <= hi. A caller passing n - 1 must rule out n = 0 first, as the unsigned
    // subtraction would wrap to a huge bound.
    return std::uniform_int_distribution<std::size_t>(lo, hi)(rng_);
}

bool OperandGenerator::Chance(double p)
{
    return std::bernoulli_distribution(p)(rng_);
}

DigitPattern OperandGenerator::RandomPattern()
{
    // Values 5 to 9 fall to the default, so Random gets half of the draws and the other patterns a
    // tenth each.
    switch (Uniform(0, 9)) {
        case 0: return DigitPattern::AllNines;
        case 1: return DigitPattern::OneThenZeros;
        case 2: return DigitPattern::ZeroRuns;
        case 3: return DigitPattern::NineRuns;
        case 4: return DigitPattern::Sparse;
        default: return DigitPattern::Random;
    }
}

std::string OperandGenerator::Magnitude(std::size_t intDigits, std::size_t fracDigits,
                                        DigitPattern pattern)
{
    const std::size_t n = intDigits + fracDigits;
    std::string s(n, '0');
    auto randomDigit = [&](char lo) { return static_cast<char>(Uniform(lo - '0', 9) + '0'); };
    auto fillRuns = [&](char c) {
        const std::size_t runs = Uniform(1, 3);
        for (std::size_t r = 0; r < runs && n > 0; ++r) {
            const std::size_t start = Uniform(0, n - 1);
            // Capping the length at n - start keeps the fill inside the string. Runs may overlap.
            const std::size_t len = Uniform(1, n - start);
            std::fill_n(s.begin() + static_cast<std::ptrdiff_t>(start), len, c);
        }
    };
    switch (pattern) {
        case DigitPattern::Random:
            for (char& c : s) c = randomDigit('0');
            break;
        case DigitPattern::AllNines: std::fill(s.begin(), s.end(), '9'); break;
        case DigitPattern::OneThenZeros:
            // Lengths 3 and 2 give "100,01", and lengths 0 and 3 give "0,001".
            if (intDigits > 0) s[0] = '1';
            if (fracDigits > 0) s[n - 1] = '1';
            break;
        case DigitPattern::ZeroRuns:
            for (char& c : s) c = randomDigit('0');
            fillRuns('0');
            break;
        case DigitPattern::NineRuns:
            for (char& c : s) c = randomDigit('0');
            fillRuns('9');
            break;
        case DigitPattern::Sparse: {
            // For n = 0 the count is 0, so the loop never evaluates n - 1. Positions can repeat,
            // leaving fewer nonzero digits than count.
            const std::size_t count = std::min<std::size_t>(n, Uniform(1, 4));
            for (std::size_t k = 0; k < count; ++k) s[Uniform(0, n - 1)] = randomDigit('1');
            break;
        }
    }
    // Canonical form: no leading integer zero, no trailing fraction zero.
    if (intDigits > 0 && s[0] == '0') s[0] = randomDigit('1');
    if (fracDigits > 0 && s[n - 1] == '0') s[n - 1] = randomDigit('1');

    // Two zero lengths give "0,0", the exact text SignFor compares with.
    std::string text = intDigits > 0 ? s.substr(0, intDigits) : std::string("0");
    text += ',';
    text += fracDigits > 0 ? s.substr(intDigits) : std::string("0");
    return text;
}

std::string OperandGenerator::Integer(std::size_t n)
{
    n = std::max<std::size_t>(n, 1);
    // Magnitude returns n digits and ",0"; the cut drops that tail.
    return Magnitude(n, 0).substr(0, n);
}

std::string OperandGenerator::SignFor(const std::string& magnitude)
{
    if (magnitude == "0,0") return {};
    return Chance(0.5) ? "-" : "";
}

std::size_t OperandGenerator::CutOverDigits()
{
    std::size_t digits = Pick(CutOverLimbCounts()) * 9;
    if (Chance(0.15)) digits *= 2;  // the same counts in limbs of eighteen digits
    switch (Uniform(0, 3)) {
        case 0: digits -= 1; break;
        case 1: digits += 1; break;
        // Shifts by -9 to +9; 16 limbs give 144 digits, so 135 to 153. Adding before subtracting
        // keeps the unsigned value from wrapping.
        case 2: digits = digits + Uniform(0, 18) - 9; break;
        default: break;
    }
    return std::max<std::size_t>(digits, 1);
}

std::size_t OperandGenerator::Length(std::size_t cap)
{
    std::size_t len = 0;
    const std::size_t r = Uniform(0, 99);
    if (r < 35) {
        len = Uniform(0, 12);
    }
    else if (r < 65) {
        len = Uniform(0, 300);
    }
    else if (r < 78) {
        len = CutOverDigits();
    }
    else if (r < 88) {
        len = Uniform(1000, 5000);
    }
    else {
        // chunk and limb boundaries of small numbers
        static const std::vector<std::size_t> edges = {1, 8, 9, 10, 17, 18, 19, 27, 35, 36, 37};
        len = Pick(edges);
    }
    // The cap applies after the draw, so longer draws collapse onto it: with cap 20, a draw of 300
    // becomes 20.
    return std::min(len, cap);
}

Operand OperandGenerator::RandomOperand(std::size_t maxFraction, std::size_t maxInteger)
{
    if (Chance(0.06)) return {"", "0,0"};
    // Separate statements fix the order of the two draws; as call arguments their order would be
    // unspecified.
    const std::size_t i = Length(maxInteger);
    const std::size_t f = Length(maxFraction);
    return WithSign(Magnitude(i, f));
}

}  // namespace numelio::difftest
