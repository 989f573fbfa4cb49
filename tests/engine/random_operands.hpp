// Random operands for the engine tests, from a seed printed with every failure.
// The seed comes from NUMELIO_TEST_SEED when set (to replay a failure), else from
// the clock.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace numelio::engine::testing {

std::uint64_t test_seed();

// A random digit string of exactly `length` digits, drawn from a mix of shapes that
// stress carries and borrows: uniform digits, runs of nines, runs of zeros.
std::string random_digits(std::mt19937_64& rng, std::size_t length);

// A canonical magnitude ("0,0", "12,5", ...) with at most `max_integer` integer
// digits and at most `max_fraction` fraction digits; zero now and then.
std::string random_magnitude(std::mt19937_64& rng, std::size_t max_integer,
                             std::size_t max_fraction);

}  // namespace numelio::engine::testing
