#include "engine/division.hpp"

#include "engine/cancellation.hpp"

#include <algorithm>
#include <cassert>
#include <optional>

#include "engine/multiply.hpp"
#include "engine/ntt.hpp"

namespace numelio::engine {

namespace {

using kernels::u128;

// Divisors up to this many limbs get their reciprocal by one division with
// algorithm D instead of a further Newton step. Measured with
// tools/tune_engine.cpp ("divide", rebuilt with 8 to 48): 256 / 128 limbs took
// 25.3 us with 8, 19.8 with 32, 19.5 with 40, 21.6 with 48; larger shapes agree.
constexpr std::size_t kReciprocalBase = 40;
// Its division must go to algorithm D, not back here.
static_assert((kReciprocalBase + 1) * kReciprocalBase < kNewtonDivisionWork, "the base case must not recurse");

// Divisor of one limb: one pass from the top, remainder carried in 64 bits.
void divide_by_one_limb(const Natural& a, Limb d, Natural* q, Natural* r) {
    Natural quotient;
    if (q != nullptr) quotient.limbs.resize(a.size());
    std::uint64_t rem = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        if ((i & kCheckpointLimbs) == 0) checkpoint(kCheckpointLimbs + 1);
        std::uint64_t t = rem * kLimbBase64 + a.limbs[i];  // < d * 10^9 <= 10^18
        std::uint64_t digit = t / d;
        rem = t - digit * d;
        if (q != nullptr) quotient.limbs[i] = Limb(digit);
    }
    if (q != nullptr) {
        quotient.normalise();
        *q = std::move(quotient);
    }
    if (r != nullptr) *r = Natural::from_u64(rem);
}

// Divisor of two limbs (below 10^18): one pass, the running remainder and the next
// limb held in a 128-bit chunk accumulator.
void divide_by_two_limbs(const Natural& a, std::uint64_t d, Natural* q, Natural* r) {
    Natural quotient;
    if (q != nullptr) quotient.limbs.resize(a.size());
    std::uint64_t rem = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        if ((i & kCheckpointLimbs) == 0) checkpoint(kCheckpointLimbs + 1);
        u128 t = u128(rem) * kLimbBase64 + a.limbs[i];  // < d * 10^9
        std::uint64_t digit = std::uint64_t(t / d);     // < 10^9
        rem = std::uint64_t(t - u128(digit) * d);
        if (q != nullptr) quotient.limbs[i] = Limb(digit);
    }
    if (q != nullptr) {
        quotient.normalise();
        *q = std::move(quotient);
    }
    if (r != nullptr) *r = Natural::from_u64(rem);
}

}  // namespace

