/*
 * Builds random decimal text from a generator the caller owns, so one seed and one sequence of
 * calls give the same operands again; changing the number or order of draws changes what a seed
 * replays.
 */
#include "random_operands.hpp"

#include <chrono>
#include <cstdlib>

namespace numelio::engine::testing {

std::uint64_t test_seed() {
    // Set once per process, so repeated calls agree even when the clock supplies the seed.
    static const std::uint64_t seed = [] {
        if (const char* text = std::getenv("NUMELIO_TEST_SEED")) return std::uint64_t(std::stoull(text));
        return std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    }();
    return seed;
}

std::string random_digits(std::mt19937_64& rng, std::size_t length) {
    std::string out(length, '0');
    // One shape serves the whole string; 3, 4 and 5 fall to the default, so about half are
    // uniform.
    const auto shape = rng() % 6;
    for (std::size_t i = 0; i < length; ++i) {
        switch (shape) {
            case 0: out[i] = '9'; break;                                  // all nines
            case 1: out[i] = rng() % 8 == 0 ? char('0' + rng() % 10) : '0'; break;  // mostly zeros
            case 2: out[i] = rng() % 8 == 0 ? char('0' + rng() % 10) : '9'; break;  // mostly nines
            default: out[i] = char('0' + rng() % 10); break;             // uniform
        }
    }
    return out;
}

std::string random_magnitude(std::mt19937_64& rng, std::size_t max_integer,
                             std::size_t max_fraction) {
    if (rng() % 16 == 0) return "0,0";
    std::string integer = random_digits(rng, rng() % (max_integer + 1));
    std::string fraction = random_digits(rng, rng() % (max_fraction + 1));
    // Redrawing a zero at either outer end keeps the text canonical: 07 may become 47.
    if (!integer.empty() && integer[0] == '0') integer[0] = char('1' + rng() % 9);
    if (!fraction.empty() && fraction.back() == '0') fraction.back() = char('1' + rng() % 9);
    if (integer.empty()) integer.push_back('0');
    if (fraction.empty()) fraction.push_back('0');
    integer.push_back(',');
    integer.append(fraction);
    return integer;
}

}  // namespace numelio::engine::testing
