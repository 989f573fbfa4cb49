/*
 * Implements linear-time arithmetic on base-10^9 naturals: sums, differences, comparison, one-limb
 * multiply and divide, and shifts by limbs or decimal digits. Most functions on naturals size a
 * result, run a chunked pass that hands a carry or borrow upward from the lowest limb, then drop
 * high zero limbs where the result can have them. That last step matters because comparison, the
 * subtraction size check and digit counting all take the vector length as the true length. Decimal
 * shifts split into a whole-limb move and one small multiply or divide.
 */
#include "engine/natural.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/cancellation.hpp"

namespace numelio::engine {

namespace {

// The linear passes below run over chunks of this many limbs, with a
// checkpoint of the engine's Control between chunks: one pass over the limbs
// of 10^8 digits takes tens of milliseconds.
constexpr std::size_t kChunkLimbs = std::size_t(1) << 16;

// Runs step(at, length, carry) -> carry over [0, n) in chunks, carrying from
// one chunk into the next.
template <class Step>
Limb in_chunks(std::size_t n, Limb carry, Step step) {
    for (std::size_t at = 0; at < n; at += kChunkLimbs) {
        const std::size_t length = std::min(kChunkLimbs, n - at);
        carry = step(at, length, carry);
        // The last chunk has no checkpoint, so short operands never reach one. For n = 150000 the
        // chunks are 65536, 65536 and 18928 limbs, with two checkpoints between them.
        if (at + length < n) checkpoint(length);
    }
    return carry;
}

// r = a + b + carry over n limbs (carry 0 or 1); returns the carry out. Each
// chunk takes the carry of the one below as its own carry in.
Limb add_n_chunked(Limb* r, const Limb* a, const Limb* b, std::size_t n, Limb carry) {
    return in_chunks(n, carry, [&](std::size_t at, std::size_t length, Limb c) {
        return kernels::add_n(r + at, a + at, b + at, length, c);
    });
}

Limb add_1_chunked(Limb* r, const Limb* a, std::size_t n, Limb carry) {
    return in_chunks(n, carry, [&](std::size_t at, std::size_t length, Limb c) {
        return kernels::add_1(r + at, a + at, length, c);
    });
}

Limb sub_n_chunked(Limb* r, const Limb* a, const Limb* b, std::size_t n, Limb borrow) {
    return in_chunks(n, borrow, [&](std::size_t at, std::size_t length, Limb c) {
        return kernels::sub_n(r + at, a + at, b + at, length, c);
    });
}

Limb sub_1_chunked(Limb* r, const Limb* a, std::size_t n, Limb borrow) {
    return in_chunks(n, borrow, [&](std::size_t at, std::size_t length, Limb c) {
        return kernels::sub_1(r + at, a + at, length, c);
    });
}

}  // namespace

Limb sub_n_checked(Limb* r, const Limb* a, const Limb* b, std::size_t n) { return sub_n_chunked(r, a, b, n, 0); }

Limb add_n_checked(Limb* r, const Limb* a, const Limb* b, std::size_t n, Limb carry) {
    return add_n_chunked(r, a, b, n, carry);
}

Limb add_1_checked(Limb* r, const Limb* a, std::size_t n, Limb carry) { return add_1_chunked(r, a, n, carry); }

// The source must not lie inside v, because reserve may move v's storage and leave the pointer
// dangling.
void append_limbs_checked(LimbVector& v, const Limb* from, std::size_t n) {
    v.reserve(v.size() + n);
    for (std::size_t at = 0; at < n; at += kChunkLimbs) {
        const std::size_t length = std::min(kChunkLimbs, n - at);
        v.insert(v.end(), from + at, from + at + length);
        if (at + length < n) checkpoint(length);
    }
}

Limb mul_1_checked(Limb* r, const Limb* a, std::size_t n, Limb m) {
    // Each chunk's product plus the carry from below (at most m) stays at most
    // m B^length, so the carry out is at most m again.
    return in_chunks(n, 0, [&](std::size_t at, std::size_t length, Limb c) {
        const Limb high = kernels::mul_1(r + at, a + at, length, m);
        // The carry c can be as large as m here, not just 0 or 1. With m and a one-limb chunk both
        // 999999999, high is 999999998 and the low limb 1; adding c = 999999999 makes that limb 0
        // and carries 1, so the return value is 999999999.
        return Limb(high + kernels::add_1(r + at, r + at, length, c));
    });
}

// The loop ends when v reaches zero, so the last limb pushed is nonzero and no normalise is
// needed. 5000000000 becomes the limbs 0, 5, and zero gives the empty vector.
Natural Natural::from_u64(std::uint64_t v) {
    Natural n;
    while (v != 0) {
        n.limbs.push_back(Limb(v % kLimbBase64));
        v /= kLimbBase64;
    }
    return n;
}

Natural Natural::from_limbs(LimbVector raw) {
    Natural n{std::move(raw)};
    n.normalise();
    return n;
}

int compare(const Natural& a, const Natural& b) {
    // A longer vector means a larger value only because neither operand has high zero limbs.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return kernels::cmp_n(a.limbs.data(), b.limbs.data(), a.size());
}

void add_in_place(Natural& a, const Natural& b) {
    if (a.size() < b.size()) resize_with_checkpoints(a.limbs, b.size());
    Limb carry = add_n_chunked(a.limbs.data(), a.limbs.data(), b.limbs.data(), b.size(), 0);
    carry = add_1_chunked(a.limbs.data() + b.size(), a.limbs.data() + b.size(), a.size() - b.size(), carry);
    // No normalise is needed: the top limb can only become zero by wrapping, and then this carry
    // goes above it.
    if (carry != 0) a.limbs.push_back(carry);
}

Natural add(const Natural& a, const Natural& b) {
    const Natural& longer = a.size() >= b.size() ? a : b;
    const Natural& shorter = a.size() >= b.size() ? b : a;
    Natural r;
    resize_with_checkpoints(r.limbs, longer.size() + 1);
    Limb carry = add_n_chunked(r.limbs.data(), longer.limbs.data(), shorter.limbs.data(), shorter.size(), 0);
    // This pass also copies the longer operand's remaining limbs into r, so it is needed even when
    // the carry is zero.
    carry = add_1_chunked(r.limbs.data() + shorter.size(), longer.limbs.data() + shorter.size(),
                          longer.size() - shorter.size(), carry);
    r.limbs[longer.size()] = carry;
    r.normalise();
    return r;
}

namespace {

// A difference below zero means a broken invariant in the caller; it is reported
// instead of reading past the shorter operand or wrapping around.
[[noreturn]] void negative_difference() {
    throw std::logic_error("numelio engine: natural subtraction below zero");
}

}  // namespace

void sub_in_place(Natural& a, const Natural& b) {
    if (b.size() > a.size()) negative_difference();
    Limb borrow = sub_n_chunked(a.limbs.data(), a.limbs.data(), b.limbs.data(), b.size(), 0);
    borrow = sub_1_chunked(a.limbs.data() + b.size(), a.limbs.data() + b.size(), a.size() - b.size(), borrow);
    // Equal lengths can still hide a negative result, which shows up only as a borrow out of the
    // top limb. By then a has been overwritten, whereas sub leaves its operands intact.
    if (borrow != 0) negative_difference();
    a.normalise();
}

Natural sub(const Natural& a, const Natural& b) {
    if (b.size() > a.size()) negative_difference();
    Natural r;
    resize_with_checkpoints(r.limbs, a.size());
    Limb borrow = sub_n_chunked(r.limbs.data(), a.limbs.data(), b.limbs.data(), b.size(), 0);
    borrow = sub_1_chunked(r.limbs.data() + b.size(), a.limbs.data() + b.size(), a.size() - b.size(), borrow);
    if (borrow != 0) negative_difference();
    r.normalise();
    return r;
}

Natural mul_small(const Natural& a, Limb m) {
    if (m == 0 || a.is_zero()) return {};
    Natural r;
    resize_with_checkpoints(r.limbs, a.size() + 1);
    r.limbs[a.size()] = mul_1_checked(r.limbs.data(), a.limbs.data(), a.size(), m);
    r.normalise();
    return r;
}

Limb div_small_in_place(Natural& a, Limb d) {
    std::uint64_t rem = 0;
    // Long division from the top limb down. Since rem < d, t is below d * 10^9 and each quotient
    // fits in a limb. For 7000000005 / 2, the top limb gives 3 remainder 1, then 1000000005 gives
    // 500000002 remainder 1.
    for (std::size_t i = a.size(); i-- > 0;) {
        if ((i & (kChunkLimbs - 1)) == 0 && i != 0) checkpoint(kChunkLimbs);
        std::uint64_t t = rem * kLimbBase64 + a.limbs[i];
        a.limbs[i] = Limb(t / d);
        rem = t % d;
    }
    a.normalise();
    return Limb(rem);
}

Natural shift_limbs_up(const Natural& a, std::size_t k) {
    // Zero must stay the empty vector; shifting it would leave k zero limbs.
    if (a.is_zero()) return {};
    Natural r;
    r.limbs.reserve(a.size() + k);
    resize_with_checkpoints(r.limbs, k);
    append_limbs_checked(r.limbs, a.limbs.data(), a.size());
    return r;
}

Natural mul_pow10(const Natural& a, std::uint64_t k) {
    if (a.is_zero()) return {};
    // For k = 20 the factor is 10^2 and the shift two limbs.
    Natural scaled = mul_small(a, kPow10[k % kLimbDigits]);
    return shift_limbs_up(scaled, std::size_t(k / kLimbDigits));
}

Natural div_pow10(const Natural& a, std::uint64_t k) {
    std::uint64_t whole = k / kLimbDigits;
    // Compared in 64 bits, before the cast to size_t. Dropping whole limbs first shortens the
    // division, and flooring twice gives the same quotient as flooring once.
    if (whole >= a.size()) return {};
    Natural r = high_limbs(a, std::size_t(whole));
    div_small_in_place(r, kPow10[k % kLimbDigits]);
    return r;
}

Natural low_limbs(const Natural& a, std::size_t k) {
    Natural r;
    append_limbs_checked(r.limbs, a.limbs.data(), std::min(k, a.size()));
    // The cut can expose zeros: the low two limbs of 7, 0, 5 are 7, 0, which must become 7.
    r.normalise();
    return r;
}

Natural high_limbs(const Natural& a, std::size_t k) {
    Natural r;
    if (k < a.size()) append_limbs_checked(r.limbs, a.limbs.data() + k, a.size() - k);
    return r;
}

std::uint64_t decimal_digit_count(const Natural& a) {
    // Also guards back(), which needs a non-empty vector.
    if (a.is_zero()) return 0;
    Limb top = a.limbs.back();
    unsigned digits = 1;
    while (digits < kLimbDigits && top >= kPow10[digits]) ++digits;
    // Limbs below the top count as nine digits each, even when zero. The limbs 0, 1234 give 9 + 4
    // = 13.
    return std::uint64_t(a.size() - 1) * kLimbDigits + digits;
}

}  // namespace numelio::engine
