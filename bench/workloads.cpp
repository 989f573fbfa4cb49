/*
 * Builds a fixed list of large-number calculations and runs each through Numelio's engine or
 * through GMP, with decimal text in and out. The operands come from one seeded generator and are
 * stored as text, which the Numelio runner passes to the engine unchanged. The GMP runner reads
 * the text into integers, keeps the count of fraction digits beside them, aligns the operands by
 * powers of ten, computes and writes the text back. Canonical brings other decimal output to the
 * same spelling, so that results can be compared as strings.
 */
#include "workloads.hpp"

#include "engine/operations.hpp"

#include <gmp.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <stdexcept>

namespace numelio::bench {

namespace {

// Another value gives other operands to W2 and W4 to W7, so timings from before and after a change
// would not be for the same numbers.
constexpr unsigned long long kSeed = 20240613;

// `n` random digits, the first not zero.
std::string RandomDigits(std::mt19937_64& rng, std::size_t n)
{
    std::uniform_int_distribution<int> digit(0, 9), leading(1, 9);
    std::string s(n, '0');
    for (char& c : s) c = static_cast<char>('0' + digit(rng));
    // The first digit is drawn a second time, from 1 to 9. Leaving out either draw would shift the
    // generator and change the operands that follow.
    if (n > 0) s[0] = static_cast<char>('0' + leading(rng));
    return s;
}

// 1 integer digit and `places` fraction digits, the last not zero.
std::string RandomFraction(std::mt19937_64& rng, std::size_t places)
{
    std::string s = RandomDigits(rng, 1) + "," + RandomDigits(rng, places);
    // A final zero would be trimmed from canonical text and shorten the operand: with 3 places
    // "4,120" becomes "4,127".
    if (s.back() == '0') s.back() = '7';
    return s;
}

// --- GMP on decimal text -------------------------------------------------

class Z {
public:
    Z() { mpz_init(v); }
    ~Z() { mpz_clear(v); }
    // An mpz_t points to its limbs, so a member-wise copy would make two destructors clear the
    // same memory.
    Z(const Z&) = delete;
    Z& operator=(const Z&) = delete;
    mpz_t v;
};

// Reads "iii,fff" into an integer and returns the count of fraction digits.
std::size_t Read(mpz_t out, const std::string& text)
{
    const auto comma = text.find(',');
    std::string digits = text.substr(0, comma);
    std::size_t scale = 0;
    if (comma != std::string::npos) {
        // "12,50" gives the digits 1250 and scale 2, which stand for 1250 / 10^2. Zeros at the end
        // count towards the scale.
        digits += text.substr(comma + 1);
        scale = text.size() - comma - 1;
    }
    // An empty text or a second comma ends here, since what is left is not a base-10 integer.
    if (mpz_set_str(out, digits.c_str(), 10) != 0) throw std::invalid_argument("bad number");
    return scale;
}

// Multiplies x by 10^k in place. k is unsigned, so a caller that subtracts scales must make sure
// the difference is not negative.
void ScaleUp(mpz_t x, std::size_t k)
{
    if (k == 0) return;
    Z p;
    mpz_ui_pow_ui(p.v, 10, k);
    mpz_mul(x, x, p.v);
}

// Drops the last k decimal digits without rounding: 12345 with k = 2 becomes 123.
void CutDown(mpz_t x, std::size_t k)
{
    if (k == 0) return;
    Z p;
    mpz_ui_pow_ui(p.v, 10, k);
    mpz_tdiv_q(x, x, p.v);
}

// units / 10^scale (units >= 0) as canonical text.
std::string Write(const mpz_t units, std::size_t scale)
{
    // mpz_sizeinbase counts neither the sign nor the closing NUL, hence the 2. In base 10 it may
    // also be one too large, so the real length is taken from the NUL afterwards.
    std::string digits(mpz_sizeinbase(units, 10) + 2, '\0');
    mpz_get_str(digits.data(), 10, units);
    digits.resize(std::strlen(digits.c_str()));
    // Keeps at least one integer digit: 5 with scale 3 becomes "0005", which splits into "0" and
    // "005" and gives "0,005".
    if (digits.size() <= scale) digits.insert(0, scale + 1 - digits.size(), '0');
    std::string fraction = digits.substr(digits.size() - scale);
    // For a fraction of zeros alone, npos + 1 wraps to 0 and everything is erased; the next line
    // then puts one zero back.
    fraction.erase(std::min(fraction.size(), fraction.find_last_not_of('0') + 1));
    if (fraction.empty()) fraction.push_back('0');
    digits.resize(digits.size() - scale);
    digits.push_back(',');
    digits += fraction;
    return digits;
}

}  // namespace

const char* KindName(Kind kind)
{
    switch (kind) {
        case Kind::Quotient: return "quotient";
        case Kind::Root: return "root";
        case Kind::Product: return "product";
        case Kind::Sum: return "sum";
        case Kind::QuotientAndRemainder: return "divmod";
    }
    return "?";
}

std::vector<Workload> MakeWorkloads()
{
    std::mt19937_64 rng(kSeed);
    // Braced initialisers are evaluated left to right, so a is drawn before b. A new workload that
    // draws digits changes the operands of those after it, so it belongs at the end.
    std::vector<Workload> w;
    w.push_back({"W1", "1 / 7, 65535 places", Kind::Quotient, 65535, "1,0", "7,0"});
    w.push_back({"W2", "20000-digit / 20000-digit, 65535 places", Kind::Quotient, 65535,
                 RandomDigits(rng, 20000) + ",0", RandomDigits(rng, 20000) + ",0"});
    w.push_back({"W3", "sqrt 2, 65535 places", Kind::Root, 65535, "2,0", ""});
    w.push_back({"W4", "(1+65535 digits) x (1+65535 digits), 65535 places", Kind::Product, 65535,
                 RandomFraction(rng, 65535), RandomFraction(rng, 65535)});
    w.push_back({"W5", "10^6-digit + 10^6-digit", Kind::Sum, 50, RandomDigits(rng, 1000000) + ",0",
                 RandomDigits(rng, 1000000) + ",0"});
    w.push_back({"W6", "10^6-digit x 10^6-digit", Kind::Product, 50,
                 RandomDigits(rng, 1000000) + ",0", RandomDigits(rng, 1000000) + ",0"});
    w.push_back({"W7", "200000-digit by 100000-digit, quotient and remainder",
                 Kind::QuotientAndRemainder, 50, RandomDigits(rng, 200000) + ",0",
                 RandomDigits(rng, 100000) + ",0"});
    return w;
}

std::vector<std::string> RunNumelio(const Workload& w)
{
    using namespace numelio::engine;
    switch (w.kind) {
        case Kind::Quotient: return {OpDividir("", w.a, "", w.b, w.casasD).value};
        case Kind::Root: return {OpRaizQuadrada("", w.a, w.casasD).value};
        case Kind::Product: return {OpMultiplicar("", w.a, "", w.b, w.casasD).value};
        case Kind::Sum: return {OpSomar("", w.a, "", w.b, w.casasD).value};
        case Kind::QuotientAndRemainder:
            // Quotient and remainder are two separate engine calls here, while RunGmp gets both
            // from one division.
            return {OpDiv("", w.a, "", w.b, w.casasD).value,
                    OpResto("", w.a, "", w.b, w.casasD).value};
    }
    return {};
}

std::vector<std::string> RunGmp(const Workload& w)
{
    Z a, b, r, m;
    const std::size_t fa = Read(a.v, w.a);
    // A root has no second operand, and Read would throw on its empty text.
    const std::size_t fb = w.b.empty() ? 0 : Read(b.v, w.b);
    const std::size_t f = std::max(fa, fb);
    switch (w.kind) {
        case Kind::Quotient:
            // floor(A * 10^casasD / B) on the operands scaled to whole numbers.
            ScaleUp(a.v, f - fa + w.casasD);
            ScaleUp(b.v, f - fb);
            // For 1,0 / 7,0 at 3 places, 10 becomes 10000 and 70 stays, so the quotient is 142 and
            // the text "0,142". B must not be zero, as GMP stops the process on a division by
            // zero.
            mpz_tdiv_q(r.v, a.v, b.v);
            return {Write(r.v, w.casasD)};
        case Kind::Root:
            // floor(sqrt(A * 10^(2 casasD))) with A's own fraction digits accounted.
            ScaleUp(a.v, 2 * std::size_t{w.casasD} - fa);
            // For 2,0 at 3 places, 20 is scaled by 10^5 to 2000000, whose whole root 1414 is
            // written as "1,414". The exponent needs fa to be at most twice casasD.
            mpz_sqrt(r.v, a.v);
            return {Write(r.v, w.casasD)};
        case Kind::Product: {
            mpz_mul(r.v, a.v, b.v);
            // The scales of the factors add up: 1,5 x 0,25 is 15 x 25 = 375 with scale 3, so
            // "0,375". With casasD = 2 one digit is cut and "0,37" remains.
            const std::size_t scale = fa + fb;
            if (scale <= w.casasD) return {Write(r.v, scale)};
            CutDown(r.v, scale - w.casasD);
            return {Write(r.v, w.casasD)};
        }
        case Kind::Sum:
            ScaleUp(a.v, f - fa);
            ScaleUp(b.v, f - fb);
            mpz_add(r.v, a.v, b.v);
            return {Write(r.v, std::min<std::size_t>(f, w.casasD))};
        case Kind::QuotientAndRemainder:
            ScaleUp(a.v, f - fa);
            ScaleUp(b.v, f - fb);
            mpz_tdiv_qr(r.v, m.v, a.v, b.v);
            // The common factor 10^f cancels in the quotient but stays in the remainder: 7,5 by
            // 2,0 is 75 by 20, giving 3 and 15, so "3,0" and "1,5".
            return {Write(r.v, 0), Write(m.v, f)};
    }
    return {};
}

std::string Canonical(std::string text)
{
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        // Dropping the backslash and the line end joins a number that was broken over several
        // lines.
        if (c == '\\' || c == '\n' || c == '\r' || c == ' ') continue;
        s.push_back(c == '.' ? ',' : c);
    }
    std::string sign;
    if (!s.empty() && s[0] == '-') {
        sign = "-";
        s.erase(0, 1);
    }
    if (s.find(',') == std::string::npos) s += ",0";
    const auto comma = s.find(',');
    std::string integer = s.substr(0, comma), fraction = s.substr(comma + 1);
    // When the integer part is empty or all zeros, npos is clamped to its length and everything
    // goes; a single "0" is put back below.
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    fraction.erase(std::min(fraction.size(), fraction.find_last_not_of('0') + 1));
    if (integer.empty()) integer.push_back('0');
    if (fraction.empty()) fraction.push_back('0');
    std::string result = integer + "," + fraction;
    // Zero carries no sign, so "-0" becomes "0,0", while "-.50" becomes "-0,5".
    return result == "0,0" ? result : sign + result;
}

}  // namespace numelio::bench
