#include "calculator/number_format.hpp"

#include <algorithm>

#include "engine/cancellation.hpp"

namespace numelio::calculator {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Long passes stop every this many characters at a cancellation point (a few
// milliseconds of work), so that a calculator step of numbers of 10^8 digits
// can be cancelled while it formats; outside a step a checkpoint costs a load
// and a branch.
constexpr std::size_t CancelStride = std::size_t(1) << 22;

// Appends the digits of [begin, end) to `out`, run by run, and returns how many.
// With `skipLeadingZeros`, zeros before the first other digit are dropped.
// At most `limit` digits are taken.
std::size_t appendDigits(const char* begin, const char* end, std::string& out, bool skipLeadingZeros,
                         std::size_t limit) {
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
        while (p < end && isDigit(*p) && std::size_t(p - run) < limit - taken && std::size_t(p - run) < CancelStride)
            ++p;
        out.append(run, std::size_t(p - run));
        taken += std::size_t(p - run);
        if (std::size_t(p - run) == CancelStride) engine::checkpoint();
    }
    return taken;
}

}  // namespace

bool formatNumero(std::string_view text, const NumberFormat& format, std::string& out) {
    // Only the last decimal symbol separates; every other one is dropped.
    const std::size_t separator = text.rfind(format.simboloD);
    const std::size_t integerEnd = separator == std::string_view::npos ? text.size() : separator;

    // A minus counts only as the text's first character.
    bool negative = false;
    std::size_t start = 0;
    if (!text.empty() && text[0] == '-' && separator != 0) {
        negative = true;
        start = 1;
    }

    const std::size_t fractionRoom =
        separator == std::string_view::npos ? 0 : std::min<std::size_t>(text.size() - separator - 1, format.casasD);
    out.reserve(out.size() + integerEnd - start + 3 + fractionRoom);

    const bool integerZero = appendDigits(text.data() + start, text.data() + integerEnd, out, true,
                                          std::string_view::npos) == 0;
    if (integerZero) out.push_back('0');
    out.push_back(',');

    // Fraction digits, cut (never rounded) to CasasD, then trailing zeros dropped.
    const std::size_t fractionStart = out.size();
    if (separator != std::string_view::npos)
        appendDigits(text.data() + separator + 1, text.data() + text.size(), out, false, format.casasD);
    std::size_t fractionEnd = out.size();
    while (fractionEnd > fractionStart && out[fractionEnd - 1] == '0') --fractionEnd;
    out.resize(fractionEnd);
    const bool fractionZero = fractionEnd == fractionStart;
    if (fractionZero) out.push_back('0');
    return negative && !(integerZero && fractionZero);  // there is no negative zero
}

std::size_t formatExibicaoCapacity(std::string_view value, const NumberFormat& format) {
    return value.size() + value.size() / 2 + 2 + format.casasD;
}

void formatExibicao(std::string_view value, const NumberFormat& format, std::string& out, DigitCounts* counts) {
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

    out.reserve(out.size() + formatExibicaoCapacity(value, format));
    if (negative) out.push_back('-');
    if (!hideInteger) {
        // Groups are counted from the right and a group never stands alone at
        // the left: style 1 groups of three, style 2 groups of two, style 3 a
        // group of three and then groups of two.
        const std::size_t n = integer.size();
        const std::uint8_t style = format.agrupamento;
        if (n == 0 || style < 1 || style > 3 || (style == 3 && n <= 3)) {
            out.append(integer);
        } else {
            std::size_t first;
            if (style == 1)
                first = (n - 1) % 3 + 1;
            else if (style == 2)
                first = (n - 1) % 2 + 1;
            else
                first = (n - 3 - 1) % 2 + 1;
            out.append(integer.substr(0, first));
            std::size_t groups = 0;
            for (std::size_t pos = first; pos < n;) {
                const std::size_t step = style == 1 || (style == 3 && n - pos == 3) ? 3 : 2;
                out.push_back(format.simboloA);
                out.append(integer.substr(pos, step));
                pos += step;
                if (++groups % (CancelStride / 2) == 0) engine::checkpoint();
            }
        }
    }
    if (comma != std::string_view::npos) {
        out.push_back(format.simboloD);
        out.append(fraction);
        // The fill only ever lengthens the fraction: a longer one stays as it is.
        if (fill) out.append(format.casasD - fraction.size(), '0');
    }
}

}  // namespace numelio::calculator
