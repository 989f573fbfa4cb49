#include "engine/ntt_avx2.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <vector>

#include "engine/block_cache.hpp"
#include "engine/cancellation.hpp"
#include "engine/ntt_limbs.hpp"

#if defined(__GNUC__) && defined(__x86_64__)
#define NUMELIO_NTT_AVX2 1
#include <immintrin.h>
// Functions that use AVX2 instructions are compiled for it one by one, so the
// rest of the program keeps the baseline instruction set; they only run after
// available() has confirmed the processor. (MSVC needs no attribute for AVX2
// intrinsics, but this file only enables the back end for g++ and clang.)
#define NUMELIO_AVX2 __attribute__((target("avx2")))
#endif

namespace numelio::engine::ntt32 {

namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

u64 pow_mod(u64 base, u64 exponent, u64 p) {
    u64 result = 1;
    base %= p;
    while (exponent != 0) {
        if (exponent & 1) result = result * base % p;
        base = base * base % p;
        exponent >>= 1;
    }
    return result;
}

// Arithmetic modulo one prime p < 2^30, so that lazy values below 4p fit in 32 bits.
struct Field {
    u32 p, two_p, neg_inverse, generator;
    u64 reciprocal;  // floor((2^64 - 1) / p), for companions without a division

    constexpr Field(u32 prime, u32 root)
        : p(prime), two_p(2 * prime), neg_inverse(negated_inverse(prime)), generator(root),
          reciprocal(~u64(0) / prime) {}

    static constexpr u32 negated_inverse(u32 prime) {
        u32 inverse = prime;  // correct to 3 bits; each Newton step doubles them
        for (int i = 0; i < 5; ++i) inverse *= 2 - prime * inverse;
        return 0u - inverse;
    }
    // floor(w 2^32 / p): the estimate from the reciprocal is at most two low.
    u32 shoup(u32 w) const {
        const u64 v = u64(w) << 32;
        u64 q = u64((static_cast<unsigned __int128>(v) * reciprocal) >> 64);
        u64 r = v - q * p;
        while (r >= p) {
            ++q;
            r -= p;
        }
        return u32(q);
    }
    u32 mul_shoup(u32 x, u32 w, u32 ws) const { return x * w - u32((u64(x) * ws) >> 32) * p; }
    u32 reduce_2p(u32 x) const { return x >= two_p ? x - two_p : x; }
    u32 reduce_once(u32 x) const { return x >= p ? x - p : x; }
};

constexpr u32 kP1 = 754974721, kP2 = 880803841, kP3 = 377487361;
constexpr Field kFields[3] = {Field(kP1, 11), Field(kP2, 26), Field(kP3, 7)};

constexpr u32 inverse_mod(u64 a, u64 p) {
    u64 result = 1, base = a % p;
    for (u64 e = p - 2; e != 0; e >>= 1) {
        if (e & 1) result = result * base % p;
        base = base * base % p;
    }
    return u32(result);
}
constexpr u32 kInverseP1ModP2 = inverse_mod(kP1, kP2);
constexpr u32 kInverseP1ModP3 = inverse_mod(kP1, kP3);
constexpr u32 kInverseP2ModP3 = inverse_mod(kP2, kP3);

// A pass over a whole array (a top stage of the transform, loading limbs, the
// pointwise product, Garner's step, building the tables) runs in chunks of this
// many indices, with a checkpoint of the engine's Control between chunks: a pass
// over 10^8 digits' residues takes tens of milliseconds, too long to go without
// one. A pass of a single chunk has none; the caller's checkpoints cover it.
constexpr std::size_t kPassChunk = std::size_t(1) << 16;

// The inverse roots are tabled for the stages up to this length: those whose
// passes run in the caches, where a table read is cheapest. The longer stages,
// whose passes are bound by memory, read them from the forward table
// backwards (inverse_twiddles), which spares half the tables' memory.
constexpr std::size_t kInverseTableStage = 4096;

// Twiddle factors of one prime, laid out as in the scalar back end: radix-2
// stage entries [m, 2m) hold w_2m^j (j < m) and their Shoup companions, with the
// inverse roots of the stages up to kInverseTableStage alongside. The radix-3 stage keeps only its cube roots of
// unity: its twist factors W^j, W^2j (W a primitive 3M-th root) are computed as
// the stage runs (Twist), which spares the largest tables and their building.
struct Twiddles {
    TableVector<u32> w, ws, iw, iws;
    std::size_t capacity = 0;
    u32 cube = 0, cube_s = 0, cube_inverse = 0, cube_inverse_s = 0;

