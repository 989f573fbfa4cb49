/*
 * Maps a key's kind to the calculator call that serves it, handing over the digits or the code the
 * key carries.
 */
#include "shell/calculator_key.hpp"

#include "calculator/calculator.hpp"

namespace numelio::shell {

bool CalculatorKey::mayTakeLong() const {
    // The kind is tested first because the other kinds carry a null code.
    return kind_ == Kind::Command && calculator::Calculator::commandMayTakeLong(code_);
}

void CalculatorKey::run(calculator::Calculator& calc) const {
    switch (kind_) {
    case Kind::Digits:
        calc.keyDigits(digits_);
        break;
    case Kind::Separator:
        calc.keySeparator();
        break;
    case Kind::Backspace:
        calc.keyBackspace();
        break;
    case Kind::Command:
        calc.Memo_ValorKeyPress(code_);
        break;
    }
}

}  // namespace numelio::shell