namespace detail {

// Knuth's algorithm D (TAOCP vol. 2, 4.3.1) in base 10^9. Requires b of at least
// two limbs and a >= b. O((na - nb + 1) * nb).
void divide_schoolbook(const Natural& a, const Natural& b, Natural* q, Natural* r) {
    const std::size_t n = b.size();
    const std::size_t m = a.size() - n;
    // Normalise so that the divisor's top limb is at least 10^9 / 2; then each
    // trial quotient digit is at most two above the true one.
    const Limb f = Limb(kLimbBase64 / (std::uint64_t(b.limbs.back()) + 1));
    LimbVector u(a.size() + 1);
    LimbVector v(n);
    u[a.size()] = kernels::mul_1(u.data(), a.limbs.data(), a.size(), f);
    kernels::mul_1(v.data(), b.limbs.data(), n, f);
    const std::uint64_t vtop = v[n - 1];
    const std::uint64_t vnext = v[n - 2];

    LimbVector quotient(m + 1);
    std::size_t work = 0;
    for (std::size_t j = m + 1; j-- > 0;) {
        work += n;
        if (work > kCheckpointLimbs) {
            checkpoint(work);
            work = 0;
        }
        std::uint64_t top = std::uint64_t(u[j + n]) * kLimbBase64 + u[j + n - 1];
        std::uint64_t qhat = top / vtop;
        std::uint64_t rhat = top - qhat * vtop;
        while (qhat >= kLimbBase64 || qhat * vnext > rhat * kLimbBase64 + u[j + n - 2]) {
            --qhat;
            rhat += vtop;
            if (rhat >= kLimbBase64) break;
        }
        Limb owed = kernels::submul_1(u.data() + j, v.data(), n, Limb(qhat));
        if (u[j + n] < owed) {
            // The trial digit was one too large: add the divisor back once.
            u[j + n] = u[j + n] + kLimbBase - owed;
            --qhat;
            Limb carry = kernels::add_n(u.data() + j, u.data() + j, v.data(), n);
            u[j + n] = Limb((std::uint64_t(u[j + n]) + carry) % kLimbBase64);
        } else {
            u[j + n] -= owed;
        }
        quotient[j] = Limb(qhat);
    }
    if (q != nullptr) *q = Natural::from_limbs(std::move(quotient));
    if (r != nullptr) {
        u.resize(n);
        Natural rem = Natural::from_limbs(std::move(u));
        div_small_in_place(rem, f);
        *r = std::move(rem);
    }
}

namespace {
thread_local std::size_t slow_correction_count = 0;
}  // namespace

std::size_t slow_corrections() { return slow_correction_count; }
void count_slow_correction() { ++slow_correction_count; }

namespace {

const Natural kOne = Natural::from_u64(1);

// Proven bounds: a Barrett estimate is off by at most 5 (see Divisor::step), the
// reciprocal's first product needs at most 4 decrements.
constexpr int kMaxCorrections = 8;

// (10^9)^k.
Natural limb_power(std::size_t k) {
    Natural p;
    resize_with_checkpoints(p.limbs, k + 1);
    p.limbs[k] = 1;
    return p;
}

// A signed value as sign and magnitude.
struct Signed {
    bool negative = false;
    Natural magnitude;
};

// The true value of x - y from their residues modulo M = (10^9)^L - 1 (L limbs
// each, in [0, M)), when it is known to lie strictly between -(10^9)^k and
// (10^9)^k for some k < L: the residue of a non-negative value has no limb at or
// above k, that of a negative one is M minus its magnitude.
Signed difference_from_residues(const LimbVector& x, const LimbVector& y, std::size_t k) {
    const std::size_t length = x.size();
    LimbVector d;
    resize_with_checkpoints(d, length);
    if (sub_n_checked(d.data(), x.data(), y.data(), length) != 0)
        kernels::sub_1(d.data(), d.data(), length, 1);  // x - y + M
    const bool small = std::all_of(d.begin() + std::ptrdiff_t(k), d.end(), [](Limb v) { return v == 0; });
    if (small) return {false, Natural::from_limbs(std::move(d))};
    for (std::size_t i = 0; i < length; ++i) {
        if ((i & kCheckpointLimbs) == kCheckpointLimbs) checkpoint(kCheckpointLimbs + 1);
        d[i] = kLimbBase - 1 - d[i];  // M - d
    }
    return {true, Natural::from_limbs(std::move(d))};
}

Signed signed_sub(Signed v, const Natural& b) {  // v - b
    if (v.negative) {
        add_in_place(v.magnitude, b);
    } else if (compare(v.magnitude, b) >= 0) {
        sub_in_place(v.magnitude, b);
    } else {
        v = {true, sub(b, v.magnitude)};
    }
    return v;
}

// Reciprocal of a normalised divisor (n limbs, top limb >= 10^9 / 2): X of n + 1
// limbs with a * X < B^2n <= a * (X + 2), B = 10^9. Brent and Zimmermann,
// Modern Computer Arithmetic, algorithm 3.5 (ApproximateReciprocal): the
// reciprocal X_h of the top h limbs, T = a * X_h (within 2 B^n of B^(n+h)), a
// correction loop, and one product that doubles the precision. With transforms,
// T is taken modulo (10^9)^L - 1 for L >= n + 2, which its known range makes
// exact, and X_h is transformed once for both products. Cost about two products
// of n limbs.
Natural approximate_reciprocal(const Natural& a) {
    const std::size_t n = a.size();
    if (n <= kReciprocalBase) {
        // floor((B^2n - 1) / a), directly.
        Natural all_nines = Natural::from_limbs(LimbVector(2 * n, kLimbBase - 1));
        Natural x;
        divide(all_nines, a, &x, nullptr);
        return x;
    }
    const std::size_t l = (n - 1) / 2, h = n - l;
    Natural x_high = approximate_reciprocal(high_limbs(a, l));
    checkpoint();  // one Newton step per level
    Natural t_low;  // B^(n+h) - T once the loop below is done
    Natural u;
    if (n < transform_threshold()) {
        Natural t = multiply(a, x_high);
        const Natural top = limb_power(n + h);
        while (compare(t, top) >= 0) {
            sub_in_place(x_high, kOne);
            sub_in_place(t, a);
        }
        t_low = sub(top, t);
        u = multiply(high_limbs(t_low, l), x_high);
    } else {
        const std::size_t length = ntt::good_length(n + 4);
        const ntt::Operand transformed(x_high.limbs.data(), x_high.size(), length);
        LimbVector t, top;
        resize_with_checkpoints(t, length);
        resize_with_checkpoints(top, length);
        transformed.multiply_cyclic(a.limbs.data(), a.size(), t.data());
        top[(n + h) % length] = 1;
        Signed d = difference_from_residues(t, top, n + 1);  // T - B^(n+h), |.| < 2 B^n
        std::size_t decrements = 0;
        while (!d.negative) {
            if (decrements == kMaxCorrections) {
                // Beyond the proven bound: take the reciprocal from algorithm D.
                count_slow_correction();
                Natural x;
                divide_schoolbook(Natural::from_limbs(LimbVector(2 * n, kLimbBase - 1)), a, &x, nullptr);
                return x;
            }
            sub_in_place(x_high, kOne);
            d = signed_sub(std::move(d), a);
            ++decrements;
        }
        t_low = std::move(d.magnitude);
        const Natural t_mid = high_limbs(t_low, l);
        if (!t_mid.is_zero()) {
            // t_mid * (the transformed X_h) - decrements * t_mid = t_mid * X_h.
            u.limbs.resize(transformed.count() + t_mid.size());
            transformed.multiply_linear(t_mid.limbs.data(), t_mid.size(), u.limbs.data());
            u.normalise();
            for (std::size_t i = 0; i < decrements; ++i) sub_in_place(u, t_mid);
        }
    }
    Natural x = shift_limbs_up(x_high, l);
    add_in_place(x, high_limbs(u, 2 * h - l));
    return x;
}

// A normalised divisor b (dn limbs, top limb >= 10^9 / 2) prepared for quotient
// blocks of up to `in` limbs: X, the reciprocal of b's top `in` limbs, and for
// long operands the transforms of X (for the block estimates) and of b (for the
// remainders modulo (10^9)^L - 1).
class Divisor {
public:
    Divisor(const Natural& b, std::size_t in)
        : b_(b), dn_(b.size()), in_(in), reciprocal_(approximate_reciprocal(high_limbs(b, dn_ - in))) {
        if (in_ + 1 >= transform_threshold())
            reciprocal_op_.emplace(reciprocal_.limbs.data(), reciprocal_.size(), ntt::good_length(2 * in_ + 1));
        if (dn_ >= transform_threshold())
            divisor_op_.emplace(b_.limbs.data(), dn_, ntt::good_length(dn_ + 2));
    }

