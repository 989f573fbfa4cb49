#include "calculator/format.hpp"

#include <array>

namespace numelio::calculator {

namespace {

bool ehDigito(QChar c) { return c >= u'0' && c <= u'9'; }

// Ready-made runs of zeros, 2^15 down to 1 characters. Any fill up to 65535
// places is at most sixteen appends of these blocks, largest first.
const std::array<QString, 16>& blocosDeZeros() {
    static const std::array<QString, 16> blocos = [] {
        std::array<QString, 16> b;
        for (int i = 0; i < 16; ++i) b[i] = QString(qsizetype(1) << (15 - i), u'0');
        return b;
    }();
    return blocos;
}

// Appends `quantidade` zeros to `saida` by blocks of decreasing size.
void preencherComZeros(QString& saida, qsizetype quantidade) {
    const auto& blocos = blocosDeZeros();
    while (quantidade > 0) {
        for (const QString& bloco : blocos) {
            if (bloco.size() <= quantidade) {
                saida.append(bloco);
                quantidade -= bloco.size();
                break;
            }
        }
    }
}

// Whether a grouping symbol goes in front of the digit at index `i` of an
// integer part of `n` digits. Groups are counted from the right and a group
// never stands alone at the left: style 1 groups of three, style 2 groups of
// two, style 3 a group of three and then groups of two.
bool separaAntes(qsizetype i, qsizetype n, quint8 agrupamento) {
    if (i < 1) return false;
    const qsizetype aDireita = n - i;
    switch (agrupamento) {
    case 1: return aDireita % 3 == 0;
    case 2: return aDireita % 2 == 0;
    case 3: return aDireita >= 3 && (aDireita - 3) % 2 == 0;
    default: return false;
    }
}

}  // namespace

QString FormatNumero(QStringView texto, const settings::TConfiguracao& config, QString& sinalNumero) {
    sinalNumero.clear();

    // Only the last decimal symbol separates; every other one is dropped.
    qsizetype separador = -1;
    for (qsizetype i = texto.size() - 1; i >= 0; --i) {
        if (texto[i] == config.SimboloD) {
            separador = i;
            break;
        }
    }
    const qsizetype fimInteiro = separador < 0 ? texto.size() : separador;

    // A minus counts only as the text's first character.
    qsizetype i = 0;
    if (!texto.isEmpty() && texto[0] == u'-' && separador != 0) {
        sinalNumero = QStringLiteral("-");
        i = 1;
    }

    QString resultado;
    resultado.reserve(fimInteiro + 2 + qMin<qsizetype>(texto.size() - fimInteiro, config.CasasD));

    // Integer digits, leading zeros skipped.
    for (; i < fimInteiro; ++i) {
        const QChar c = texto[i];
        if (ehDigito(c) && !(c == u'0' && resultado.isEmpty())) resultado.append(c);
    }
    const bool inteiroZero = resultado.isEmpty();
    if (inteiroZero) resultado.append(u'0');
    resultado.append(u',');

    // Fraction digits, cut (never rounded) to CasasD, then trailing zeros dropped.
    const qsizetype inicioFracao = resultado.size();
    qsizetype ultimoNaoZero = inicioFracao - 1;
    qsizetype casas = 0;
    for (qsizetype j = fimInteiro + 1; j < texto.size() && casas < config.CasasD; ++j) {
        const QChar c = texto[j];
        if (!ehDigito(c)) continue;
        resultado.append(c);
        ++casas;
        if (c != u'0') ultimoNaoZero = resultado.size() - 1;
    }
    resultado.truncate(ultimoNaoZero + 1);
    const bool fracaoZero = resultado.size() == inicioFracao;
    if (fracaoZero) resultado.append(u'0');

    if (inteiroZero && fracaoZero) sinalNumero.clear();  // there is no negative zero
    return resultado;
}

QString FormatExibicao(QStringView valor, const settings::TConfiguracao& config,
                       ContadoresDigitos& contadores) {
    const qsizetype virgula = valor.lastIndexOf(u',');
    QStringView inteiro = virgula < 0 ? valor : valor.first(virgula);
    const QStringView fracao = virgula < 0 ? QStringView() : valor.sliced(virgula + 1);

    const bool negativo = inteiro.startsWith(u'-');
    if (negativo) inteiro = inteiro.sliced(1);

    // The counters describe the value, not its display: no grouping, no fill.
    contadores.inteiro = inteiro == u"0" ? 0 : inteiro.size();
    contadores.decimal = fracao == u"0" ? 0 : fracao.size();

    const bool ocultarInteiro = config.Zero == 0 && inteiro == u"0";
    const bool preencher = config.OcultarD == 0 && virgula >= 0 && fracao.size() < config.CasasD;
    const qsizetype tamanhoFracao = virgula < 0 ? 0 : 1 + qMax<qsizetype>(fracao.size(), preencher ? config.CasasD : 0);

    QString saida;
    saida.reserve(1 + inteiro.size() + inteiro.size() / 2 + tamanhoFracao);
    if (negativo) saida.append(u'-');
    if (!ocultarInteiro) {
        const qsizetype n = inteiro.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (separaAntes(i, n, config.Agrupamento)) saida.append(config.SimboloA);
            saida.append(inteiro[i]);
        }
    }
    if (virgula >= 0) {
        saida.append(config.SimboloD);
        saida.append(fracao);
        // The fill only ever lengthens the fraction: a longer one stays as it is.
        if (preencher) preencherComZeros(saida, config.CasasD - fracao.size());
    }
    return saida;
}

}  // namespace numelio::calculator
