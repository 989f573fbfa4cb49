#include "calculator/format.hpp"

#include <algorithm>
#include <QByteArray>
#include <string>

#include "calculator/number_format.hpp"
#include "engine/cancellation.hpp"

namespace numelio::calculator {

namespace {

// Marks that stand for the symbols while the byte formatter works on a text
// whose symbols have no Windows-1252 byte; they are put back afterwards.
constexpr char DecimalMark = '\x01';
constexpr char GroupMark = '\x02';

// A pass over a long text is cut into pieces of this many characters (a few
// milliseconds each), with a cancellation point after each.
constexpr qsizetype CancelStride = qsizetype(1) << 22;

// The symbol's byte, or `mark` when it has none (the NUL character included,
// which the byte formatter cannot tell from a mark).
char symbolByte(QChar c, char mark) {
    const int b = platform::encode1252Char(c.unicode());
    return b > 0 ? char(b) : mark;
}

NumberFormat formatOf(const settings::TConfiguracao& config) {
    NumberFormat f;
    f.agrupamento = config.Agrupamento;
    f.zero = config.Zero;
    f.ocultarD = config.OcultarD;
    f.casasD = config.CasasD;
    f.simboloD = symbolByte(config.SimboloD, DecimalMark);
    f.simboloA = symbolByte(config.SimboloA, GroupMark);
    return f;
}

// FormatNumero of any UTF-16 text: only digits, "-" and the decimal symbol
// matter; every other character becomes a blank, the decimal symbol a ",".
platform::CompactText numberFromText(QStringView text, const settings::TConfiguracao& config, QString& sinalNumero) {
    NumberFormat format = formatOf(config);
    format.simboloD = ',';
    std::string bytes(std::size_t(text.size()), ' ');
    for (qsizetype piece = 0; piece < text.size(); piece += CancelStride) {
        const qsizetype end = std::min(text.size(), piece + CancelStride);
        for (qsizetype i = piece; i < end; ++i) {
            const QChar c = text[i];
            if (c == config.SimboloD)
                bytes[std::size_t(i)] = ',';
            else if ((c >= u'0' && c <= u'9') || c == u'-')
                bytes[std::size_t(i)] = char(c.unicode());
        }
        engine::checkpoint();
    }
    QByteArray magnitude(qsizetype(formatNumeroCapacity(bytes)), Qt::Uninitialized);
    bool negative = false;
    magnitude.truncate(qsizetype(formatNumeroInto(bytes, format, magnitude.data(), negative)));
    sinalNumero = negative ? QStringLiteral("-") : QString();
    return platform::CompactText::fromWindows1252(std::move(magnitude));
}

}  // namespace

platform::CompactText FormatNumero(const platform::CompactText& text, const settings::TConfiguracao& config,
                                   QString& sinalNumero) {
    const NumberFormat format = formatOf(config);
    if (!text.isNarrow() || format.simboloD == DecimalMark) return numberFromText(text.toString(), config, sinalNumero);
    // One byte per character: the bytes are read where they are. Only digits,
    // a leading "-" and the decimal symbol's byte count there, as above.
    const std::string_view bytes = text.view();
    QByteArray magnitude(qsizetype(formatNumeroCapacity(bytes)), Qt::Uninitialized);
    bool negative = false;
    magnitude.truncate(qsizetype(formatNumeroInto(bytes, format, magnitude.data(), negative)));
    sinalNumero = negative ? QStringLiteral("-") : QString();
    return platform::CompactText::fromWindows1252(std::move(magnitude));
}

QString FormatNumero(QStringView text, const settings::TConfiguracao& config, QString& sinalNumero) {
    return FormatNumero(platform::CompactText(text), config, sinalNumero).toString();
}

QString FormatNumero(const QString& text, const settings::TConfiguracao& config, QString& sinalNumero) {
    return FormatNumero(platform::CompactText(text), config, sinalNumero).toString();
}

namespace {

// The display text of `magnitude` with a minus in front when `negative`
// (formatExibicao puts the minus of a signed value first in the same way),
// written once into the bytes of the result.
platform::CompactText displayBytes(bool negative, std::string_view magnitude, const settings::TConfiguracao& config,
                                  DigitCounters& counters) {
    const NumberFormat format = formatOf(config);
    QByteArray output(qsizetype(formatExibicaoCapacity(magnitude, format) + 1), Qt::Uninitialized);
    char* destination = output.data();
    if (negative) *destination++ = '-';
    DigitCounts counts;
    destination += formatExibicaoInto(magnitude, format, destination, &counts);
    output.truncate(qsizetype(destination - output.constData()));
    counters.integer = qsizetype(counts.integer);
    counters.decimal = qsizetype(counts.decimal);
    if (format.simboloD != DecimalMark && format.simboloA != GroupMark)
        return platform::CompactText::fromWindows1252(std::move(output));
    QString text = platform::decode1252(output);
    if (format.simboloD == DecimalMark) text.replace(QChar(DecimalMark), config.SimboloD);
    if (format.simboloA == GroupMark) text.replace(QChar(GroupMark), config.SimboloA);
    return platform::CompactText(text);
}

}  // namespace

platform::CompactText FormatExibicao(std::string_view value, const settings::TConfiguracao& config,
                                     DigitCounters& counters) {
    const bool negative = !value.empty() && value.front() == '-';
    if (negative) value.remove_prefix(1);
    return displayBytes(negative, value, config, counters);
}

platform::CompactText FormatExibicao(QStringView sign, std::string_view magnitude,
                                     const settings::TConfiguracao& config, DigitCounters& counters) {
    return displayBytes(sign == u"-", magnitude, config, counters);
}

QString FormatExibicao(QStringView value, const settings::TConfiguracao& config, DigitCounters& counters) {
    // The value is engine text (ASCII); anything else becomes a blank.
    std::string bytes(std::size_t(value.size()), ' ');
    const char16_t* source = value.utf16();
    char* destination = bytes.data();
    for (qsizetype piece = 0; piece < value.size(); piece += CancelStride) {
        const qsizetype end = std::min(value.size(), piece + CancelStride);
        for (qsizetype i = piece; i < end; ++i) {
            const char16_t c = source[i];
            destination[i] = c > 0 && c < 0x80 ? char(c) : ' ';
        }
        engine::checkpoint();
    }
    return FormatExibicao(std::string_view(bytes), config, counters).toString();
}

}  // namespace numelio::calculator
