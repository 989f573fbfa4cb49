#include "shell/calculator_key.hpp"

#include "calculator/calculadora.hpp"

namespace numelio::shell {

bool CalculatorKey::mayTakeLong() const {
    return kind_ == Kind::Command && calculator::Calculadora::commandMayTakeLong(code_);
}

void CalculatorKey::run(calculator::Calculadora& calc) const {
    switch (kind_) {
    case Kind::Digits:
        calc.teclaDigitos(digits_);
        break;
    case Kind::Separator:
        calc.teclaSeparador();
        break;
    case Kind::Backspace:
        calc.teclaBackspace();
        break;
    case Kind::Command:
        calc.Memo_ValorKeyPress(code_);
        break;
    }
}

}  // namespace numelio::shell
