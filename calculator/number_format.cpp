#include "calculator/number_format.hpp"

#include <algorithm>
#include <cstring>

namespace numelio::calculator {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Copies the digits of [begin, end) to `out`, run by run, and returns how
// many. With `skipLeadingZeros`, zeros before the first other digit are
// dropped. At most `limit` digits are taken.
std::size_t copyDigits(const char* begin, const char* end, char* out, bool skipLeadingZeros, std::size_t limit) {
    std::size_t taken = 0;
    const char* p = begin;
    while (p < end && taken < limit) {
        if (!isDigit(*p)) {
            ++p;
            continue;
        }
        if (skipLeadingZeros) {
            if (*p == '0') {
                ++p;
                continue;
            }
            skipLeadingZeros = false;
        }
        const char* run = p;
        const char* runEnd = p + std::min<std::size_t>(std::size_t(end - p), limit - taken);
        while (p < runEnd && isDigit(*p)) ++p;
        std::memcpy(out + taken, run, std::size_t(p - run));
        taken += std::size_t(p - run);
    }
    return taken;
}

}  // namespace

std::size_t formatNumeroInto(std::string_view text, const NumberFormat& format, char* out, bool& negative) {
    // Only the last decimal symbol separates; every other one is dropped.
    const std::size_t separator = text.rfind(format.simboloD);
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
    const std::size_t comma = value.rfind(',');
    std::string_view integer = comma == std::string_view::npos ? value : value.substr(0, comma);
    const std::string_view fraction = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);

    const bool negative = !integer.empty() && integer[0] == '-';
    if (negative) integer.remove_prefix(1);

    // The counters describe the value, not its display: no grouping, no fill.
    if (counts != nullptr) {
        counts->inteiro = integer == "0" ? 0 : integer.size();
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
                for (; pos < n; pos += 3) {
                    *o++ = format.simboloA;
                    o[0] = digits[pos];
                    o[1] = digits[pos + 1];
                    o[2] = digits[pos + 2];
                    o += 3;
                }
            }
            while (pos < n) {
                const std::size_t step = style == 1 || (style == 3 && n - pos == 3) ? 3 : 2;
                *o++ = format.simboloA;
                put(integer.substr(pos, step));
                pos += step;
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
