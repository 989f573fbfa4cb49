#include "engine/ntt.hpp"

#include "engine/arena.hpp"
#include "engine/cancellation.hpp"
#include "engine/natural.hpp"

#include "engine/ntt_avx2.hpp"
#include "engine/ntt_limbs.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <utility>

namespace numelio::engine {

namespace {

using u64 = std::uint64_t;
using kernels::u128;

inline u64 mul_high(u64 a, u64 b) { return u64((u128(a) * b) >> 64); }

u64 pow_mod(u64 base, u64 exponent, u64 p) {
    u64 result = 1;
    base %= p;
    while (exponent != 0) {
        if (exponent & 1) result = u64(u128(result) * base % p);
        base = u64(u128(base) * base % p);
        exponent >>= 1;
    }
    return result;
}

// Arithmetic modulo one prime p < 2^62, so that lazy values below 4p fit in 64 bits.
struct Field {
    u64 p = 0;
    u64 two_p = 0;
    u64 neg_inverse = 0;  // -p^-1 mod 2^64, for Montgomery reduction
    u64 generator = 0;    // a primitive root modulo p

    Field(u64 prime, u64 root) : p(prime), two_p(2 * prime), generator(root) {
        u64 inverse = prime;  // correct to 3 bits; each Newton step doubles the bits
        for (int i = 0; i < 6; ++i) inverse *= 2 - prime * inverse;
        neg_inverse = ~inverse + 1;
    }

    // w * 2^64 / p, floored: the companion of a fixed factor w < p in Shoup's product.
    u64 shoup(u64 w) const { return u64((u128(w) << 64) / p); }
    // x * w mod p, in [0, 2p), for any x < 2^64 and a fixed w < p with companion ws.
    u64 mul_shoup(u64 x, u64 w, u64 ws) const { return x * w - mul_high(x, ws) * p; }
    // Montgomery reduction of t < p * 2^64: t / 2^64 mod p, in [0, 2p).
    u64 redc(u128 t) const {
        const u64 m = u64(t) * neg_inverse;
        return u64((t + u128(m) * p) >> 64);
    }
    u64 reduce_once(u64 x) const { return x >= p ? x - p : x; }
    u64 reduce_2p(u64 x) const { return x >= two_p ? x - two_p : x; }
};

// The two primes: 3 * 2^32 * c + 1 just below 2^62, with primitive roots 19 and 5.
const Field kFields[2] = {Field(4611685692009873409ull, 19), Field(4611685318347718657ull, 5)};

// A pass over a whole array (a top stage of the transform, loading limbs, the
// pointwise product, the carries, building the tables) runs in chunks of this many indices, with a
// checkpoint of the engine's Control between chunks: a pass over 10^8 digits'
// residues takes tens of milliseconds, too long to go without one. A pass of a
// single chunk has none; the caller's checkpoints cover it.
constexpr std::size_t kPassChunk = std::size_t(1) << 16;

// Twiddle factors of one field.
// Radix-2 stages: entries [m, 2m) hold w_2m^j for j < m (w_2m a primitive 2m-th
// root of unity), with Shoup companions, and the same for the inverse roots; one
// table serves every power-of-two length up to its capacity.
// Radix-3 stage of a length 3M: W^j and W^2j for j < M, W a primitive 3M-th
// root, kept for the largest M and read with stride M_max / M for smaller ones
// (W_3M = W_max^(M_max / M), and W^M is the same cube root of unity for all).
// Tables grow on demand and are kept per thread.
struct Twiddles {
    TableVector<u64> w, ws, iw, iws;
    std::size_t capacity = 0;
    TableVector<u64> r3[8];  // W^j, W^2j, W^-j, W^-2j and their companions
    std::size_t r3_capacity = 0;
    u64 cube = 0, cube_s = 0, cube_inverse = 0, cube_inverse_s = 0;

