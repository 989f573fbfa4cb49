// A CalculatorView without widgets: an entry text with a caret and a selection,
// the labels as plain fields, the history box as lines and a log of the progress
// panel. Plus the small helpers the calculator tests share.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include "calculator/calculadora.hpp"
#include "calculator/calculator_view.hpp"
#include "settings/configuracao.hpp"

namespace numelio::calculator::testes {

// Everything the window would show; compared whole to prove that a key did nothing.
struct Tela {
    QString entrada;
    qsizetype selInicio = 0;    // caret, or start of the selection
    qsizetype selTamanho = 0;   // 0: nothing selected
    QString erro;
    qsizetype inteiro = -1;     // -1: the counters were never written
    qsizetype decimal = -1;
    QString indicadorMemoria;
    QString contadorHistorico;
    QStringList historico;
    QStringList progresso;      // "show", bar positions, "finish <ms>"
    bool operator==(const Tela&) const = default;
};

class FakeCalculatorView : public CalculatorView {
public:
    Tela tela;
    QString legendaResto = QStringLiteral("Remain");

    // Puts text into the entry as if pasted over everything, caret at the end.
    void colar(const QString& texto) { setEntryText(platform::CompactText(texto)); }
    void selecionar(qsizetype inicio, qsizetype tamanho) {
        tela.selInicio = inicio;
        tela.selTamanho = tamanho;
    }

    platform::CompactText entryText() const override { return platform::CompactText(tela.entrada); }
    void setEntryText(const platform::CompactText& text) override {
        tela.entrada = text.toString();
        tela.selInicio = text.size();
        tela.selTamanho = 0;
    }
    void replaceEntrySelection(const QString& text) override {
        tela.entrada.replace(tela.selInicio, tela.selTamanho, text);
        tela.selInicio += text.size();
        tela.selTamanho = 0;
    }
    void entryBackspace() override {
        if (tela.selInicio <= 0) return;
        tela.entrada.remove(tela.selInicio - 1, 1);
        --tela.selInicio;
    }

    void setErrorText(const QString& text) override { tela.erro = text; }
    void setDigitCounters(qsizetype inteiro, qsizetype decimal) override {
        tela.inteiro = inteiro;
        tela.decimal = decimal;
    }
    void setMemoryIndicator(const QString& text) override { tela.indicadorMemoria = text; }
    void setHistoryCounter(const QString& text) override { tela.contadorHistorico = text; }

    void historyInsertAtTop(const platform::CompactLines& lines) override {
        tela.historico = platform::toStringList(lines) + tela.historico;
    }
    void historyAppend(const platform::CompactLines& lines) override { tela.historico += platform::toStringList(lines); }
    void historySetLines(const platform::CompactLines& lines) override { tela.historico = platform::toStringList(lines); }

    void progressShow() override { tela.progresso << QStringLiteral("show"); }
    void progressSet(int position) override { tela.progresso << QString::number(position); }
    void progressFinish(int pauseMs) override { tela.progresso << QStringLiteral("finish %1").arg(pauseMs); }

    QString remainCaption() const override { return legendaResto; }
};

// Applies settings written as "D=. A=, G=2 Z=0 O=0 C=3 I=1 N=0 S=0 T=1":
// D SimboloD, A SimboloA, G Agrupamento, Z Zero, O OcultarD, C CasasD,
// I IncCalcAnt, N ForNumero, S ForSeparador, T ForData.
inline void configurar(settings::TConfiguracao& config, QStringView ajustes) {
    for (QStringView item : ajustes.split(u' ', Qt::SkipEmptyParts)) {
        Q_ASSERT(item.size() >= 3 && item[1] == u'=');
        const QChar chave = item[0];
        const QStringView valor = item.sliced(2);
        const uint numero = valor.toUInt();
        switch (chave.unicode()) {
        case u'D': config.SimboloD = valor[0]; break;
        case u'A': config.SimboloA = valor[0]; break;
        case u'G': config.Agrupamento = quint8(numero); break;
        case u'Z': config.Zero = quint8(numero); break;
        case u'O': config.OcultarD = quint8(numero); break;
        case u'C': config.CasasD = quint16(numero); break;
        case u'I': config.IncCalcAnt = quint8(numero); break;
        case u'N': config.ForNumero = quint8(numero); break;
        case u'S': config.ForSeparador = quint8(numero); break;
        case u'T': config.ForData = quint8(numero); break;
        default: Q_ASSERT_X(false, "configurar", "unknown setting");
        }
    }
}

// The calculator with its fake window and its own settings record.
struct Bancada {
    settings::TConfiguracao config;
    FakeCalculatorView view;
    Calculadora calc{view, config};

    // Types the keys into the entry field: each character goes to
    // Memo_ValorKeyPress first, and lands at the caret unless it was swallowed.
    void digitar(QStringView teclas) {
        for (QChar c : teclas)
            if (!calc.Memo_ValorKeyPress(c)) view.replaceEntrySelection(QString(c));
    }
};

// The calculator state in one line, empty parts left out: "A:-2,0 B:3,0 Op:+".
inline QString descrever(const EstadoCalculo& e) {
    QStringList partes;
    if (!e.SinalA.isEmpty() || !e.ValorA.isEmpty()) partes << QStringLiteral("A:") + e.SinalA + e.ValorA.toString();
    if (!e.SinalB.isEmpty() || !e.ValorB.isEmpty()) partes << QStringLiteral("B:") + e.SinalB + e.ValorB.toString();
    if (!e.Operacao.isEmpty()) partes << QStringLiteral("Op:") + e.Operacao;
    return partes.join(u' ');
}

}  // namespace numelio::calculator::testes