    void reserve_radix2(const Field& f, std::size_t n) {
        if (n <= capacity) return;
        const std::size_t m = n / 2;
        const std::size_t inverse_length = std::min(n, 2 * kInverseTableStage);
        capacity = 0;  // a build stopped by a checkpoint is done again in full
        for (auto* v : {&w, &ws, &iw, &iws}) {
            TableVector<u32>().swap(*v);  // nothing to copy: every entry is written below
            resize_with_checkpoints(*v, v == &iw || v == &iws ? inverse_length : n);
        }
        const u32 root = u32(pow_mod(f.generator, (f.p - 1) / n, f.p));
        const u32 root_s = f.shoup(root);
        u32 x = 1;
        for (std::size_t j = 0; j < m; ++j) {
            w[m + j] = x;
            ws[m + j] = f.shoup(x);
            x = f.reduce_once(f.mul_shoup(x, root, root_s));
            if ((j & (kPassChunk - 1)) == kPassChunk - 1) checkpoint(kPassChunk);
        }
        for (std::size_t k = m / 2; k >= 1; k /= 2) {
            const std::size_t stride = m / k;
            for (std::size_t j = 0; j < k; ++j) {
                w[k + j] = w[m + j * stride];
                ws[k + j] = ws[m + j * stride];
                if ((j & (kPassChunk - 1)) == kPassChunk - 1) checkpoint(kPassChunk);
            }
        }
        for (std::size_t k = 1; 2 * k <= inverse_length; k *= 2) {  // w^-j = -w^(k-j) within stage k
            iw[k] = 1;
            iws[k] = ws[k];
            for (std::size_t j = 1; j < k; ++j) {
                iw[k + j] = f.p - w[k + k - j];
                iws[k + j] = ~ws[k + k - j];  // w * 2^32 / p is never whole
            }
        }
        capacity = n;
    }