    void reserve_radix2(const Field& f, std::size_t n) {
        if (n <= capacity) return;
        const std::size_t m = n / 2;
        capacity = 0;  // a build stopped by a checkpoint is done again in full
        for (auto* v : {&w, &ws, &iw, &iws}) {
            TableVector<u64>().swap(*v);  // nothing to copy: every entry is written below
            resize_with_checkpoints(*v, n);
        }
        const u64 root = pow_mod(f.generator, (f.p - 1) / n, f.p);
        const u64 root_s = f.shoup(root);
        u64 x = 1;
        for (std::size_t j = 0; j < m; ++j) {
            w[m + j] = x;
            ws[m + j] = f.shoup(x);
            x = f.reduce_once(f.mul_shoup(x, root, root_s));
            if ((j & (kPassChunk - 1)) == kPassChunk - 1) checkpoint(kPassChunk);
        }
        for (std::size_t k = m / 2; k >= 1; k /= 2) {  // every (m / k)-th entry of the top stage
            const std::size_t stride = m / k;
            for (std::size_t j = 0; j < k; ++j) {
                w[k + j] = w[m + j * stride];
                ws[k + j] = ws[m + j * stride];
                if ((j & (kPassChunk - 1)) == kPassChunk - 1) checkpoint(kPassChunk);
            }
        }
        // Inverse roots: w^-j = -w^(k-j) within stage k; the companion of p - w is
        // 2^64 - 1 - companion(w), since w * 2^64 / p is never whole.
        for (std::size_t k = 1; k <= m; k *= 2) {
            iw[k] = 1;
            iws[k] = ws[k];
            for (std::size_t j = 1; j < k; ++j) {
                iw[k + j] = f.p - w[k + k - j];
                iws[k + j] = ~ws[k + k - j];
                if ((j & (kPassChunk - 1)) == kPassChunk - 1) checkpoint(kPassChunk);
            }
        }
        capacity = n;
    }

