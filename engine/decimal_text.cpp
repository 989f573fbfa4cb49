#include "engine/decimal_text.hpp"

#include "engine/cancellation.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace numelio::engine {

namespace {

inline Limb digit_value(char c) { return (c >= '0' && c <= '9') ? Limb(c - '0') : 0; }
inline bool is_zero_digit(char c) { return digit_value(c) == 0; }

// Value of up to nine digits, one at a time.
inline Limb read_chunk_slow(const char* p, std::size_t n) {
    Limb v = 0;
    for (std::size_t i = 0; i < n; ++i) v = v * 10 + digit_value(p[i]);
    return v;
}

// Value of exactly nine digits: the first eight at once in a 64-bit word (each
// step joins neighbouring lanes: digits into pairs, pairs into fours, fours into
// eight), the ninth after. Falls back to one at a time when a byte is no digit.
inline Limb read_nine(const char* p) {
    std::uint64_t chunk;
    std::memcpy(&chunk, p, 8);
    if (std::endian::native != std::endian::little ||
        ((chunk & 0xF0F0F0F0F0F0F0F0ull) |
         (((chunk + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) >> 4)) != 0x3333333333333333ull ||
        p[8] < '0' || p[8] > '9')
        return read_chunk_slow(p, 9);
    chunk -= 0x3030303030303030ull;
    chunk = (chunk * 10 + (chunk >> 8)) & 0x00FF00FF00FF00FFull;
    chunk = (chunk * 100 + (chunk >> 16)) & 0x0000FFFF0000FFFFull;
    chunk = (chunk * 10000 + (chunk >> 32)) & 0x00000000FFFFFFFFull;
    return Limb(chunk) * 10 + Limb(p[8] - '0');
}

inline Limb read_chunk(const char* p, std::size_t n) {
    return n == kLimbDigits ? read_nine(p) : read_chunk_slow(p, n);
}

// Writes v < 10^9 as exactly nine digits: the first alone, the other eight at
// once in a 64-bit word (split into two halves of four, each into two pairs,
// each pair into two digits, every lane in its own bytes).
inline void write_nine(char* p, Limb v) {
    const std::uint64_t first = v / 100000000u;
    const std::uint64_t rest = v - first * 100000000u;
    p[0] = char('0' + first);
    if constexpr (std::endian::native != std::endian::little) {
        for (int i = 8; i >= 1; --i, v /= 10) p[i] = char('0' + v % 10);
        return;
    }
    std::uint64_t x = (rest / 10000) | ((rest % 10000) << 32);          // two lanes below 10^4
    std::uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007Full;  // lane / 100
    x = hundreds | ((x - hundreds * 100) << 16);                       // four lanes below 100
    std::uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000Full;    // lane / 10
    x = tens | ((x - tens * 10) << 8);                                 // eight digits
    x += 0x3030303030303030ull;
    std::memcpy(p + 1, &x, 8);
}

// Natural of the digits `high` followed by the digits `low`, without joining them.
Natural natural_from_parts(std::string_view high, std::string_view low) {
    const std::size_t total = high.size() + low.size();
    LimbVector limbs;
    resize_with_checkpoints(limbs, (total + kLimbDigits - 1) / kLimbDigits);
    for (std::size_t k = 0; k < limbs.size(); ++k) {
        if ((k & kCheckpointLimbs) == kCheckpointLimbs) checkpoint(kCheckpointLimbs + 1);
        const std::size_t end = total - k * kLimbDigits;
        const std::size_t start = end > kLimbDigits ? end - kLimbDigits : 0;
        if (start >= high.size()) {
            limbs[k] = read_chunk(low.data() + (start - high.size()), end - start);
        } else if (end <= high.size()) {
            limbs[k] = read_chunk(high.data() + start, end - start);
        } else {
            Limb v = read_chunk(high.data() + start, high.size() - start);
            std::size_t from_low = end - high.size();
            limbs[k] = v * kPow10[from_low] + read_chunk(low.data(), from_low);
        }
    }
    return Natural::from_limbs(std::move(limbs));
}

}  // namespace

Natural natural_from_digits(std::string_view digits) { return natural_from_parts(digits, {}); }

Decimal parse_magnitude(std::string_view text) {
    const std::size_t comma = text.find(',');
    std::string_view integer = text.substr(0, comma);
    std::string_view fraction =
        comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    while (!integer.empty() && is_zero_digit(integer.front())) integer.remove_prefix(1);
    while (!fraction.empty() && is_zero_digit(fraction.back())) fraction.remove_suffix(1);
    Decimal d;
    d.digits = natural_from_parts(integer, fraction);
    d.fraction = fraction.size();
    return d;
}

namespace {

// Writes digits [begin, end) of n's `total` decimal digits (counted from the
// most significant) at p.
void write_digit_range(char* p, const Natural& n, std::uint64_t total, std::uint64_t begin,
                       std::uint64_t end) {
    // Seen as n.size() full limbs, the number has `lead` leading zeros.
    const std::uint64_t lead = std::uint64_t(n.size()) * kLimbDigits - total;
    char buffer[kLimbDigits];
    std::size_t written = 0;
    for (std::uint64_t e = begin + lead; e < end + lead; ++written) {
        if ((written & kCheckpointLimbs) == kCheckpointLimbs) checkpoint(kCheckpointLimbs + 1);
        const Limb limb = n.limbs[n.size() - 1 - std::size_t(e / kLimbDigits)];
        const std::size_t offset = std::size_t(e % kLimbDigits);
        const std::size_t take = std::size_t(std::min<std::uint64_t>(kLimbDigits - offset, end + lead - e));
        if (take == kLimbDigits) {
            write_nine(p, limb);
        } else {
            write_nine(buffer, limb);
            std::memcpy(p, buffer + offset, take);
        }
        p += take;
        e += take;
    }
}

}  // namespace

void append_digits(std::string& out, const Natural& n) {
    const std::uint64_t total = decimal_digit_count(n);
    const std::size_t start = out.size();
    resize_with_checkpoints(out, start + std::size_t(total));
    write_digit_range(out.data() + start, n, total, 0, total);
}

namespace {

// Appends the canonical magnitude text of x cut after `places` fraction digits,
// writing each digit once: the digits of x beyond the cut are never produced.
void append_magnitude(std::string& out, const Decimal& x, std::uint64_t places) {
    const std::uint64_t total = decimal_digit_count(x.digits);
    std::uint64_t fraction = x.fraction;
    std::uint64_t kept = total;  // leading digits of x.digits that survive the cut
    if (fraction > places) {
        const std::uint64_t drop = fraction - places;
        kept = drop >= total ? 0 : total - drop;
        fraction = places;
    }
    // The kept digits are the value times 10^fraction; their last `fraction` digits
    // (with leading zeros implied when there are fewer) are the fraction.
    const std::uint64_t integer_length = kept > fraction ? kept - fraction : 0;
    const std::uint64_t zeros = fraction > kept ? fraction - kept : 0;
    const std::size_t start = out.size();
    // Room for the integer part (at least "0"), ',', the fraction (at least "0").
    resize_with_checkpoints(out, start + std::size_t(std::max<std::uint64_t>(integer_length, 1) + 1 +
                                                      std::max<std::uint64_t>(zeros + kept - integer_length, 1)));
    char* p = out.data() + start;
    if (integer_length == 0) *p++ = '0';
    char* comma = p + integer_length;
    // Integer digits, then the fraction's leading zeros, then its digits.
    write_digit_range(p, x.digits, total, 0, integer_length);
    std::memset(comma + 1, '0', std::size_t(zeros));
    write_digit_range(comma + 1 + zeros, x.digits, total, integer_length, kept);
    *comma = ',';
    // Trailing zeros of the fraction go; an empty fraction is "0".
    char* end = comma + 1 + zeros + (kept - integer_length);
    while (end > comma + 1 && end[-1] == '0') --end;
    if (end == comma + 1) *end++ = '0';
    out.resize(std::size_t(end - out.data()));
}

}  // namespace

std::string format_magnitude(const Decimal& x, std::uint64_t places) {
    std::string out;
    append_magnitude(out, x, places);
    return out;
}

std::string format_signed(bool negative, const Decimal& x, std::uint64_t places) {
    std::string out;
    if (negative) out.push_back('-');
    append_magnitude(out, x, places);
    if (negative && out == "-0,0") out.erase(0, 1);
    return out;
}

Decimal cut(const Decimal& x, std::uint64_t places) {
    if (x.fraction <= places) return x;
    return Decimal{div_pow10(x.digits, x.fraction - places), places};
}

Natural scaled_to(const Decimal& x, std::uint64_t fraction) {
    return mul_pow10(x.digits, fraction - x.fraction);
}

int compare(const Decimal& a, const Decimal& b) {
    const std::uint64_t f = std::max(a.fraction, b.fraction);
    if (a.fraction == b.fraction) return compare(a.digits, b.digits);
    return compare(scaled_to(a, f), scaled_to(b, f));
}

Decimal add(const Decimal& a, const Decimal& b) {
    const std::uint64_t f = std::max(a.fraction, b.fraction);
    if (a.fraction == b.fraction) return Decimal{add(a.digits, b.digits), f};
    return Decimal{add(scaled_to(a, f), scaled_to(b, f)), f};
}

Decimal sub(const Decimal& a, const Decimal& b) {
    const std::uint64_t f = std::max(a.fraction, b.fraction);
    if (a.fraction == b.fraction) return Decimal{sub(a.digits, b.digits), f};
    return Decimal{sub(scaled_to(a, f), scaled_to(b, f)), f};
}

}  // namespace numelio::engine
