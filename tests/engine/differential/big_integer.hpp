// A small owning wrapper around GMP's mpz_t, so that reference code can keep big
// integers in containers and return them by value without leaking.
#pragma once

#include <gmp.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace numelio::difftest {

class BigInteger {
public:
    BigInteger() { mpz_init(v_); }
    explicit BigInteger(unsigned long x) { mpz_init_set_ui(v_, x); }
    BigInteger(const BigInteger& other) { mpz_init_set(v_, other.v_); }
    BigInteger(BigInteger&& other) noexcept
    {
        mpz_init(v_);
        mpz_swap(v_, other.v_);
    }
    BigInteger& operator=(const BigInteger& other)
    {
        if (this != &other) mpz_set(v_, other.v_);
        return *this;
    }
    BigInteger& operator=(BigInteger&& other) noexcept
    {
        mpz_swap(v_, other.v_);
        return *this;
    }
    ~BigInteger() { mpz_clear(v_); }

    mpz_ptr get() { return v_; }
    mpz_srcptr get() const { return v_; }

    bool IsZero() const { return mpz_sgn(v_) == 0; }
    int Sign() const { return mpz_sgn(v_); }

    // Reads a non-empty string of decimal digits (leading zeros allowed).
    static BigInteger FromDigits(std::string_view digits);
    // Decimal digits, "0" for zero, "-" in front of a negative value.
    std::string ToDigits() const;

    static BigInteger PowerOfTen(std::size_t exponent);

private:
    mpz_t v_;
};

// x * 10^k and floor(x / 10^k) for x >= 0.
BigInteger ShiftLeftDecimal(const BigInteger& x, std::size_t k);
BigInteger ShiftRightDecimal(const BigInteger& x, std::size_t k);

}  // namespace numelio::difftest
