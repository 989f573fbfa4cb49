#include "settings/format_preview.hpp"

#include <algorithm>
#include <cmath>

namespace numelio::settings {

namespace {

// Whether style `agrupamento` puts the symbol before a digit that has
// `remaining` digits from itself to the right end.
bool symbolBefore(qsizetype remaining, quint8 agrupamento) {
    switch (agrupamento) {
        case 1:
            return remaining % 3 == 0;
        case 2:
            return remaining % 2 == 0;
        case 3:
            return remaining == 3 || (remaining > 3 && (remaining - 3) % 2 == 0);
        default:
            return false;
    }
}

// Adds one to a run of decimal digits in place; true when it carries out of
// the leftmost digit (the run was all nines and is now all zeros).
bool addOne(QString& digits) {
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return false;
        }
        digits[i] = u'0';
    }
    return true;
}

bool allZeros(const QString& digits) {
    return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == u'0'; });
}

// The magnitude written with 15 significant digits: general format, or for
// magnitudes that general format writes with an exponent, the same digits
// written out in full (trailing fraction zeros removed either way).
QString fifteenDigits(double magnitude) {
    const QString general = QString::number(magnitude, 'g', 15);
    if (!general.contains(u'e')) return general;
    const int exponent = int(std::floor(std::log10(magnitude)));
    QString text = QString::number(magnitude, 'f', std::clamp(14 - exponent, 0, 350));
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    return text;
}

}  // namespace

QString groupDigits(const QString& digits, const QString& symbol, quint8 agrupamento) {
    if (symbol.isEmpty() || agrupamento < 1 || agrupamento > 3) return digits;
    const qsizetype n = digits.size();
    QString r;
    r.reserve(n + (n / 2 + 1) * symbol.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && symbolBefore(n - i, agrupamento)) r += symbol;
        r += digits[i];
    }
    return r;
}

QString FormatNum(const QString& simboloA, const QString& simboloD, double value, quint8 agrupamento, int casasD,
                  int zero, bool ocultarD) {
    if (!std::isfinite(value)) return {};

    // Digits: integer part and fraction of the 15-digit text of the magnitude.
    const QString text = fifteenDigits(std::fabs(value));
    const qsizetype point = text.indexOf(u'.');
    QString integerPart = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);

    // Decimal places: cut with the preview's rounding of the last kept digit,
    // or pad with one run of zeros.
    const qsizetype places = std::max(casasD, 0);
    if (fraction.size() > places) {
        const bool roundUp = fraction[places] > u'5';
        fraction.truncate(places);
        if (roundUp && addOne(fraction) && addOne(integerPart)) integerPart.prepend(u'1');
    } else if (fraction.size() < places && !ocultarD) {
        fraction.append(QString(places - fraction.size(), u'0'));
    }

    // A zero never carries a sign.
    const bool negative = value < 0 && !(allZeros(integerPart) && allZeros(fraction));
    if (zero == 0 && integerPart == u"0") integerPart.clear();

    QString r;
    if (negative) r += u'-';
    r += groupDigits(integerPart, simboloA, agrupamento);
    if (!fraction.isEmpty()) {
        r += simboloD;
        r += fraction;
    }
    return r;
}

}  // namespace numelio::settings
