// Random operands for the differential tests: canonical magnitudes with chosen
// integer and fraction lengths and digit patterns that reach the engine's carry,
// borrow and normalisation paths (all nines, powers of ten, long zero runs,
// sparse digits), plus a sign.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace numelio::difftest {

struct Operand {
    std::string sign;  // "-" or empty; empty for zero
    std::string value;  // canonical magnitude
};

enum class DigitPattern { Random, AllNines, OneThenZeros, ZeroRuns, NineRuns, Sparse };

class OperandGenerator {
public:
    explicit OperandGenerator(std::uint64_t seed) : rng_(seed) {}

    std::size_t Uniform(std::size_t lo, std::size_t hi);  // inclusive
    bool Chance(double p);
    template <typename T>
    const T& Pick(const std::vector<T>& items)
    {
        return items[Uniform(0, items.size() - 1)];
    }

    DigitPattern RandomPattern();
    // A magnitude with `intDigits` integer digits (0: integer part "0") and
    // `fracDigits` fraction digits (0: fraction "0"); the first integer digit and
    // the last fraction digit are never zero, so the text is canonical.
    std::string Magnitude(std::size_t intDigits, std::size_t fracDigits, DigitPattern pattern);
    std::string Magnitude(std::size_t intDigits, std::size_t fracDigits)
    {
        return Magnitude(intDigits, fracDigits, RandomPattern());
    }
    // A string of exactly `n` >= 1 digits whose first digit is not zero.
    std::string Integer(std::size_t n);

    // "-" half of the time, never for zero.
    std::string SignFor(const std::string& magnitude);
    Operand WithSign(std::string magnitude)
    {
        std::string s = SignFor(magnitude);
        return {std::move(s), std::move(magnitude)};
    }

    // A length for the integer or fraction part, at most `cap`: mostly short,
    // often up to a few hundred digits, sometimes a few thousand, and sometimes
    // a size that straddles a multiplication or division cut-over.
    std::size_t Length(std::size_t cap);
    // A digit count near a cut-over: n limbs of nine digits (n from the cut-over
    // list) give or take a few digits, never below 1.
    std::size_t CutOverDigits();

    // A random operand: lengths from Length(), fraction at most `maxFraction`,
    // zero now and then.
    Operand RandomOperand(std::size_t maxFraction, std::size_t maxInteger = SIZE_MAX);

    std::mt19937_64& Engine() { return rng_; }

private:
    std::mt19937_64 rng_;
};

// Limb counts (of nine digits) around the engine's algorithm cut-overs.
const std::vector<std::size_t>& CutOverLimbCounts();

// The numbers of decimal places the tests run with.
inline const std::vector<unsigned> kCasasD = {1, 2, 3, 15, 20, 50, 200, 1000, 65535};

}  // namespace numelio::difftest
