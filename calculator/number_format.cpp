#include "calculator/number_format.hpp"

#include <algorithm>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#define NUMELIO_DIGIT_SHUFFLE 1
#include <immintrin.h>
#endif

#include "engine/cancellation.hpp"

namespace numelio::calculator {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Long passes stop every this many characters at a cancellation point (a few
// milliseconds of work), so that a calculator step of numbers of 10^8 digits
// can be cancelled while it formats; outside a step a checkpoint costs a load
// and a branch.
constexpr std::size_t CancelStride = std::size_t(1) << 22;

// The position of the last `c` in `text`, or npos. The pieces of CancelStride
// bytes are taken from the end, each searched with memchr (many bytes at a
// time, where a backward search goes byte by byte; a number's text holds its
// decimal symbol once at most), with a cancellation point between pieces.
std::size_t lastOf(std::string_view text, char c) {
    const char* const begin = text.data();
    std::size_t pieceEnd = text.size();
    while (pieceEnd > 0) {
        const std::size_t pieceStart = pieceEnd > CancelStride ? pieceEnd - CancelStride : 0;
        const char* p = begin + pieceStart;
        const char* const end = begin + pieceEnd;
        const char* last = nullptr;
        while (p < end) {
            const void* hit = std::memchr(p, c, std::size_t(end - p));
            if (hit == nullptr) break;
            last = static_cast<const char*>(hit);
            p = last + 1;
        }
        if (last != nullptr) return std::size_t(last - begin);
        pieceEnd = pieceStart;
        if (pieceEnd > 0) engine::checkpoint();
    }
    return std::string_view::npos;
}

// Copies every digit of [begin, end) to `out`, in order, and returns how
// many. Writes go no further than out + (end - begin). A display text has a
// group symbol every three digits, so the digits are gathered sixteen bytes at
// a time where the processor can shuffle bytes, and byte by byte, without a
// branch, elsewhere.
std::size_t gatherDigitsPlain(const char* p, const char* end, char* out) {
    char* o = out;
    for (; p < end; ++p) {
        const char c = *p;
        *o = c;
        o += static_cast<unsigned char>(c - '0') < 10 ? 1 : 0;
    }
    return std::size_t(o - out);
}

#ifdef NUMELIO_DIGIT_SHUFFLE
// For each 8-bit mask of digit bytes: the indices of those bytes, packed to
// the front (0x80 clears the rest), and how many there are.
struct ShuffleTable {
    unsigned char index[256][8];
    unsigned char count[256];
};

constexpr ShuffleTable makeShuffleTable() {
    ShuffleTable t{};
    for (int mask = 0; mask < 256; ++mask) {
        int k = 0;
        for (int b = 0; b < 8; ++b)
            if ((mask >> b) & 1) t.index[mask][k++] = static_cast<unsigned char>(b);
        t.count[mask] = static_cast<unsigned char>(k);
        for (; k < 8; ++k) t.index[mask][k] = 0x80;
    }
    return t;
}

constexpr ShuffleTable Shuffles = makeShuffleTable();

__attribute__((target("ssse3"))) std::size_t gatherDigitsShuffled(const char* p, const char* end, char* out) {
    char* o = out;
    const __m128i belowZero = _mm_set1_epi8('0' - 1), aboveNine = _mm_set1_epi8('9' + 1);
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Signed compares: bytes from 0x80 up are negative, never digits.
        const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, belowZero), _mm_cmpgt_epi8(aboveNine, v));
        const unsigned mask = unsigned(_mm_movemask_epi8(digit));
        if (mask == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
            o += 16;
        } else {
            const unsigned low = mask & 0xFF, high = mask >> 8;
            const __m128i lowIndex = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Shuffles.index[low]));
            const __m128i highIndex = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Shuffles.index[high]));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(v, lowIndex));
            o += Shuffles.count[low];
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(_mm_srli_si128(v, 8), highIndex));
            o += Shuffles.count[high];
        }
        p += 16;
    }
    return std::size_t(o - out) + gatherDigitsPlain(p, end, o);
}

// Asked once; the CPU model is read first, as a static initialiser may run
// before the compiler's own start-up code has read it.
const bool CanShuffle = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
}();
#endif

std::size_t gatherDigitsPiece(const char* p, const char* end, char* out) {
#ifdef NUMELIO_DIGIT_SHUFFLE
    if (CanShuffle) return gatherDigitsShuffled(p, end, out);
#endif
    return gatherDigitsPlain(p, end, out);
}

// gatherDigitsPiece over pieces of CancelStride characters, with a
// cancellation point between pieces.
std::size_t gatherDigits(const char* p, const char* end, char* out) {
    std::size_t taken = 0;
    while (std::size_t(end - p) > CancelStride) {
        taken += gatherDigitsPiece(p, p + CancelStride, out + taken);
        p += CancelStride;
        engine::checkpoint();
    }
    return taken + gatherDigitsPiece(p, end, out + taken);
}

// Copies the digits of [begin, end) to `out` and returns how many. With
// `skipLeadingZeros`, zeros before the first other digit are dropped. At
// most `limit` digits are taken. Writes go no further than out + (end - begin).
std::size_t copyDigits(const char* begin, const char* end, char* out, bool skipLeadingZeros, std::size_t limit) {
    const char* p = begin;
    if (skipLeadingZeros)
        while (p < end && !(isDigit(*p) && *p != '0')) ++p;
    if (std::size_t(end - p) <= limit) return gatherDigits(p, end, out);
    // More characters than digits wanted (a fraction beyond CasasD): digit
    // by digit up to the limit.
    std::size_t taken = 0;
    for (; p < end && taken < limit; ++p)
        if (isDigit(*p)) out[taken++] = *p;
    return taken;
}

}  // namespace