    // The radix-3 stage's cube roots of unity; its twist factors are computed
    // as they are used (Twist), so they take no table.
    void reserve_radix3(const Field& f, std::size_t) {
        cube = u32(pow_mod(f.generator, (f.p - 1) / 3, f.p));
        cube_s = f.shoup(cube);
        cube_inverse = u32(u64(cube) * cube % f.p);
        cube_inverse_s = f.shoup(cube_inverse);
    }
};

thread_local Twiddles twiddle_tables[3];

Twiddles& twiddles(int prime) { return twiddle_tables[prime]; }

bool has_radix3(std::size_t n) { return !std::has_single_bit(n); }

#if NUMELIO_NTT_AVX2

using V = __m256i;

NUMELIO_AVX2 inline V load(const u32* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
NUMELIO_AVX2 inline void store(u32* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
NUMELIO_AVX2 inline V broadcast(u32 x) { return _mm256_set1_epi32(int(x)); }
NUMELIO_AVX2 inline V add(V a, V b) { return _mm256_add_epi32(a, b); }
NUMELIO_AVX2 inline V sub(V a, V b) { return _mm256_sub_epi32(a, b); }
// x mod 2p for x < 4p: if x < 2p, x - 2p wraps above x and the minimum keeps x.
NUMELIO_AVX2 inline V reduce_2p(V x, V two_p) { return _mm256_min_epu32(x, _mm256_sub_epi32(x, two_p)); }

// The high 32 bits of the eight lane products a * b.
NUMELIO_AVX2 inline V mul_high(V a, V b) {
    const V even = _mm256_mul_epu32(a, b);
    const V odd = _mm256_mul_epu32(_mm256_srli_epi64(a, 32), _mm256_srli_epi64(b, 32));
    return _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0xAA);
}

// Shoup's product x * w mod p in [0, 2p) for a fixed w < p with companion ws.
NUMELIO_AVX2 inline V mul_shoup(V x, V w, V ws, V p) {
    return _mm256_sub_epi32(_mm256_mullo_epi32(x, w), _mm256_mullo_epi32(mul_high(x, ws), p));
}

// Montgomery's product a * b / 2^32 mod p in [0, 2p), for a, b < 2p.
NUMELIO_AVX2 inline V mul_montgomery(V a, V b, V p, V neg_inverse) {
    const V even = _mm256_mul_epu32(a, b);
    const V odd = _mm256_mul_epu32(_mm256_srli_epi64(a, 32), _mm256_srli_epi64(b, 32));
    const V m = _mm256_mullo_epi32(_mm256_mullo_epi32(a, b), neg_inverse);
    const V even_sum = _mm256_add_epi64(even, _mm256_mul_epu32(m, p));
    const V odd_sum = _mm256_add_epi64(odd, _mm256_mul_epu32(_mm256_srli_epi64(m, 32), p));
    return _mm256_blend_epi32(_mm256_srli_epi64(even_sum, 32), odd_sum, 0xAA);
}

struct Constants {
    V p, two_p;
    explicit NUMELIO_AVX2 Constants(const Field& f) : p(broadcast(f.p)), two_p(broadcast(f.two_p)) {}
};

// Decimation in frequency, stages of lengths 4q and 2q in one pass (q >= 8).
NUMELIO_AVX2 void forward_pair(u32* a, std::size_t q, const Constants& c, const Twiddles& t) {
    const u32* w_outer = t.w.data() + 2 * q;
    const u32* ws_outer = t.ws.data() + 2 * q;
    const u32* w_inner = t.w.data() + q;
    const u32* ws_inner = t.ws.data() + q;
    for (std::size_t from = 0; from < q; from += kPassChunk) {
        const std::size_t to = std::min(q, from + kPassChunk);
        for (std::size_t j = from; j < to; j += 8) {
            const V x0 = load(a + j), x1 = load(a + j + q), x2 = load(a + j + 2 * q), x3 = load(a + j + 3 * q);
            const V s0 = reduce_2p(add(x0, x2), c.two_p);
            const V d0 = mul_shoup(add(sub(x0, x2), c.two_p), load(w_outer + j), load(ws_outer + j), c.p);
            const V s1 = reduce_2p(add(x1, x3), c.two_p);
            const V d1 = mul_shoup(add(sub(x1, x3), c.two_p), load(w_outer + j + q), load(ws_outer + j + q), c.p);
            const V wi = load(w_inner + j), wsi = load(ws_inner + j);
            store(a + j, reduce_2p(add(s0, s1), c.two_p));
            store(a + j + q, mul_shoup(add(sub(s0, s1), c.two_p), wi, wsi, c.p));
            store(a + j + 2 * q, reduce_2p(add(d0, d1), c.two_p));
            store(a + j + 3 * q, mul_shoup(add(sub(d0, d1), c.two_p), wi, wsi, c.p));
        }
        if (to < q) checkpoint(4 * (to - from));
    }
}

// One decimation-in-frequency stage of length 2h (h >= 8) on every block of a[0 .. n).
NUMELIO_AVX2 void forward_stage(u32* a, std::size_t n, std::size_t h, const Constants& c,
                                const Twiddles& t) {
    const u32* w = t.w.data() + h;
    const u32* ws = t.ws.data() + h;
    for (std::size_t start = 0; start < n; start += 2 * h) {
        u32* block = a + start;
        for (std::size_t j = 0; j < h; j += 8) {
            const V x = load(block + j), y = load(block + j + h);
            store(block + j, reduce_2p(add(x, y), c.two_p));
            store(block + j + h, mul_shoup(add(sub(x, y), c.two_p), load(w + j), load(ws + j), c.p));
        }
    }
}

// The last three decimation-in-frequency stages (lengths 8, 4, 2) inside each
// group of eight, in registers.
NUMELIO_AVX2 void forward_last_three(u32* a, std::size_t n, const Constants& c, const Twiddles& t) {
    const u32* w = t.w.data();
    const u32* ws = t.ws.data();
    const V w8 = _mm256_setr_epi32(int(w[4]), int(w[5]), int(w[6]), int(w[7]), int(w[4]), int(w[5]), int(w[6]), int(w[7]));
    const V ws8 = _mm256_setr_epi32(int(ws[4]), int(ws[5]), int(ws[6]), int(ws[7]), int(ws[4]), int(ws[5]), int(ws[6]), int(ws[7]));
    const V w4 = _mm256_setr_epi32(int(w[2]), int(w[3]), int(w[2]), int(w[3]), int(w[2]), int(w[3]), int(w[2]), int(w[3]));
    const V ws4 = _mm256_setr_epi32(int(ws[2]), int(ws[3]), int(ws[2]), int(ws[3]), int(ws[2]), int(ws[3]), int(ws[2]), int(ws[3]));
    for (std::size_t g = 0; g < n; g += 8) {
        V v = load(a + g);
        V x = _mm256_permute2x128_si256(v, v, 0x00), y = _mm256_permute2x128_si256(v, v, 0x11);
        v = _mm256_blend_epi32(reduce_2p(add(x, y), c.two_p), mul_shoup(add(sub(x, y), c.two_p), w8, ws8, c.p), 0xF0);
        x = _mm256_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 1, 0));
        y = _mm256_shuffle_epi32(v, _MM_SHUFFLE(3, 2, 3, 2));
        v = _mm256_blend_epi32(reduce_2p(add(x, y), c.two_p), mul_shoup(add(sub(x, y), c.two_p), w4, ws4, c.p), 0xCC);
        x = _mm256_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 0, 0));
        y = _mm256_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 1, 1));
        v = _mm256_blend_epi32(reduce_2p(add(x, y), c.two_p), reduce_2p(add(sub(x, y), c.two_p), c.two_p), 0xAA);
        store(a + g, v);
    }
}

