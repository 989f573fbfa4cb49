// The calculator behind the main window: entry and operator sequencing
// (OrdenarCalculo), the keys, the memory register and the history entries.
// It receives operator codes, never button captions, and talks to the window
// only through CalculatorView.
#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <string_view>

#include "calculator/calculator_view.hpp"
#include "calculator/history.hpp"
#include "calculator/history_file.hpp"
#include "localisation/main_texts.hpp"
#include "settings/settings_record.hpp"

namespace numelio::engine {
struct OpResult;
}

namespace numelio::calculator {

// The calculator state: two operands with their signs and the pending operator.
// The operands are engine text ("1234,5"), one byte per character.
struct CalculationState {
    platform::CompactText ValorA;
    QString SinalA;
    platform::CompactText ValorB;
    QString SinalB, Operacao;
    bool operator==(const CalculationState&) const = default;
};

class Calculator {
public:
    Calculator(CalculatorView& view, const settings::TConfiguracao& config);
    // A copy of `other`'s whole state (operands, memory register, history,
    // texts, clock) that talks to `view` and reads `config`. The texts are
    // shared until one side changes them, so the copy costs O(1) whatever the
    // numbers' sizes: a step runs a key on such a copy off the window's thread.
    Calculator(const Calculator& other, CalculatorView& view, const settings::TConfiguracao& config);
    Calculator(const Calculator&) = delete;
    Calculator& operator=(const Calculator&) = delete;
    // Exchanges the calculator state, memory register and history with
    // `other` (a step's result comes in, the state it replaces goes out to be
    // freed elsewhere); views, settings, texts and clocks stay. O(1).
    void swapState(Calculator& other);

    // Language texts used by the history lines and the counter label (copied).
    void setTexts(const localisation::MainTexts& texts);
    const localisation::MainTexts& texts() const { return texts_; }
    // Clock of the history's date line (tests fix it).
    void setClock(std::function<QDateTime()> clock);

    // FormShow: empty calculator state and memory register.
    void reset();

    // Keypad handlers. Digit keys pass "0", "00", "000" or "1".."9".
    void keyDigits(const QString& digits);
    void keySeparator();
    void keyBackspace();
    void keyCE();
    void keyC();
    void keyInvert();   // -/+
    void keyPi();
    void keySquareRoot();       // V¯
    void keyM();
    void keyMPlus();
    void keyMMinus();
    void keyCM();

    // Operator codes: "+", "-", "*", "/", "\\", "|", "=", "%".
    void OrdenarCalculo(const QString& code);

    // A character typed into the entry field. Returns true when the field must
    // not receive it (operators, command letters, line breaks).
    bool Memo_ValorKeyPress(QChar c);
    // Whether Memo_ValorKeyPress acts on `c` (and keeps it from the field),
    // and whether that action can take long with big numbers (everything but
    // CE, C and CM).
    static bool isCommandKey(QChar c);
    static bool commandMayTakeLong(QChar c);

    // "Delete previous calculations".
    void clearHistory();

    // The history as MEMORY.TXT's load leaves it: the lines and the count, the
    // box showing those lines and the counter label.
    void setHistory(const platform::CompactLines& lines, qint32 count);

    const CalculationState& state() const { return state_; }
    const platform::CompactText& memory() const { return Memoria_; }
    const QString& sinalMemoria() const { return SinalMemoria_; }
    const History& history() const { return history_; }
    History& history() { return history_; }
    // The calculations made before MEMORY.TXT was loaded, for the load to merge.
    const HistoryJournal& historyJournal() const { return journal_; }
    HistoryJournal& historyJournal() { return journal_; }

private:
    using BinaryOperation = engine::OpResult (*)(std::string_view, std::string_view, std::string_view,
                                                 std::string_view, unsigned);

    // Engine calls; each sets the error line from the operation's outcome and
    // returns the signed result as the engine's bytes.
    std::string operate(BinaryOperation op, const QString& sinalA, std::string_view valorA,
                       const QString& sinalB, std::string_view valorB);
    std::string root(const QString& sign, std::string_view value);

    // FormatExibicao of a signed value, setting the digit counters.
    platform::CompactText formatForDisplay(std::string_view signalled);
    platform::CompactText formatForDisplay(const QString& sign, const platform::CompactText& magnitude);
    // FormatNumero of the entry field, read in place.
    platform::CompactText readEntry(QString& sign);
    void calculate(const QString& code);        // runs the pending operation, records, chains
    // One history entry for the state as it stands. `operandA` and
    // `operandB` are ValorA and ValorB already formatted for their lines
    // (each operand is formatted once); the digit counters keep describing
    // the result.
    void MemoriaDeCalcAdcionar(const platform::CompactText& operandA, const platform::CompactText& operandB);
    // FormatExibicao of an operand for its history line, leaving the counters alone.
    platform::CompactText operandLine(const QString& sign, const platform::CompactText& value) const;
    void updateEntryCounters();
    void memoryPlusMinus(bool add);

    CalculatorView& view_;
    const settings::TConfiguracao& config_;
    localisation::MainTexts texts_;
    std::function<QDateTime()> clock_;
    CalculationState state_;
    platform::CompactText Memoria_;
    QString SinalMemoria_;
    History history_;
    HistoryJournal journal_;
};

}  // namespace numelio::calculator
