#include "calculator/history.hpp"

#include "calculator/history_core.hpp"

namespace numelio::calculator {

namespace {

// "V¯": the letter V and the macron, one byte each in Windows-1252.
const QString LinhaRaiz = QStringLiteral("V\u00AF");

QString linhaOperador(const QString& operacao, const QString& remainCaption) {
    if (operacao == u"*") return QStringLiteral("\u00D7");  // ×
    if (operacao == u"/") return QStringLiteral("\u00F7");  // ÷
    if (operacao == u"|") return remainCaption;
    return operacao;  // "+", "-" and the backslash stand for themselves
}

}  // namespace

QString LinhaSeparadora() { return QString::fromLatin1(SeparatorLine.data(), qsizetype(SeparatorLine.size())); }

platform::CompactLines LinhasDaEntrada(const EntradaHistorico& entrada, const settings::TConfiguracao& config,
                            const localisation::TextosPrincipal& textos, const QString& remainCaption) {
    // The separator stands between entries: in front of each when new entries go
    // to the end, behind each when they go to the top.
    const bool noFim = config.IncCalcAnt == 1;
    const bool separador = config.ForSeparador != 0;

    platform::CompactLines linhas;
    linhas.reserve(9);
    if (separador && noFim) linhas.append(LinhaSeparadora());
    if (config.ForNumero != 0) linhas.append(textos.TxtNumero + QString::number(entrada.numero));
    if (config.ForData != 0)
        linhas.append(textos.TxtData + entrada.data.toString(QStringLiteral("yyyy/MM/dd - hh:mm:ss")));
    if (entrada.operacao.isEmpty()) {
        linhas.append(LinhaRaiz);
        linhas.append(entrada.operandoA);
    } else {
        linhas.append(entrada.operandoA);
        linhas.append(linhaOperador(entrada.operacao, remainCaption));
        linhas.append(entrada.operandoB);
    }
    linhas.append(QStringLiteral("="));
    linhas.append(entrada.resultado);
    if (separador && !noFim) linhas.append(LinhaSeparadora());
    return linhas;
}

void History::adicionar(const platform::CompactLines& linhasEntrada, quint8 incCalcAnt) {
    if (incCalcAnt == 1) {
        linhas_.append(linhasEntrada);
        return;
    }
    // Prepending line by line, last first, keeps the entry's order at the top;
    // QList keeps spare room at its front, so this does not move the old history.
    for (qsizetype i = linhasEntrada.size() - 1; i >= 0; --i) linhas_.prepend(linhasEntrada[i]);
}

qint32 History::proximoNumero() {
    qtd_ = nextHistoryNumber(qtd_);
    return qtd_;
}

void History::limpar() {
    linhas_.clear();
    qtd_ = 0;
}

void History::definir(const platform::CompactLines& linhas, qint32 qtd) {
    linhas_ = linhas;
    qtd_ = qtd;
}

}  // namespace numelio::calculator