// The inverse roots w^-j .. w^-(j+7) of stage k (the k-th roots' stage, j a
// multiple of 8 below k) and their Shoup companions. Above kInverseTableStage
// they come from the forward table: w^-j = -w^(k-j), that is p - w[2k - j]
// with companion ~ws[2k - j] (as the table is built), and w^0 = 1 with
// companion ws[k].
struct InverseRoots {
    V w, ws;
};
NUMELIO_AVX2 inline InverseRoots inverse_roots(const Twiddles& t, std::size_t k, std::size_t j, V p) {
    if (k <= kInverseTableStage) return {load(t.iw.data() + k + j), load(t.iws.data() + k + j)};
    const V ones = _mm256_set1_epi32(-1);
    if (j != 0) {
        // Lane l takes entry 2k - j - l: the eight entries from 2k - j - 7, reversed.
        const V reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
        const std::size_t from = 2 * k - j - 7;
        return {sub(p, _mm256_permutevar8x32_epi32(load(t.w.data() + from), reverse)),
                _mm256_xor_si256(_mm256_permutevar8x32_epi32(load(t.ws.data() + from), reverse), ones)};
    }
    // Lanes 1 to 7 take entries 2k - 1 .. 2k - 7 (positions 7 .. 1 of the eight
    // from 2k - 8); lane 0 is w^0.
    const V order = _mm256_setr_epi32(0, 7, 6, 5, 4, 3, 2, 1);
    const u32* w = t.w.data() + 2 * k - 8;
    const u32* ws = t.ws.data() + 2 * k - 8;
    return {_mm256_blend_epi32(sub(p, _mm256_permutevar8x32_epi32(load(w), order)), broadcast(1), 0x01),
            _mm256_blend_epi32(_mm256_xor_si256(_mm256_permutevar8x32_epi32(load(ws), order), ones),
                               broadcast(t.ws[k]), 0x01)};
}

// Decimation in time, stages of lengths 2q and 4q in one pass (q >= 8), with
// Harvey's lazy butterflies: inputs and outputs in [0, 4p).
NUMELIO_AVX2 void inverse_pair(u32* a, std::size_t q, const Constants& c, const Twiddles& t) {
    for (std::size_t from = 0; from < q; from += kPassChunk) {
        const std::size_t to = std::min(q, from + kPassChunk);
        for (std::size_t j = from; j < to; j += 8) {
            const InverseRoots inner = inverse_roots(t, q, j, c.p);
            const V wi = inner.w, wsi = inner.ws;
            const V x0 = reduce_2p(load(a + j), c.two_p);
            const V x1 = mul_shoup(load(a + j + q), wi, wsi, c.p);
            const V x2 = reduce_2p(load(a + j + 2 * q), c.two_p);
            const V x3 = mul_shoup(load(a + j + 3 * q), wi, wsi, c.p);
            const V s0 = reduce_2p(add(x0, x1), c.two_p), d0 = reduce_2p(add(sub(x0, x1), c.two_p), c.two_p);
            const V s1 = add(x2, x3), d1 = add(sub(x2, x3), c.two_p);
            const InverseRoots outer = inverse_roots(t, 2 * q, j, c.p);
            const InverseRoots outer_high = inverse_roots(t, 2 * q, j + q, c.p);
            const V y1 = mul_shoup(s1, outer.w, outer.ws, c.p);
            const V y3 = mul_shoup(d1, outer_high.w, outer_high.ws, c.p);
            store(a + j, add(s0, y1));
            store(a + j + 2 * q, add(sub(s0, y1), c.two_p));
            store(a + j + q, add(d0, y3));
            store(a + j + 3 * q, add(sub(d0, y3), c.two_p));
        }
        if (to < q) checkpoint(4 * (to - from));
    }
}

// One decimation-in-time stage of length 2h (h >= 8), lazy.
NUMELIO_AVX2 void inverse_stage(u32* a, std::size_t n, std::size_t h, const Constants& c,
                                const Twiddles& t) {
    for (std::size_t start = 0; start < n; start += 2 * h) {
        u32* block = a + start;
        for (std::size_t j = 0; j < h; j += 8) {
            const InverseRoots roots = inverse_roots(t, h, j, c.p);
            const V x = reduce_2p(load(block + j), c.two_p);
            const V y = mul_shoup(load(block + j + h), roots.w, roots.ws, c.p);
            store(block + j, add(x, y));
            store(block + j + h, add(sub(x, y), c.two_p));
        }
    }
}

