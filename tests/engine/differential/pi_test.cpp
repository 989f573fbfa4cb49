// ConstantePi against pi computed by MPFR: the first CasasDMax decimals, cut.
#include "engine/operations.hpp"

#include <gmp.h>
#include <mpfr.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// floor(pi * 10^places) as decimal digits. Pi is taken with a lower and an upper
// bound, each scaled with the matching directed rounding; the digits are certain
// only when both floors agree, which the guard bits make the normal case.
std::string PiDigitsCut(unsigned places, bool& certain)
{
    const auto bits = static_cast<mpfr_prec_t>(std::ceil(places * std::log2(10.0))) + 128;
    mpz_t scale, lowDigits, highDigits;
    mpz_inits(scale, lowDigits, highDigits, nullptr);
    mpz_ui_pow_ui(scale, 10, places);

    mpfr_t low, high;
    mpfr_inits2(bits, low, high, static_cast<mpfr_ptr>(nullptr));
    mpfr_const_pi(low, MPFR_RNDD);
    mpfr_const_pi(high, MPFR_RNDU);
    mpfr_mul_z(low, low, scale, MPFR_RNDD);
    mpfr_mul_z(high, high, scale, MPFR_RNDU);
    mpfr_get_z(lowDigits, low, MPFR_RNDD);
    mpfr_get_z(highDigits, high, MPFR_RNDD);
    certain = mpz_cmp(lowDigits, highDigits) == 0;

    std::string digits(mpz_sizeinbase(lowDigits, 10) + 2, '\0');
    mpz_get_str(digits.data(), 10, lowDigits);
    digits.resize(std::strlen(digits.c_str()));

    mpfr_clears(low, high, static_cast<mpfr_ptr>(nullptr));
    mpz_clears(scale, lowDigits, highDigits, nullptr);
    mpfr_free_cache();
    return digits;
}

TEST(ConstantePi, MatchesPiFromMpfrCutToCasasDMax)
{
    using numelio::engine::CasasDMax;
    using numelio::engine::ConstantePi;

    bool certain = false;
    const std::string digits = PiDigitsCut(CasasDMax, certain);
    ASSERT_TRUE(certain) << "MPFR bounds on pi disagree in the last kept digit";
    ASSERT_EQ(digits.size(), std::size_t{CasasDMax} + 1);
    const std::string expected = digits.substr(0, 1) + "," + digits.substr(1);

    ASSERT_EQ(ConstantePi.size(), expected.size())
        << "ConstantePi should be \"3,\" followed by " << CasasDMax << " decimals";
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (ConstantePi[i] == expected[i]) continue;
        if (++mismatches <= 5) {
            const std::size_t from = i >= 10 ? i - 10 : 0;
            ADD_FAILURE() << "character " << i << " (decimal " << (i >= 2 ? i - 1 : 0) << ") is '"
                          << ConstantePi[i] << "', expected '" << expected[i]
                          << "'\n  ConstantePi ..." << ConstantePi.substr(from, 30)
                          << "\n  MPFR        ..." << expected.substr(from, 30);
        }
    }
    EXPECT_EQ(mismatches, 0u) << "characters of ConstantePi that differ from pi cut to "
                              << CasasDMax << " places";
}

}  // namespace