    void reserve_radix3(const Field& f, std::size_t m) {
        if (m <= r3_capacity) return;
        const u64 root = pow_mod(f.generator, (f.p - 1) / (3 * m), f.p);
        const u64 inverse_root = pow_mod(root, f.p - 2, f.p);
        r3_capacity = 0;  // a build stopped by a checkpoint is done again in full
        for (auto& v : r3) {
            TableVector<u64>().swap(v);
            resize_with_checkpoints(v, m);
        }
        u64 x = 1, y = 1;
        const u64 root_s = f.shoup(root), inverse_root_s = f.shoup(inverse_root);
        for (std::size_t j = 0; j < m; ++j) {
            const u64 xs = f.shoup(x), ys = f.shoup(y);
            const u64 x2 = f.reduce_once(f.mul_shoup(x, x, xs)), y2 = f.reduce_once(f.mul_shoup(y, y, ys));
            r3[0][j] = x;
            r3[1][j] = xs;
            r3[2][j] = x2;
            r3[3][j] = f.shoup(x2);
            r3[4][j] = y;
            r3[5][j] = ys;
            r3[6][j] = y2;
            r3[7][j] = f.shoup(y2);
            x = f.reduce_once(f.mul_shoup(x, root, root_s));
            y = f.reduce_once(f.mul_shoup(y, inverse_root, inverse_root_s));
            // Four 128-bit divisions and eight fresh entries per step: a
            // checkpoint every eighth of a pass chunk.
            if ((j & (kPassChunk / 8 - 1)) == kPassChunk / 8 - 1) checkpoint(kPassChunk);
        }
        cube = pow_mod(f.generator, (f.p - 1) / 3, f.p);
        cube_s = f.shoup(cube);
        cube_inverse = pow_mod(cube, 2, f.p);
        cube_inverse_s = f.shoup(cube_inverse);
        r3_capacity = m;
    }
};

thread_local Twiddles twiddle_tables[2];

Twiddles& twiddles(int field) { return twiddle_tables[field]; }

// Blocks up to this many coefficients (8 KiB) are transformed stage by stage;
// larger ones split depth-first so that the quarters stay in cache.
constexpr std::size_t kIterativeBlock = 1024;
// Blocks of this many coefficients or up to four times more (a fraction of a
// millisecond of work) end at a checkpoint of the engine's Control; a shorter
// transform has one at its start.
constexpr std::size_t kCheckpointBlock = std::size_t(1) << 16;
// Measured by rebuilding with 512, 1024, 2048 and 4096 and timing products of
// 1500, 11112 and 111112 limbs with both back ends (best of 40 or 7 runs): all
// four stayed within 3% of one another, so the block only has to fit in L1.

// Two radix-2 decimation-in-frequency stages at once (lengths 4q and 2q) on
// the block a[0 .. 4q): the same results as two passes, in one pass over memory.
inline void forward_pair(u64* __restrict a, std::size_t q, const Field& field, const Twiddles& t) {
    const Field f = field;  // a local copy: the stores below cannot touch it
    const u64* __restrict w_outer = t.w.data() + 2 * q;  // w_4q^j, j < 2q
    const u64* __restrict ws_outer = t.ws.data() + 2 * q;
    const u64* __restrict w_inner = t.w.data() + q;  // w_2q^j, j < q
    const u64* __restrict ws_inner = t.ws.data() + q;
    for (std::size_t from = 0; from < q; from += kPassChunk) {
        const std::size_t to = std::min(q, from + kPassChunk);
        for (std::size_t j = from; j < to; ++j) {
            const u64 x0 = a[j], x1 = a[j + q], x2 = a[j + 2 * q], x3 = a[j + 3 * q];
            const u64 s0 = f.reduce_2p(x0 + x2);
            const u64 d0 = f.mul_shoup(x0 - x2 + f.two_p, w_outer[j], ws_outer[j]);
            const u64 s1 = f.reduce_2p(x1 + x3);
            const u64 d1 = f.mul_shoup(x1 - x3 + f.two_p, w_outer[j + q], ws_outer[j + q]);
            a[j] = f.reduce_2p(s0 + s1);
            a[j + q] = f.mul_shoup(s0 - s1 + f.two_p, w_inner[j], ws_inner[j]);
            a[j + 2 * q] = f.reduce_2p(d0 + d1);
            a[j + 3 * q] = f.mul_shoup(d0 - d1 + f.two_p, w_inner[j], ws_inner[j]);
        }
        if (to < q) checkpoint(4 * (to - from));
    }
}

// The inverse of forward_pair: stages of lengths 2q then 4q, decimation in time,
// with Harvey's lazy butterflies: inputs and outputs in [0, 4p) (4p < 2^64), each
// butterfly reducing only the operand that is not multiplied.
inline void inverse_pair(u64* __restrict a, std::size_t q, const Field& field, const Twiddles& t) {
    const Field f = field;
    const u64* __restrict w_outer = t.iw.data() + 2 * q;
    const u64* __restrict ws_outer = t.iws.data() + 2 * q;
    const u64* __restrict w_inner = t.iw.data() + q;
    const u64* __restrict ws_inner = t.iws.data() + q;
    for (std::size_t from = 0; from < q; from += kPassChunk) {
        const std::size_t to = std::min(q, from + kPassChunk);
        for (std::size_t j = from; j < to; ++j) {
            const u64 x0 = f.reduce_2p(a[j]);
            const u64 x1 = f.mul_shoup(a[j + q], w_inner[j], ws_inner[j]);
            const u64 x2 = f.reduce_2p(a[j + 2 * q]);
            const u64 x3 = f.mul_shoup(a[j + 3 * q], w_inner[j], ws_inner[j]);
            const u64 s0 = f.reduce_2p(x0 + x1), d0 = f.reduce_2p(x0 - x1 + f.two_p);
            const u64 s1 = x2 + x3, d1 = x2 - x3 + f.two_p;  // [0, 4p): only multiplied next
            const u64 y1 = f.mul_shoup(s1, w_outer[j], ws_outer[j]);
            const u64 y3 = f.mul_shoup(d1, w_outer[j + q], ws_outer[j + q]);
            a[j] = s0 + y1;
            a[j + 2 * q] = s0 - y1 + f.two_p;
            a[j + q] = d0 + y3;
            a[j + 3 * q] = d0 - y3 + f.two_p;
        }
        if (to < q) checkpoint(4 * (to - from));
    }
}

// The twiddle-free last stage (length 2) of the forward transform: inputs and
// outputs in [0, 2p).
inline void pairs_stage(u64* __restrict a, std::size_t n, const Field& field) {
    const Field f = field;
    for (std::size_t j = 0; j < n; j += 2) {
        const u64 x = a[j], y = a[j + 1];
        a[j] = f.reduce_2p(x + y);
        a[j + 1] = f.reduce_2p(x - y + f.two_p);
    }
}

// The first stage of the inverse transform: inputs in [0, 4p), outputs too.
inline void inverse_pairs_stage(u64* __restrict a, std::size_t n, const Field& field) {
    const Field f = field;
    for (std::size_t j = 0; j < n; j += 2) {
        const u64 x = f.reduce_2p(a[j]), y = f.reduce_2p(a[j + 1]);
        a[j] = x + y;
        a[j + 1] = x - y + f.two_p;
    }
}

// Power-of-two forward transform, decimation in frequency (natural order in,
// bit-reversed out). Inputs and outputs in [0, 2p).
void forward2(u64* a, std::size_t n, const Field& f, const Twiddles& t) {
    if (n >= kCheckpointBlock && n < 4 * kCheckpointBlock) checkpoint(n);
    if (n > kIterativeBlock) {
        const std::size_t q = n / 4;
        forward_pair(a, q, f, t);
        for (int part = 0; part < 4; ++part) forward2(a + part * q, q, f, t);
        return;
    }
    std::size_t len = n;
    for (; len >= 4; len /= 4)
        for (std::size_t start = 0; start < n; start += len) forward_pair(a + start, len / 4, f, t);
    if (len == 2) pairs_stage(a, n, f);
}

// Power-of-two inverse transform without the 1/n factor, decimation in time
// (bit-reversed in, natural order out). Inputs in [0, 2p), outputs in [0, 4p).
void inverse2(u64* a, std::size_t n, const Field& f, const Twiddles& t) {
    if (n >= kCheckpointBlock && n < 4 * kCheckpointBlock) checkpoint(n);
    if (n > kIterativeBlock) {
        const std::size_t q = n / 4;
        for (int part = 0; part < 4; ++part) inverse2(a + part * q, q, f, t);
        inverse_pair(a, q, f, t);
        return;
    }
    // Stages pair up from the top; an odd count leaves the length-2 stage first.
    const int stages = std::bit_width(n) - 1;
    std::size_t len = 4;
    if (stages % 2 == 1) {
        inverse_pairs_stage(a, n, f);
        len = 8;
    }
    for (; len <= n; len *= 4)
        for (std::size_t start = 0; start < n; start += len) inverse_pair(a + start, len / 4, f, t);
}

bool has_radix3(std::size_t n) { return !std::has_single_bit(n); }

// Whole forward transform of length n (2^k, or 3 * 2^k with a first radix-3
// stage splitting A(x) mod x^3M - 1 into its residues mod x^M - c^t, c the cube
// root of unity W^M, each then twisted by W^tj and transformed with radix 2).
void forward(u64* a, std::size_t n, int field) {
    if (n < kCheckpointBlock) checkpoint(n);
    const Field f = kFields[field];
    const Twiddles& t = twiddles(field);
    if (!has_radix3(n)) return forward2(a, n, f, t);
    const std::size_t m = n / 3;
    const std::size_t stride = t.r3_capacity / m;
    for (std::size_t from = 0; from < m; from += kPassChunk) {
        const std::size_t to = std::min(m, from + kPassChunk);
        for (std::size_t j = from; j < to; ++j) {
            const u64 x0 = a[j], x1 = a[j + m], x2 = a[j + 2 * m];
            const u64 u = f.mul_shoup(x1 - x2 + f.two_p, t.cube, t.cube_s);
            const u64 sum = f.reduce_2p(f.reduce_2p(x0 + x1) + x2);
            const u64 c1 = f.reduce_2p(x0 + u) - x2 + f.two_p;               // x0 + c x1 + c^2 x2
            const u64 c2 = f.reduce_2p(x0 - u + f.two_p) - x1 + f.two_p;     // x0 + c^2 x1 + c x2
            const std::size_t k = j * stride;
            a[j] = sum;
            a[j + m] = f.mul_shoup(c1, t.r3[0][k], t.r3[1][k]);
            a[j + 2 * m] = f.mul_shoup(c2, t.r3[2][k], t.r3[3][k]);
        }
        if (to < m) checkpoint(3 * (to - from));
    }
    for (int part = 0; part < 3; ++part) forward2(a + part * m, m, f, t);
}

// Inverse of `forward` without the 1/n factor; outputs in [0, 4p).
void inverse(u64* a, std::size_t n, int field) {
    if (n < kCheckpointBlock) checkpoint(n);
    const Field f = kFields[field];
    const Twiddles& t = twiddles(field);
    if (!has_radix3(n)) return inverse2(a, n, f, t);
    const std::size_t m = n / 3;
    for (int part = 0; part < 3; ++part) inverse2(a + part * m, m, f, t);
    const std::size_t stride = t.r3_capacity / m;
    for (std::size_t from = 0; from < m; from += kPassChunk) {
        const std::size_t to = std::min(m, from + kPassChunk);
        for (std::size_t j = from; j < to; ++j) {
            const std::size_t k = j * stride;
            const u64 c0 = f.reduce_2p(a[j]);  // the radix-2 inverses leave [0, 4p)
            const u64 c1 = f.mul_shoup(a[j + m], t.r3[4][k], t.r3[5][k]);
            const u64 c2 = f.mul_shoup(a[j + 2 * m], t.r3[6][k], t.r3[7][k]);
            const u64 u = f.mul_shoup(c1 - c2 + f.two_p, t.cube_inverse, t.cube_inverse_s);
            a[j] = f.reduce_2p(c0 + c1) + c2;
            a[j + m] = f.reduce_2p(c0 + u) - c2 + f.two_p;
            a[j + 2 * m] = f.reduce_2p(c0 - u + f.two_p) - c1 + f.two_p;
        }
        if (to < m) checkpoint(3 * (to - from));
    }
}

void prepare_tables(std::size_t n) {
    for (int field = 0; field < 2; ++field) {
        if (has_radix3(n)) {
            twiddles(field).reserve_radix3(kFields[field], n / 3);
            twiddles(field).reserve_radix2(kFields[field], n / 3);
        } else {
            twiddles(field).reserve_radix2(kFields[field], n);
        }
    }
}

void load(u64* out, std::size_t n, const Limb* limbs, std::size_t count) {
    for (std::size_t from = 0; from < n; from += kPassChunk) {
        const std::size_t to = std::min(n, from + kPassChunk), limbs_to = std::min(count, to);
        std::size_t i = from;
        for (; i < limbs_to; ++i) out[i] = limbs[i];
        std::fill(out + i, out + to, u64(0));
        if (to < n) checkpoint(to - from);
    }
}

// n^-1 * 2^64 mod p with its Shoup companion: the factor that a transformed
// operand is multiplied by once, so that a Montgomery pointwise product followed
// by the inverse transform (which multiplies by n) leaves the plain coefficient.
struct LengthScale {
    u64 factor, companion;
};

LengthScale length_scale(std::size_t n, int field) {
    thread_local std::vector<std::pair<std::size_t, LengthScale>> cache[2];
    for (const auto& [length, scale] : cache[field])
        if (length == n) return scale;
    const Field& f = kFields[field];
    const u64 r = u64((u128(1) << 64) % f.p);
    const u64 factor = u64(u128(pow_mod(n, f.p - 2, f.p)) * r % f.p);
    const LengthScale scale{factor, f.shoup(factor)};
    cache[field].emplace_back(n, scale);
    return scale;
}

// a[i] = a[i] * n^-1 * 2^64 mod p: the length factor that a transformed
// operand kept for several products carries (see LengthScale).
void scale_residues(u64* a, std::size_t n, int field) {
    const Field f = kFields[field];
    const LengthScale scale = length_scale(n, field);
    for (std::size_t from = 0; from < n; from += kPassChunk) {
        const std::size_t to = std::min(n, from + kPassChunk);
        for (std::size_t i = from; i < to; ++i) a[i] = f.mul_shoup(a[i], scale.factor, scale.companion);
        if (to < n) checkpoint(to - from);
    }
}

// a[i] = a[i] * b[i] / 2^64 mod p (Montgomery), in [0, 2p).
void pointwise(u64* a, const u64* b, std::size_t n, const Field& field) {
    const Field f = field;
    for (std::size_t from = 0; from < n; from += kPassChunk) {
        const std::size_t to = std::min(n, from + kPassChunk);
        for (std::size_t i = from; i < to; ++i) a[i] = f.redc(u128(a[i]) * b[i]);
        if (to < n) checkpoint(to - from);
    }
}

// a[i] = a[i]^2 * n^-1 mod p (Montgomery, with the length factor on one side).
void pointwise_square(u64* a, std::size_t n, int field) {
    const Field f = kFields[field];
    const LengthScale scale = length_scale(n, field);
    for (std::size_t from = 0; from < n; from += kPassChunk) {
        const std::size_t to = std::min(n, from + kPassChunk);
        for (std::size_t i = from; i < to; ++i)
            a[i] = f.redc(u128(a[i]) * f.mul_shoup(a[i], scale.factor, scale.companion));
        if (to < n) checkpoint(to - from);
    }
}

// Scratch residues reused by every product of the thread (products never nest).
thread_local TableVector<u64> scratch_buffers[2];
thread_local TableVector<std::uint32_t> scratch32_buffers[3];

u64* scratch(int which, std::size_t n) {
    TableVector<u64>& b = scratch_buffers[which];
    if (b.size() < n) {
        TableVector<u64>().swap(b);
        resize_with_checkpoints(b, n);
    }
    return b.data();
}

std::uint32_t* scratch32(int which, std::size_t n) {
    TableVector<std::uint32_t>& b = scratch32_buffers[which];
    if (b.size() < n) {
        TableVector<std::uint32_t>().swap(b);
        resize_with_checkpoints(b, n);
    }
    return b.data();
}

bool vector_enabled = true;

// Whether a transform of length n runs on the vector back end.
bool use_vector(std::size_t n) {
    return vector_enabled && n >= 64 && n <= ntt32::kMaxLength && ntt32::available();
}

// out = a * (transformed residues r) with the vector back end; a of na <= n limbs.
void vector_product(const std::uint32_t* const r[3], const Limb* a, std::size_t na, std::size_t n,
                    std::size_t coefficients, bool wrap, Limb* out, std::size_t out_len) {
    std::uint32_t* x[3];
    checkpoint(0);
    for (int prime = 0; prime < 3; ++prime) {
        x[prime] = scratch32(prime, n);
        ntt32::transform(prime, a, na, n, x[prime]);
        if (r == nullptr)
            ntt32::square(prime, x[prime], n);
        else
            ntt32::pointwise(prime, x[prime], r[prime], n);
        ntt32::inverse(prime, x[prime], n);
    }
    checkpoint(n);
    ntt32::to_limbs(x[0], x[1], x[2], n, coefficients, wrap, out, out_len);
}

// vector_product for transformed residues used once: each prime's product is
// formed in r itself, so one scratch array serves the three primes. The
// pointwise product is the same either way round (Montgomery's product depends
// only on x * r).
void vector_product_in_place(std::uint32_t* const r[3], const Limb* a, std::size_t na, std::size_t n,
                             std::size_t coefficients, bool wrap, Limb* out, std::size_t out_len) {
    checkpoint(0);
    std::uint32_t* x = scratch32(0, n);
    for (int prime = 0; prime < 3; ++prime) {
        ntt32::transform(prime, a, na, n, x);
        ntt32::pointwise(prime, r[prime], x, n);
        ntt32::inverse(prime, r[prime], n);
    }
    checkpoint(n);
    ntt32::to_limbs(r[0], r[1], r[2], n, coefficients, wrap, out, out_len);
}

// Turns the residues left by the inverse transforms (the coefficients modulo
// p1 and p2, in [0, 4p)) into limbs: each coefficient is rebuilt by Garner's
// formula x = x1 + p1 * ((x2 - x1) p1^-1 mod p2), then carried in base 10^9.
void to_limbs(const u64* c1, const u64* c2, std::size_t n, std::size_t coefficients, bool wrap,
              Limb* out, std::size_t out_len) {
    checkpoint(n);
    const Field f1 = kFields[0];
    const Field f2 = kFields[1];
    static const u64 p1_inverse = pow_mod(f1.p % f2.p, f2.p - 2, f2.p);
    static const u64 p1_inverse_s = f2.shoup(p1_inverse);
    const u64 inverse = p1_inverse, inverse_s = p1_inverse_s;
    auto coefficient = [&](std::size_t k) {
        const u64 x1 = f1.reduce_once(f1.reduce_2p(c1[k]));
        const u64 x2 = f2.reduce_once(f2.reduce_2p(c2[k]));
        const u64 x1_mod_p2 = f2.reduce_once(x1);  // p1 < 2 p2
        const u64 d = x2 >= x1_mod_p2 ? x2 - x1_mod_p2 : x2 + f2.p - x1_mod_p2;
        const u64 t = f2.reduce_once(f2.mul_shoup(d, inverse, inverse_s));
        return ntt_detail::digits_of(x1 + u128(t) * f1.p);
    };
    ntt_detail::assemble_limbs(coefficient, n, coefficients, wrap, out, out_len);
}

// Forward transform of `count` limbs, zero-padded to n, into both residue arrays.
void transform_into(u64* r1, u64* r2, const Limb* limbs, std::size_t count, std::size_t n) {
    load(r1, n, limbs, count);
    forward(r1, n, 0);
    load(r2, n, limbs, count);
    forward(r2, n, 1);
}

// x *= transformed other (pointwise), then back: leaves the residues for to_limbs.
void multiply_back(u64* x1, u64* x2, const u64* o1, const u64* o2, std::size_t n) {
    pointwise(x1, o1, n, kFields[0]);
    inverse(x1, n, 0);
    pointwise(x2, o2, n, kFields[1]);
    inverse(x2, n, 1);
}

std::size_t transform_cost(std::size_t n) { return n * std::bit_width(n); }

}  // namespace

namespace ntt {

std::size_t good_length(std::size_t count) {
    const std::size_t two = std::bit_ceil(std::max<std::size_t>(count, 4));
    const std::size_t three = 3 * (two / 4);  // 3 * 2^(k-2), between two / 2 and two
    return three >= count ? three : two;
}

void enable_vector_back_end(bool enabled) { vector_enabled = enabled; }
bool vector_back_end_enabled() { return vector_enabled && ntt32::available(); }

Operand::Operand(const Limb* limbs, std::size_t count, std::size_t length)
    : length_(length), count_(count), vector_(use_vector(length)) {
    if (vector_) {
        ntt32::prepare(length);
        for (int prime = 0; prime < 3; ++prime) {
            resize_with_checkpoints(vector_residues_[prime], length);
            ntt32::transform(prime, limbs, count, length, vector_residues_[prime].data());
            ntt32::scale(prime, vector_residues_[prime].data(), length);
        }
        return;
    }
    resize_with_checkpoints(residues1_, length);
    resize_with_checkpoints(residues2_, length);
    prepare_tables(length);
    transform_into(residues1_.data(), residues2_.data(), limbs, count, length);
    for (int field = 0; field < 2; ++field) scale_residues(field == 0 ? residues1_.data() : residues2_.data(), length, field);
}

LimbVector fold(const Limb* a, std::size_t na, std::size_t n) {
    LimbVector folded;
    append_limbs_checked(folded, a, std::min(na, n));
    resize_with_checkpoints(folded, n);
    for (std::size_t at = n; at < na; at += n) {
        const std::size_t len = std::min(n, na - at);
        Limb carry = add_n_checked(folded.data(), folded.data(), a + at, len);
        carry = add_1_checked(folded.data() + len, folded.data() + len, n - len, carry);
        // The carry that wraps around stops at the first limb below 10^9 - 1.
        while (carry != 0) carry = add_1_checked(folded.data(), folded.data(), n, carry);
    }
    // The residue (10^9)^n - 1 (all limbs 999999999) is zero; the search
    // stops at the first other limb.
    for (std::size_t from = 0; from < n; from += kPassChunk) {
        const std::size_t to = std::min(n, from + kPassChunk);
        if (!std::all_of(folded.begin() + std::ptrdiff_t(from), folded.begin() + std::ptrdiff_t(to),
                         [](Limb x) { return x == kLimbBase - 1; }))
            return folded;
        if (to < n) checkpoint(to - from);
    }
    fill_with_checkpoints(folded.data(), n, Limb(0));
    return folded;
}

void Operand::product(const Limb* a, std::size_t na, bool wrap, Limb* out,
                      std::size_t out_len) const {
    const std::size_t n = length_;
    if (vector_) {
        const std::uint32_t* r[3] = {vector_residues_[0].data(), vector_residues_[1].data(),
                                     vector_residues_[2].data()};
        if (na > n) {
            const LimbVector folded = fold(a, na, n);
            return vector_product(r, folded.data(), n, n, n, wrap, out, out_len);
        }
        return vector_product(r, a, na, n, std::min(n, count_ + na - 1), wrap, out, out_len);
    }
    u64* x1 = scratch(0, n);
    u64* x2 = scratch(1, n);
    if (na > n) {
        const LimbVector folded = fold(a, na, n);
        transform_into(x1, x2, folded.data(), n, n);
        na = n;
    } else {
        transform_into(x1, x2, a, na, n);
    }
    multiply_back(x1, x2, residues1_.data(), residues2_.data(), n);
    to_limbs(x1, x2, n, std::min(n, count_ + na - 1), wrap, out, out_len);
}

void Operand::multiply_cyclic(const Limb* a, std::size_t na, Limb* out) const {
    product(a, na, true, out, length_);
}

void Operand::multiply_linear(const Limb* a, std::size_t na, Limb* out) const {
    assert(count_ + na - 1 <= length_);
    product(a, na, false, out, count_ + na);
}

void Operand::product_once(const Limb* a, std::size_t na, bool wrap, Limb* out, std::size_t out_len) {
    if (!vector_) return product(a, na, wrap, out, out_len);
    const std::size_t n = length_;
    std::uint32_t* const r[3] = {vector_residues_[0].data(), vector_residues_[1].data(),
                                 vector_residues_[2].data()};
    if (na > n) {
        const LimbVector folded = fold(a, na, n);
        return vector_product_in_place(r, folded.data(), n, n, n, wrap, out, out_len);
    }
    vector_product_in_place(r, a, na, n, std::min(n, count_ + na - 1), wrap, out, out_len);
}

void Operand::multiply_cyclic_once(const Limb* a, std::size_t na, Limb* out) && {
    product_once(a, na, true, out, length_);
}

void Operand::multiply_linear_once(const Limb* a, std::size_t na, Limb* out) && {
    assert(count_ + na - 1 <= length_);
    product_once(a, na, false, out, count_ + na);
}

void mul_cyclic(const Limb* a, std::size_t na, const Limb* b, std::size_t nb, std::size_t length,
                Limb* out) {
    if (nb > length) {
        const LimbVector folded = fold(b, nb, length);
        return Operand(folded.data(), length, length).multiply_cyclic_once(a, na, out);
    }
    Operand(b, nb, length).multiply_cyclic_once(a, na, out);
}

}  // namespace ntt

void mul_ntt(Limb* r, const Limb* a, std::size_t na, const Limb* b, std::size_t nb) {
    assert(na >= nb && nb >= 1);
    // Equal operands, one array or two equal ones (a number times itself typed
    // twice), are squared: one forward transform instead of two, and no
    // transformed operand beside the scratch. Comparing costs a pass over the
    // limbs at most, and usually stops at the first ones.
    if (na == nb && (a == b || std::equal(a, a + na, b))) {
        const std::size_t n = ntt::good_length(2 * na - 1);
        if (use_vector(n)) {
            ntt32::prepare(n);
            return vector_product(nullptr, a, na, n, 2 * na - 1, false, r, 2 * na);
        }
        prepare_tables(n);
        u64* x1 = scratch(0, n);
        u64* x2 = scratch(1, n);
        transform_into(x1, x2, a, na, n);
        for (int field = 0; field < 2; ++field) {
            u64* x = field == 0 ? x1 : x2;
            pointwise_square(x, n, field);
            inverse(x, n, field);
        }
        to_limbs(x1, x2, n, 2 * na - 1, false, r, 2 * na);
        return;
    }
    // The length that minimises the work: one transform of the whole product, or
    // pieces of a that each fit with b into a shorter transform, all sharing b's.
    std::size_t best = ntt::good_length(na + nb - 1);
    auto cost = [&](std::size_t n) {
        const std::size_t piece = n - nb + 1;
        const std::size_t pieces = (na + piece - 1) / piece;
        return (2 * pieces + 1) * transform_cost(n);
    };
    for (std::size_t n = ntt::good_length(2 * nb); n < best; n = ntt::good_length(n + 1))
        if (cost(n) < cost(best)) best = n;
    ntt::Operand transformed(b, nb, best);
    const std::size_t piece = best - nb + 1;
    if (piece >= na) return std::move(transformed).multiply_linear_once(a, na, r);
    fill_with_checkpoints(r, na + nb, Limb(0));
    LimbVector partial;
    resize_with_checkpoints(partial, piece + nb);
    for (std::size_t at = 0; at < na; at += piece) {
        const std::size_t len = std::min(piece, na - at);
        transformed.multiply_linear(a + at, len, partial.data());
        const std::size_t span = len + nb;
        Limb carry = add_n_checked(r + at, r + at, partial.data(), span);
        add_1_checked(r + at + span, r + at + span, na + nb - at - span, carry);
    }
}

std::size_t held_memory_bytes() {
    std::size_t bytes = block_cache::cached_bytes() + ntt32::held_bytes();
    for (const Twiddles& t : twiddle_tables) {
        for (const auto* v : {&t.w, &t.ws, &t.iw, &t.iws}) bytes += v->capacity() * sizeof(u64);
        for (const auto& v : t.r3) bytes += v.capacity() * sizeof(u64);
    }
    for (const auto& b : scratch_buffers) bytes += b.capacity() * sizeof(u64);
    for (const auto& b : scratch32_buffers) bytes += b.capacity() * sizeof(std::uint32_t);
    return bytes;
}

void release_memory() {
    for (Twiddles& t : twiddle_tables) t = Twiddles{};
    for (auto& b : scratch_buffers) TableVector<u64>().swap(b);
    for (auto& b : scratch32_buffers) TableVector<std::uint32_t>().swap(b);
    ntt32::release_tables();
    block_cache::flush();
    arena::trim();
}

void release_memory_above(std::size_t bytes) {
    if (held_memory_bytes() > bytes) release_memory();
}

}  // namespace numelio::engine