// The first three decimation-in-time stages (lengths 2, 4, 8) inside each group
// of eight, in registers; inputs in [0, 2p), outputs in [0, 4p).
NUMELIO_AVX2 void inverse_first_three(u32* a, std::size_t n, const Constants& c, const Twiddles& t) {
    const u32* w = t.iw.data();
    const u32* ws = t.iws.data();
    const V w8 = _mm256_setr_epi32(int(w[4]), int(w[5]), int(w[6]), int(w[7]), int(w[4]), int(w[5]), int(w[6]), int(w[7]));
    const V ws8 = _mm256_setr_epi32(int(ws[4]), int(ws[5]), int(ws[6]), int(ws[7]), int(ws[4]), int(ws[5]), int(ws[6]), int(ws[7]));
    const V w4 = _mm256_setr_epi32(int(w[2]), int(w[3]), int(w[2]), int(w[3]), int(w[2]), int(w[3]), int(w[2]), int(w[3]));
    const V ws4 = _mm256_setr_epi32(int(ws[2]), int(ws[3]), int(ws[2]), int(ws[3]), int(ws[2]), int(ws[3]), int(ws[2]), int(ws[3]));
    for (std::size_t g = 0; g < n; g += 8) {
        V v = load(a + g);
        V x = reduce_2p(_mm256_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 0, 0)), c.two_p);
        V y = reduce_2p(_mm256_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 1, 1)), c.two_p);
        v = _mm256_blend_epi32(add(x, y), add(sub(x, y), c.two_p), 0xAA);
        x = reduce_2p(_mm256_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 1, 0)), c.two_p);
        y = mul_shoup(_mm256_shuffle_epi32(v, _MM_SHUFFLE(3, 2, 3, 2)), w4, ws4, c.p);
        v = _mm256_blend_epi32(add(x, y), add(sub(x, y), c.two_p), 0xCC);
        x = reduce_2p(_mm256_permute2x128_si256(v, v, 0x00), c.two_p);
        y = mul_shoup(_mm256_permute2x128_si256(v, v, 0x11), w8, ws8, c.p);
        v = _mm256_blend_epi32(add(x, y), add(sub(x, y), c.two_p), 0xF0);
        store(a + g, v);
    }
}

// Blocks up to this many residues (8 KiB) are transformed stage by stage; larger
// ones split depth-first into quarters.
constexpr std::size_t kIterativeBlock = 2048;
// Blocks of this many residues or up to four times more end at a checkpoint of
// the engine's Control; a shorter transform has one at its start.
constexpr std::size_t kCheckpointBlock = std::size_t(1) << 16;
// Measured by rebuilding with 512, 1024, 2048 and 4096 and timing products of
// 1500, 11112 and 111112 limbs with both back ends (best of 40 or 7 runs): all
// four stayed within 3% of one another, so the block only has to fit in L1.

// Power-of-two forward transform (n >= 16), natural order in, bit-reversed out,
// residues in [0, 2p).
NUMELIO_AVX2 void forward2(u32* a, std::size_t n, const Constants& c, const Twiddles& t) {
    if (n >= kCheckpointBlock && n < 4 * kCheckpointBlock) checkpoint(n);
    if (n > kIterativeBlock) {
        forward_pair(a, n / 4, c, t);
        for (int part = 0; part < 4; ++part) forward2(a + part * (n / 4), n / 4, c, t);
        return;
    }
    std::size_t len = n;
    if ((std::bit_width(n) - 4) % 2 == 1) {  // an odd count of stages down to length 16
        forward_stage(a, n, len / 2, c, t);
        len /= 2;
    }
    for (; len >= 32; len /= 4)
        for (std::size_t start = 0; start < n; start += len) forward_pair(a + start, len / 4, c, t);
    forward_last_three(a, n, c, t);
}

// Power-of-two inverse transform (n >= 16) without 1/n, bit-reversed in, natural
// order out; inputs in [0, 2p), outputs in [0, 4p).
NUMELIO_AVX2 void inverse2(u32* a, std::size_t n, const Constants& c, const Twiddles& t) {
    if (n >= kCheckpointBlock && n < 4 * kCheckpointBlock) checkpoint(n);
    if (n > kIterativeBlock) {
        for (int part = 0; part < 4; ++part) inverse2(a + part * (n / 4), n / 4, c, t);
        inverse_pair(a, n / 4, c, t);
        return;
    }
    inverse_first_three(a, n, c, t);
    std::size_t len = 16;
    for (; 2 * len <= n; len *= 4)
        for (std::size_t start = 0; start < n; start += 2 * len) inverse_pair(a + start, len / 2, c, t);
    if (len == n) inverse_stage(a, n, n / 2, c, t);
}

// Twiddles of the radix-3 stage for j .. j+7 at the given stride.
// The twist factors x^(e j) of the radix-3 stage for eight consecutive j,
// computed as they are used rather than read from a table: the lanes hold
// x^(e j) 2^32 mod p (Montgomery form, below p), so that a Montgomery product
// with them multiplies by x^(e j); each step multiplies them by x^(8 e).
struct Twist {
    V lanes, step;
    NUMELIO_AVX2 void advance(V p, V neg_inverse) {
        const V next = mul_montgomery(lanes, step, p, neg_inverse);  // [0, 2p)
        lanes = _mm256_min_epu32(next, _mm256_sub_epi32(next, p));
    }
};