std::size_t formatNumeroInto(std::string_view text, const NumberFormat& format, char* out, bool& negative) {
    // Only the last decimal symbol separates; every other one is dropped.
    const std::size_t separator = lastOf(text, format.simboloD);
    const std::size_t integerEnd = separator == std::string_view::npos ? text.size() : separator;

    // A minus counts only as the text's first character.
    negative = false;
    std::size_t start = 0;
    if (!text.empty() && text[0] == '-' && separator != 0) {
        negative = true;
        start = 1;
    }

    std::size_t size = copyDigits(text.data() + start, text.data() + integerEnd, out, true, std::string_view::npos);
    const bool integerZero = size == 0;
    if (integerZero) out[size++] = '0';
    out[size++] = ',';

    // Fraction digits, cut (never rounded) to CasasD, then trailing zeros dropped.
    const std::size_t fractionStart = size;
    if (separator != std::string_view::npos)
        size += copyDigits(text.data() + separator + 1, text.data() + text.size(), out + size, false, format.casasD);
    while (size > fractionStart && out[size - 1] == '0') --size;
    const bool fractionZero = size == fractionStart;
    if (fractionZero) out[size++] = '0';
    if (integerZero && fractionZero) negative = false;  // there is no negative zero
    return size;
}

bool formatNumero(std::string_view text, const NumberFormat& format, std::string& out) {
    const std::size_t old = out.size();
    out.resize(old + formatNumeroCapacity(text));
    bool negative = false;
    out.resize(old + formatNumeroInto(text, format, out.data() + old, negative));
    return negative;
}

std::size_t formatExibicaoCapacity(std::string_view value, const NumberFormat& format) {
    return value.size() + value.size() / 2 + 2 + format.casasD;
}

std::size_t formatExibicaoInto(std::string_view value, const NumberFormat& format, char* out, DigitCounts* counts) {
    const std::size_t comma = lastOf(value, ',');
    std::string_view integer = comma == std::string_view::npos ? value : value.substr(0, comma);
    const std::string_view fraction = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);

    const bool negative = !integer.empty() && integer[0] == '-';
    if (negative) integer.remove_prefix(1);

    // The counters describe the value, not its display: no grouping, no fill.
    if (counts != nullptr) {
        counts->integer = integer == "0" ? 0 : integer.size();
        counts->decimal = fraction == "0" ? 0 : fraction.size();
    }

    const bool hideInteger = format.zero == 0 && integer == "0";
    const bool fill = format.ocultarD == 0 && comma != std::string_view::npos && fraction.size() < format.casasD;

    char* o = out;
    auto put = [&o](std::string_view part) {
        std::memcpy(o, part.data(), part.size());
        o += part.size();
    };
    if (negative) *o++ = '-';
    if (!hideInteger) {
        // Groups are counted from the right and a group never stands alone at
        // the left: style 1 groups of three, style 2 groups of two, style 3 a
        // group of three and then groups of two.
        const std::size_t n = integer.size();
        const std::uint8_t style = format.agrupamento;
        if (n == 0 || style < 1 || style > 3 || (style == 3 && n <= 3)) {
            put(integer);
        } else {
            std::size_t first;
            if (style == 1)
                first = (n - 1) % 3 + 1;
            else if (style == 2)
                first = (n - 1) % 2 + 1;
            else
                first = (n - 3 - 1) % 2 + 1;
            put(integer.substr(0, first));
            const char* digits = integer.data();
            std::size_t pos = first;
            if (style == 1) {
                // The usual style in one tight loop.
                while (pos < n) {
                    const std::size_t pieceEnd = std::min(n, pos + CancelStride);
                    for (; pos < pieceEnd; pos += 3) {
                        *o++ = format.simboloA;
                        o[0] = digits[pos];
                        o[1] = digits[pos + 1];
                        o[2] = digits[pos + 2];
                        o += 3;
                    }
                    if (pos < n) engine::checkpoint();
                }
            }
            std::size_t groups = 0;
            while (pos < n) {
                const std::size_t step = style == 1 || (style == 3 && n - pos == 3) ? 3 : 2;
                *o++ = format.simboloA;
                put(integer.substr(pos, step));
                pos += step;
                if (++groups % (CancelStride / 2) == 0) engine::checkpoint();
            }
        }
    }
    if (comma != std::string_view::npos) {
        *o++ = format.simboloD;
        put(fraction);
        // The fill only ever lengthens the fraction: a longer one stays as it is.
        if (fill) {
            std::memset(o, '0', format.casasD - fraction.size());
            o += format.casasD - fraction.size();
        }
    }
    return std::size_t(o - out);
}

void formatExibicao(std::string_view value, const NumberFormat& format, std::string& out, DigitCounts* counts) {
    const std::size_t old = out.size();
    out.resize(old + formatExibicaoCapacity(value, format));
    out.resize(old + formatExibicaoInto(value, format, out.data() + old, counts));
}

}  // namespace numelio::calculator
