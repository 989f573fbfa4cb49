#include "settings/format_preview.hpp"

#include <algorithm>
#include <cmath>

namespace numelio::settings {

namespace {

// Whether style `agrupamento` puts the symbol before a digit that has
// `restantes` digits from itself to the right end.
bool simboloAntes(qsizetype restantes, quint8 agrupamento) {
    switch (agrupamento) {
        case 1: return restantes % 3 == 0;
        case 2: return restantes % 2 == 0;
        case 3: return restantes == 3 || (restantes > 3 && (restantes - 3) % 2 == 0);
        default: return false;
    }
}

// Adds one to a run of decimal digits in place; true when it carries out of
// the leftmost digit (the run was all nines and is now all zeros).
bool somarUm(QString& digitos) {
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        if (digitos[i] != u'9') {
            digitos[i] = QChar(digitos[i].unicode() + 1);
            return false;
        }
        digitos[i] = u'0';
    }
    return true;
}

bool soZeros(const QString& digitos) {
    return std::all_of(digitos.begin(), digitos.end(), [](QChar c) { return c == u'0'; });
}

// The magnitude written with 15 significant digits: general format, or for
// magnitudes that general format writes with an exponent, the same digits
// written out in full (trailing fraction zeros removed either way).
QString quinzeDigitos(double magnitude) {
    const QString geral = QString::number(magnitude, 'g', 15);
    if (!geral.contains(u'e')) return geral;
    const int expoente = int(std::floor(std::log10(magnitude)));
    QString texto = QString::number(magnitude, 'f', std::clamp(14 - expoente, 0, 350));
    if (texto.contains(u'.')) {
        while (texto.endsWith(u'0')) texto.chop(1);
        if (texto.endsWith(u'.')) texto.chop(1);
    }
    return texto;
}

}  // namespace

QString AgruparDigitos(const QString& digitos, const QString& simbolo, quint8 agrupamento) {
    if (simbolo.isEmpty() || agrupamento < 1 || agrupamento > 3) return digitos;
    const qsizetype n = digitos.size();
    QString r;
    r.reserve(n + (n / 2 + 1) * simbolo.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && simboloAntes(n - i, agrupamento)) r += simbolo;
        r += digitos[i];
    }
    return r;
}

QString FormatNum(const QString& simboloA, const QString& simboloD, double valor, quint8 agrupamento, int casasD,
                  int zero, bool ocultarD) {
    if (!std::isfinite(valor)) return {};

    // Digits: integer part and fraction of the 15-digit text of the magnitude.
    const QString texto = quinzeDigitos(std::fabs(valor));
    const qsizetype ponto = texto.indexOf(u'.');
    QString inteiro = ponto < 0 ? texto : texto.left(ponto);
    QString fracao = ponto < 0 ? QString() : texto.mid(ponto + 1);

    // Decimal places: cut with the preview's rounding of the last kept digit,
    // or pad with one run of zeros.
    const qsizetype casas = std::max(casasD, 0);
    if (fracao.size() > casas) {
        const bool arredondar = fracao[casas] > u'5';
        fracao.truncate(casas);
        if (arredondar && somarUm(fracao) && somarUm(inteiro)) inteiro.prepend(u'1');
    } else if (fracao.size() < casas && !ocultarD) {
        fracao.append(QString(casas - fracao.size(), u'0'));
    }

    // A zero never carries a sign.
    const bool negativo = valor < 0 && !(soZeros(inteiro) && soZeros(fracao));
    if (zero == 0 && inteiro == u"0") inteiro.clear();

    QString r;
    if (negativo) r += u'-';
    r += AgruparDigitos(inteiro, simboloA, agrupamento);
    if (!fracao.isEmpty()) {
        r += simboloD;
        r += fracao;
    }
    return r;
}

}  // namespace numelio::settings
