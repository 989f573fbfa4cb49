// The pi constant: its form, and its first 1000 decimals against pi computed here
// with the engine's own operations from Takano's formula,
//   pi / 4 = 12 atan(1/49) + 32 atan(1/57) - 5 atan(1/239) + 12 atan(1/110443),
// a formula independent of the generator's (tools/gen_pi_digits.py). All 65535
// decimals are checked against MPFR in differential/.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/operations.hpp"

namespace numelio::engine {
namespace {

TEST(ConstantePi, IsThreeCommaAndExactly65535Decimals) {
    ASSERT_EQ(ConstantePi.size(), 2u + CasasDMax);
    EXPECT_EQ(ConstantePi.substr(0, 2), "3,");
    EXPECT_TRUE(std::all_of(ConstantePi.begin() + 2, ConstantePi.end(), [](char c) { return c >= '0' && c <= '9'; }));
    EXPECT_NE(ConstantePi.back(), '0') << "the 65535th decimal of pi is not 0, so the text is canonical";
}

// atan(1/x) to `places` places: the alternating series of 1 / ((2k+1) x^(2k+1)),
// every term cut; each of the few hundred terms is off by less than 10^-places.
std::string atan_inverse(const std::string& x, unsigned places) {
    const std::string x_squared = OpMultiplicar("", x, "", x, places).value;
    std::string power = OpDividir("", "1,0", "", x, places).value;
    std::string sum = power;
    for (unsigned k = 1; power != "0,0"; ++k) {
        power = OpDividir("", power, "", x_squared, places).value;
        const std::string term = OpDividir("", power, "", std::to_string(2 * k + 1) + ",0", places).value;
        sum = (k % 2 == 1 ? OpSubtrair("", sum, "", term, places) : OpSomar("", sum, "", term, places)).value;
    }
    return sum;
}

TEST(ConstantePi, FirstThousandDecimalsMatchTakanosFormula) {
    const unsigned places = 1030;  // 30 guard digits
    auto scaled = [&](const char* factor, const char* x) {
        return OpMultiplicar("", factor, "", atan_inverse(x, places), places).value;
    };
    std::string quarter = OpSomar("", scaled("12,0", "49,0"), "", scaled("32,0", "57,0"), places).value;
    quarter = OpSubtrair("", quarter, "", scaled("5,0", "239,0"), places).value;
    quarter = OpSomar("", quarter, "", scaled("12,0", "110443,0"), places).value;
    const std::string pi = OpMultiplicar("", "4,0", "", quarter, places).value;
    ASSERT_GE(pi.size(), 1002u);
    EXPECT_EQ(std::string(ConstantePi.substr(0, 1002)), pi.substr(0, 1002));
}

}  // namespace
}  // namespace numelio::engine