    // q = floor(x / b), r = x - q b, for x < b B^size and size <= in.
    // The estimate is a Barrett step on the top limbs: with x' = x B^(in - size),
    // floor(floor(x' / B^(dn-1)) X / B^(in+1)) is within a few units of
    // floor(x' / b) (the truncated divisor adds at most 2, the reciprocal takes
    // off at most 3), and dividing by B^(in - size) gives q within the same
    // distance. So |x - q b| < 5b < B^(dn+1), which a residue modulo
    // (10^9)^L - 1 with L >= dn + 2 determines; the exact correction follows.
    void step(const Natural& x, std::size_t size, Natural& q, Natural& r) const {
        const Natural x_top = high_limbs(x, dn_ + size - in_ - 1);  // at most in + 1 limbs
        Natural estimate;
        if (!x_top.is_zero()) {
            if (reciprocal_op_) {
                LimbVector product(x_top.size() + reciprocal_.size());
                reciprocal_op_->multiply_linear(x_top.limbs.data(), x_top.size(), product.data());
                estimate = Natural::from_limbs(std::move(product));
            } else {
                estimate = multiply(x_top, reciprocal_);
            }
        }
        q = high_limbs(estimate, 2 * in_ + 1 - size);
        correct(x, q, r);
    }

    // Given an estimate q with |x - q b| < B^(dn+1) - b, makes q = floor(x / b)
    // and r = x - q b.
    void correct(const Natural& x, Natural& q, Natural& r) const {
        Signed d;
        if (q.is_zero()) {
            d = {false, x};
        } else if (!divisor_op_) {
            Natural product = multiply(q, b_);
            d = compare(x, product) >= 0 ? Signed{false, sub(x, product)} : Signed{true, sub(product, x)};
        } else {
            const std::size_t length = divisor_op_->length();
            LimbVector qb;
            resize_with_checkpoints(qb, length);
            divisor_op_->multiply_cyclic(q.limbs.data(), q.size(), qb.data());
            d = difference_from_residues(ntt::fold(x.limbs.data(), x.size(), length), qb, dn_ + 1);
        }
        int steps = 0;
        while (d.negative && steps++ < kMaxCorrections) {
            d = signed_sub({false, b_}, d.magnitude);  // d + b
            sub_in_place(q, kOne);
        }
        while (!d.negative && compare(d.magnitude, b_) >= 0 && steps++ < kMaxCorrections) {
            sub_in_place(d.magnitude, b_);
            add_in_place(q, kOne);
        }
        if (steps > kMaxCorrections) {
            // Beyond the proven bound: this block by algorithm D.
            count_slow_correction();
            if (compare(x, b_) < 0) {
                q = Natural{};
                r = x;
            } else {
                divide_schoolbook(x, b_, &q, &r);  // b has at least kNewtonDivisorLimbs limbs
            }
            return;
        }
        r = std::move(d.magnitude);
    }

private:
    const Natural& b_;
    std::size_t dn_, in_;
    Natural reciprocal_;
    std::optional<ntt::Operand> reciprocal_op_, divisor_op_;
};

// Estimated work (in transformed coefficients) of a division with qn quotient
// limbs by dn limbs in k blocks: the reciprocal of in = ceil(qn / k) limbs (about
// ten transforms per level, halving), the two shared transforms, and per block
// one linear product of in limbs and one remainder modulo (10^9)^L - 1, L ~ dn.
std::size_t division_cost(std::size_t qn, std::size_t dn, std::size_t k) {
    const std::size_t in = (qn + k - 1) / k;
    const std::size_t estimate = ntt::good_length(2 * in + 1), remainder = ntt::good_length(dn + 2);
    return 20 * ntt::good_length(in + 4) + 2 * estimate + 2 * remainder + k * 4 * (estimate + remainder);
}

}  // namespace

void divide_newton(const Natural& a_in, const Natural& b_in, Natural* q_out, Natural* r_out) {
    // Scale both so that the divisor's top limb is at least 10^9 / 2; the
    // quotient is unchanged and the remainder is scaled by the same factor.
    const Limb f = Limb(kLimbBase64 / (std::uint64_t(b_in.limbs.back()) + 1));
    const Natural a = f == 1 ? a_in : mul_small(a_in, f);
    const Natural b = f == 1 ? b_in : mul_small(b_in, f);
    const std::size_t dn = b.size();
    const std::size_t qn = a.size() - dn;  // quotient limbs below the top one
    LimbVector quotient;
    resize_with_checkpoints(quotient, qn + 1);
    // The top dn limbs of a give the top quotient limb, 0 or 1.
    Natural r = high_limbs(a, qn);
    if (compare(r, b) >= 0) {
        sub_in_place(r, b);
        quotient[qn] = 1;
    }
    if (qn > 0) {
        // Blocks of `in` limbs from the top (the first one shorter when they do not
        // divide qn), each estimated from the same reciprocal and corrected; the
        // remainder carries into the next block. The block count minimises the
        // estimated work, with blocks no longer than the divisor.
        std::size_t k = (qn + dn - 1) / dn;
        for (std::size_t more = k + 1; more <= k + 6 && more <= qn; ++more)
            if (division_cost(qn, dn, more) < division_cost(qn, dn, k)) k = more;
        const std::size_t in = (qn + k - 1) / k;
        const Divisor divisor(b, in);
        std::size_t position = qn;
        std::size_t size = qn - (k - 1) * in;
        while (position > 0) {
            checkpoint();  // one quotient block per pass
            position -= size;
            Natural x = shift_limbs_up(r, size);
            LimbVector piece;
            append_limbs_checked(piece, a.limbs.data() + position, size);
            add_in_place(x, Natural::from_limbs(std::move(piece)));
            Natural block;
            divisor.step(x, size, block, r);
            for (std::size_t from = 0; from < block.size(); from += kCheckpointLimbs + 1) {
                const std::size_t to = std::min(block.size(), from + kCheckpointLimbs + 1);
                std::copy(block.limbs.begin() + std::ptrdiff_t(from), block.limbs.begin() + std::ptrdiff_t(to),
                          quotient.begin() + std::ptrdiff_t(position + from));
                if (to < block.size()) checkpoint(to - from);
            }
            size = in;
        }
    }
    if (q_out != nullptr) *q_out = Natural::from_limbs(std::move(quotient));
    if (r_out != nullptr) {
        if (f != 1) div_small_in_place(r, f);
        *r_out = std::move(r);
    }
}

}  // namespace detail

void divide(const Natural& a, const Natural& b, Natural* q, Natural* r) {
    assert(!b.is_zero());
    if (compare(a, b) < 0) {
        if (r != nullptr) *r = a;
        if (q != nullptr) *q = Natural{};
        return;
    }
    if (b.size() == 1) return divide_by_one_limb(a, b.limbs[0], q, r);
    if (b.size() == 2)
        return divide_by_two_limbs(a, std::uint64_t(b.limbs[1]) * kLimbBase64 + b.limbs[0], q, r);
    const std::size_t quotient_limbs = a.size() - b.size() + 1;
    if (b.size() < kNewtonDivisorLimbs || quotient_limbs * b.size() < kNewtonDivisionWork)
        return detail::divide_schoolbook(a, b, q, r);
    detail::divide_newton(a, b, q, r);
}

}  // namespace numelio::engine