NUMELIO_AVX2 Twist twist(const Field& f, u64 x, unsigned e) {
    const u64 xe = pow_mod(x, e, f.p);
    alignas(32) u32 lanes[8];
    u64 power = 1;
    for (int i = 0; i < 8; ++i) {
        lanes[i] = u32((power << 32) % f.p);
        power = power * xe % f.p;
    }
    // power is now x^(8 e).
    return Twist{_mm256_load_si256(reinterpret_cast<const V*>(lanes)), broadcast(u32((power << 32) % f.p))};
}

NUMELIO_AVX2 void forward_avx2(int prime, u32* a, std::size_t n) {
    if (n < kCheckpointBlock) checkpoint(n);
    const Field& f = kFields[prime];
    const Twiddles& t = twiddles(prime);
    const Constants c(f);
    if (!has_radix3(n)) return forward2(a, n, c, t);
    // A(x) mod x^3M - 1 into its residues mod x^M - c^k (c = W^M a cube root of
    // unity), each twisted by W^kj, then three power-of-two transforms.
    const std::size_t m = n / 3;
    const u64 root = pow_mod(f.generator, (f.p - 1) / (3 * m), f.p);  // W
    Twist w1 = twist(f, root, 1), w2 = twist(f, root, 2);
    const V neg_inverse = broadcast(f.neg_inverse);
    const V cube = broadcast(t.cube), cube_s = broadcast(t.cube_s);
    for (std::size_t from = 0; from < m; from += kPassChunk) {
        const std::size_t to = std::min(m, from + kPassChunk);
        for (std::size_t j = from; j < to; j += 8) {
            const V x0 = load(a + j), x1 = load(a + j + m), x2 = load(a + j + 2 * m);
            const V u = mul_shoup(add(sub(x1, x2), c.two_p), cube, cube_s, c.p);
            const V sum = reduce_2p(add(reduce_2p(add(x0, x1), c.two_p), x2), c.two_p);
            const V c1 = add(sub(reduce_2p(add(x0, u), c.two_p), x2), c.two_p);
            const V c2 = add(sub(reduce_2p(add(sub(x0, u), c.two_p), c.two_p), x1), c.two_p);
            store(a + j, sum);
            store(a + j + m, mul_montgomery(c1, w1.lanes, c.p, neg_inverse));
            store(a + j + 2 * m, mul_montgomery(c2, w2.lanes, c.p, neg_inverse));
            w1.advance(c.p, neg_inverse);
            w2.advance(c.p, neg_inverse);
        }
        if (to < m) checkpoint(3 * (to - from));
    }
    for (int part = 0; part < 3; ++part) forward2(a + part * m, m, c, t);
}

NUMELIO_AVX2 void inverse_avx2(int prime, u32* a, std::size_t n) {
    if (n < kCheckpointBlock) checkpoint(n);
    const Field& f = kFields[prime];
    const Twiddles& t = twiddles(prime);
    const Constants c(f);
    if (!has_radix3(n)) return inverse2(a, n, c, t);
    const std::size_t m = n / 3;
    for (int part = 0; part < 3; ++part) inverse2(a + part * m, m, c, t);
    const u64 root = pow_mod(f.generator, (f.p - 1) / (3 * m), f.p);
    const u64 inverse_root = pow_mod(root, f.p - 2, f.p);  // W^-1
    Twist w1 = twist(f, inverse_root, 1), w2 = twist(f, inverse_root, 2);
    const V neg_inverse = broadcast(f.neg_inverse);
    const V cube = broadcast(t.cube_inverse), cube_s = broadcast(t.cube_inverse_s);
    for (std::size_t from = 0; from < m; from += kPassChunk) {
        const std::size_t to = std::min(m, from + kPassChunk);
        for (std::size_t j = from; j < to; j += 8) {
            const V c0 = reduce_2p(load(a + j), c.two_p);
            const V c1 = mul_montgomery(load(a + j + m), w1.lanes, c.p, neg_inverse);
            const V c2 = mul_montgomery(load(a + j + 2 * m), w2.lanes, c.p, neg_inverse);
            w1.advance(c.p, neg_inverse);
            w2.advance(c.p, neg_inverse);
            const V u = mul_shoup(add(sub(c1, c2), c.two_p), cube, cube_s, c.p);
            store(a + j, add(reduce_2p(add(c0, c1), c.two_p), c2));
            store(a + j + m, add(sub(reduce_2p(add(c0, u), c.two_p), c2), c.two_p));
            store(a + j + 2 * m, add(sub(reduce_2p(add(sub(c0, u), c.two_p), c.two_p), c1), c.two_p));
        }
        if (to < m) checkpoint(3 * (to - from));
    }
}

