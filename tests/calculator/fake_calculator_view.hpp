// A CalculatorView without widgets: an entry text with a caret and a selection,
// the labels as plain fields, the history box as lines and a log of the progress
// panel. Plus the small helpers the calculator tests share.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include "calculator/calculator.hpp"
#include "calculator/calculator_view.hpp"
#include "settings/settings_record.hpp"

namespace numelio::calculator::tests {

// Everything the window would show; compared whole to prove that a key did nothing.
struct Screen {
    QString entry;
    qsizetype selStart = 0;    // caret, or start of the selection
    qsizetype selLength = 0;   // 0: nothing selected
    QString error;
    qsizetype integer = -1;     // -1: the counters were never written
    qsizetype decimal = -1;
    QString memoryIndicator;
    QString historyCounter;
    QStringList history;
    QStringList progress;      // "show", bar positions, "finish <ms>"
    bool operator==(const Screen&) const = default;
};

class FakeCalculatorView : public CalculatorView {
public:
    Screen screen;
    QString captionRest = QStringLiteral("Remain");

    // Puts text into the entry as if pasted over everything, caret at the end.
    void paste(const QString& text) { setEntryText(platform::CompactText(text)); }
    void select(qsizetype start, qsizetype size) {
        screen.selStart = start;
        screen.selLength = size;
    }

    platform::CompactText entryText() const override { return platform::CompactText(screen.entry); }
    void setEntryText(const platform::CompactText& text) override {
        screen.entry = text.toString();
        screen.selStart = text.size();
        screen.selLength = 0;
    }
    void replaceEntrySelection(const QString& text) override {
        screen.entry.replace(screen.selStart, screen.selLength, text);
        screen.selStart += text.size();
        screen.selLength = 0;
    }
    void entryBackspace() override {
        if (screen.selStart <= 0) return;
        screen.entry.remove(screen.selStart - 1, 1);
        --screen.selStart;
    }

    void setErrorText(const QString& text) override { screen.error = text; }
    void setDigitCounters(qsizetype integer, qsizetype decimal) override {
        screen.integer = integer;
        screen.decimal = decimal;
    }
    void setMemoryIndicator(const QString& text) override { screen.memoryIndicator = text; }
    void setHistoryCounter(const QString& text) override { screen.historyCounter = text; }

    void historyInsertAtTop(const platform::CompactLines& lines) override {
        screen.history = platform::toStringList(lines) + screen.history;
    }
    void historyAppend(const platform::CompactLines& lines) override { screen.history += platform::toStringList(lines); }
    void historySetLines(const platform::CompactLines& lines) override { screen.history = platform::toStringList(lines); }

    void progressShow() override { screen.progress << QStringLiteral("show"); }
    void progressSet(int position) override { screen.progress << QString::number(position); }
    void progressFinish(int pauseMs) override { screen.progress << QStringLiteral("finish %1").arg(pauseMs); }

    QString remainCaption() const override { return captionRest; }
};

// Applies settings written as "D=. A=, G=2 Z=0 O=0 C=3 I=1 N=0 S=0 T=1":
// D SimboloD, A SimboloA, G Agrupamento, Z Zero, O OcultarD, C CasasD,
// I IncCalcAnt, N ForNumero, S ForSeparador, T ForData.
inline void configure(settings::TConfiguracao& config, QStringView settingsTweak) {
    for (QStringView item : settingsTweak.split(u' ', Qt::SkipEmptyParts)) {
        Q_ASSERT(item.size() >= 3 && item[1] == u'=');
        const QChar upperKeyword = item[0];
        const QStringView value = item.sliced(2);
        const uint number = value.toUInt();
        switch (upperKeyword.unicode()) {
        case u'D': config.SimboloD = value[0]; break;
        case u'A': config.SimboloA = value[0]; break;
        case u'G': config.Agrupamento = quint8(number); break;
        case u'Z': config.Zero = quint8(number); break;
        case u'O': config.OcultarD = quint8(number); break;
        case u'C': config.CasasD = quint16(number); break;
        case u'I': config.IncCalcAnt = quint8(number); break;
        case u'N': config.ForNumero = quint8(number); break;
        case u'S': config.ForSeparador = quint8(number); break;
        case u'T': config.ForData = quint8(number); break;
        default: Q_ASSERT_X(false, "configure", "unknown setting");
        }
    }
}

// The calculator with its fake window and its own settings record.
struct Bench {
    settings::TConfiguracao config;
    FakeCalculatorView view;
    Calculator calc{view, config};

    // Types the keys into the entry field: each character goes to
    // Memo_ValorKeyPress first, and lands at the caret unless it was swallowed.
    void typeKeys(QStringView keys) {
        for (QChar c : keys)
            if (!calc.Memo_ValorKeyPress(c)) view.replaceEntrySelection(QString(c));
    }
};

// The calculator state in one line, empty parts left out: "A:-2,0 B:3,0 Op:+".
inline QString describe(const CalculationState& e) {
    QStringList parts;
    if (!e.SinalA.isEmpty() || !e.ValorA.isEmpty()) parts << QStringLiteral("A:") + e.SinalA + e.ValorA.toString();
    if (!e.SinalB.isEmpty() || !e.ValorB.isEmpty()) parts << QStringLiteral("B:") + e.SinalB + e.ValorB.toString();
    if (!e.Operacao.isEmpty()) parts << QStringLiteral("Op:") + e.Operacao;
    return parts.join(u' ');
}

}  // namespace numelio::calculator::tests
