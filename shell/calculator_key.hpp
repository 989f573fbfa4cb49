// One key of the calculator, whether clicked on the keypad or typed into the
// entry field: digits, the separator, Backspace, or a command (an operator
// code or a command letter). The one place that decides which keys may take
// long with big numbers and therefore run as steps on the worker thread.
#pragma once

#include <QChar>
#include <QString>

namespace numelio::calculator {
class Calculator;
}

namespace numelio::shell {

class CalculatorKey {
public:
    enum class Kind { Digits, Separator, Backspace, Command };

    // "0", "00", "000" or "1".."9".
    static CalculatorKey digits(const QString& digits) { return CalculatorKey(Kind::Digits, digits, QChar()); }
    static CalculatorKey separator() { return CalculatorKey(Kind::Separator, QString(), QChar()); }
    static CalculatorKey backspace() { return CalculatorKey(Kind::Backspace, QString(), QChar()); }
    // A character the entry field hands to the calculator: an operator code
    // ("+", "-", "*", "/", "\\", "|", "=", "%") or a command letter ("r" root,
    // "i" -/+, "p" Pi, "d" CE, "c" C, "m" M, "n" M+, "b" M-, "j" CM).
    static CalculatorKey command(QChar code) { return CalculatorKey(Kind::Command, QString(), code); }

    // Whether the key can take long when its numbers are big: every command
    // but CE, C and CM; never digits, the separator or Backspace.
    bool mayTakeLong() const;
    // Acts on the calculator.
    void run(calculator::Calculator& calc) const;

    Kind kind() const { return kind_; }
    const QString& digitsText() const { return digits_; }
    QChar code() const { return code_; }

private:
    CalculatorKey(Kind kind, QString digits, QChar code) : kind_(kind), digits_(std::move(digits)), code_(code) {}

    Kind kind_;
    QString digits_;
    QChar code_;
};

}  // namespace numelio::shell