NUMELIO_AVX2 void load_limbs(int prime, const Limb* limbs, std::size_t count, std::size_t n, u32* out) {
    const V two_p = broadcast(kFields[prime].two_p);
    for (std::size_t from = 0; from < n; from += kPassChunk) {
        const std::size_t to = std::min(n, from + kPassChunk), limbs_to = std::min(count, to);
        std::size_t i = from;
        for (; i + 8 <= limbs_to; i += 8) store(out + i, reduce_2p(load(limbs + i), two_p));  // a limb < 3p
        for (; i < limbs_to; ++i) out[i] = kFields[prime].reduce_2p(limbs[i]);
        for (; i < to; ++i) out[i] = 0;
        if (to < n) checkpoint(to - from);
    }
}

NUMELIO_AVX2 void scale_avx2(int prime, u32* a, std::size_t n, u32 factor) {
    const Field& f = kFields[prime];
    const V p = broadcast(f.p), w = broadcast(factor), ws = broadcast(f.shoup(factor));
    for (std::size_t from = 0; from < n; from += kPassChunk) {
        const std::size_t to = std::min(n, from + kPassChunk);
        for (std::size_t i = from; i < to; i += 8) store(a + i, mul_shoup(load(a + i), w, ws, p));
        if (to < n) checkpoint(to - from);
    }
}

NUMELIO_AVX2 void pointwise_avx2(int prime, u32* a, const u32* b, std::size_t n) {
    const Field& f = kFields[prime];
    const V p = broadcast(f.p), neg_inverse = broadcast(f.neg_inverse);
    for (std::size_t from = 0; from < n; from += kPassChunk) {
        const std::size_t to = std::min(n, from + kPassChunk);
        for (std::size_t i = from; i < to; i += 8)
            store(a + i, mul_montgomery(load(a + i), load(b + i), p, neg_inverse));
        if (to < n) checkpoint(to - from);
    }
}

NUMELIO_AVX2 void square_avx2(int prime, u32* a, std::size_t n, u32 factor) {
    const Field& f = kFields[prime];
    const V p = broadcast(f.p), neg_inverse = broadcast(f.neg_inverse);
    const V w = broadcast(factor), ws = broadcast(f.shoup(factor));
    for (std::size_t from = 0; from < n; from += kPassChunk) {
        const std::size_t to = std::min(n, from + kPassChunk);
        for (std::size_t i = from; i < to; i += 8) {
            const V x = load(a + i);
            store(a + i, mul_montgomery(x, mul_shoup(x, w, ws, p), p, neg_inverse));
        }
        if (to < n) checkpoint(to - from);
    }
}

#endif  // NUMELIO_NTT_AVX2

// n^-1 * 2^32 mod p: after a Montgomery pointwise product (which divides by 2^32)
// and the inverse transform (which multiplies by n), the plain coefficient.
u32 length_factor(int prime, std::size_t n) {
    const u64 p = kFields[prime].p;
    return u32(pow_mod(n % p, p - 2, p) * ((u64(1) << 32) % p) % p);
}

#if NUMELIO_NTT_AVX2
// x mod p for x < 4p (reduce_2p with p in place of 2p subtracts p once).
NUMELIO_AVX2 inline V full(V x, V p, V two_p) { return reduce_2p(reduce_2p(x, two_p), p); }

NUMELIO_AVX2 void garner_avx2(u32* r1, u32* r2, u32* r3, std::size_t n) {
    const V p1 = broadcast(kP1), two_p1 = broadcast(2 * kP1);
    const V p2 = broadcast(kP2), two_p2 = broadcast(2 * kP2);
    const V p3 = broadcast(kP3), two_p3 = broadcast(2 * kP3);
    const V i12 = broadcast(kInverseP1ModP2), i12s = broadcast(kFields[1].shoup(kInverseP1ModP2));
    const V i13 = broadcast(kInverseP1ModP3), i13s = broadcast(kFields[2].shoup(kInverseP1ModP3));
    const V i23 = broadcast(kInverseP2ModP3), i23s = broadcast(kFields[2].shoup(kInverseP2ModP3));
    for (std::size_t from = 0; from < n; from += kPassChunk) {
        const std::size_t to = std::min(n, from + kPassChunk);
        for (std::size_t k = from; k < to; k += 8) {
            const V x1 = full(load(r1 + k), p1, two_p1);  // reduce_2p(x, p) subtracts p once
            const V x2 = full(load(r2 + k), p2, two_p2);
            const V x3 = full(load(r3 + k), p3, two_p3);
            const V t2 = reduce_2p(mul_shoup(add(sub(x2, x1), p2), i12, i12s, p2), p2);  // x1 < p2
            const V x1_mod_p3 = reduce_2p(x1, p3);                                        // x1 < 2 p3
            const V u = mul_shoup(add(sub(x3, x1_mod_p3), p3), i13, i13s, p3);            // [0, 2 p3)
            const V t2_mod_p3 = reduce_2p(reduce_2p(t2, two_p3), p3);                     // t2 < 3 p3
            const V t3 = reduce_2p(mul_shoup(add(sub(u, t2_mod_p3), p3), i23, i23s, p3), p3);
            store(r1 + k, x1);
            store(r2 + k, t2);
            store(r3 + k, t3);
        }
        if (to < n) checkpoint(to - from);
    }
}
#endif

void garner(u32* r1, u32* r2, u32* r3, std::size_t n) {
#if NUMELIO_NTT_AVX2
    garner_avx2(r1, r2, r3, n);
#else
    (void)r1, (void)r2, (void)r3, (void)n;
    assert(false);
#endif
}

}  // namespace

bool available() {
#if NUMELIO_NTT_AVX2
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return supported;
#else
    return false;
#endif
}

std::size_t held_bytes() {
    std::size_t bytes = 0;
    for (const Twiddles& t : twiddle_tables) {
        for (const auto* v : {&t.w, &t.ws, &t.iw, &t.iws}) bytes += v->capacity() * sizeof(u32);
    }
    return bytes;
}

void release_tables() {
    for (Twiddles& t : twiddle_tables) t = Twiddles{};
}

void prepare(std::size_t n) {
    for (int prime = 0; prime < 3; ++prime) {
        if (has_radix3(n)) {
            twiddles(prime).reserve_radix3(kFields[prime], n / 3);
            twiddles(prime).reserve_radix2(kFields[prime], n / 3);
        } else {
            twiddles(prime).reserve_radix2(kFields[prime], n);
        }
    }
}

// The vector kernels need lengths that are multiples of 8 with power-of-two
// parts of at least 16: every length of 48 or more from good_length.
#if NUMELIO_NTT_AVX2
void transform(int prime, const Limb* limbs, std::size_t count, std::size_t n, u32* out) {
    assert(available() && n >= 48 && n <= kMaxLength);
    load_limbs(prime, limbs, count, n, out);
    forward_avx2(prime, out, n);
}
void scale(int prime, u32* a, std::size_t n) { scale_avx2(prime, a, n, length_factor(prime, n)); }
void pointwise(int prime, u32* a, const u32* b, std::size_t n) { pointwise_avx2(prime, a, b, n); }
void square(int prime, u32* a, std::size_t n) { square_avx2(prime, a, n, length_factor(prime, n)); }
void inverse(int prime, u32* a, std::size_t n) { inverse_avx2(prime, a, n); }
#else
void transform(int, const Limb*, std::size_t, std::size_t, u32*) { assert(false); }
void scale(int, u32*, std::size_t) { assert(false); }
void pointwise(int, u32*, const u32*, std::size_t) { assert(false); }
void square(int, u32*, std::size_t) { assert(false); }
void inverse(int, u32*, std::size_t) { assert(false); }
#endif

void to_limbs(u32* r1, u32* r2, u32* r3, std::size_t n, std::size_t coefficients, bool wrap,
              Limb* out, std::size_t out_len) {
    // Garner: x = x1 + p1 (t2 + p2 t3) with t2 = (x2 - x1) / p1 mod p2 and
    // t3 = ((x3 - x1) / p1 - t2) / p2 mod p3; x < p1 p2 p3 < 2^88. The residues
    // become x1, t2, t3 in place (eight at a time), then each coefficient's digits
    // are formed with 64-bit products: y = t2 + p2 t3 < 2^59 = y1 10^9 + y0, and
    // x = (x1 + p1 y0) + p1 y1 10^9.
    garner(r1, r2, r3, n);
    auto coefficient = [&](std::size_t k) {
        const u64 y = r2[k] + u64(kP2) * r3[k];
        const u64 y1 = y / kLimbBase64, y0 = y - y1 * kLimbBase64;
        const u64 a = r1[k] + u64(kP1) * y0;  // < 2^60
        const u64 a1 = a / kLimbBase64;
        const u64 c = u64(kP1) * y1;  // < 2^58
        const u64 c1 = c / kLimbBase64;
        return ntt_detail::Digits{a - a1 * kLimbBase64, a1 + (c - c1 * kLimbBase64), c1};
    };
    ntt_detail::assemble_limbs(coefficient, n, coefficients, wrap, out, out_len);
}

}  // namespace numelio::engine::ntt32
