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
#include "localisation/textos.hpp"
#include "settings/configuracao.hpp"

namespace numelio::engine {
struct OpResult;
}

namespace numelio::calculator {

// The calculator state: two operands with their signs and the pending operator.
// The operands are engine text ("1234,5"), one byte per character.
struct EstadoCalculo {
    platform::CompactText ValorA;
    QString SinalA;
    platform::CompactText ValorB;
    QString SinalB, Operacao;
    bool operator==(const EstadoCalculo&) const = default;
};

class Calculadora {
public:
    Calculadora(CalculatorView& view, const settings::TConfiguracao& config);
    // A copy of `other`'s whole state (operands, memory register, history,
    // texts, clock) that talks to `view` and reads `config`. The texts are
    // shared until one side changes them, so the copy costs O(1) whatever the
    // numbers' sizes: a step runs a key on such a copy off the window's thread.
    Calculadora(const Calculadora& other, CalculatorView& view, const settings::TConfiguracao& config);
    Calculadora(const Calculadora&) = delete;
    Calculadora& operator=(const Calculadora&) = delete;
    // Exchanges the calculator state, memory register and history with
    // `other` (a step's result comes in, the state it replaces goes out to be
    // freed elsewhere); views, settings, texts and clocks stay. O(1).
    void swapState(Calculadora& other);

    // Language texts used by the history lines and the counter label (copied).
    void setTextos(const localisation::TextosPrincipal& textos);
    const localisation::TextosPrincipal& textos() const { return textos_; }
    // Clock of the history's date line (tests fix it).
    void setRelogio(std::function<QDateTime()> relogio);

    // FormShow: empty calculator state and memory register.
    void reset();

    // Keypad handlers. Digit keys pass "0", "00", "000" or "1".."9".
    void teclaDigitos(const QString& digitos);
    void teclaSeparador();
    void teclaBackspace();
    void teclaCE();
    void teclaC();
    void teclaInverter();   // -/+
    void teclaPi();
    void teclaRaiz();       // V¯
    void teclaM();
    void teclaMmais();
    void teclaMmenos();
    void teclaCM();

    // Operator codes: "+", "-", "*", "/", "\\", "|", "=", "%".
    void OrdenarCalculo(const QString& codigo);

    // A character typed into the entry field. Returns true when the field must
    // not receive it (operators, command letters, line breaks).
    bool Memo_ValorKeyPress(QChar c);
    // Whether Memo_ValorKeyPress acts on `c` (and keeps it from the field),
    // and whether that action can take long with big numbers (everything but
    // CE, C and CM).
    static bool isCommandKey(QChar c);
    static bool commandMayTakeLong(QChar c);

    // "Delete previous calculations".
    void limparHistorico();

    // The history as MEMORY.TXT's load leaves it: the lines and the count, the
    // box showing those lines and the counter label.
    void definirHistorico(const platform::CompactLines& linhas, qint32 qtd);

    const EstadoCalculo& estado() const { return estado_; }
    const platform::CompactText& memoria() const { return Memoria_; }
    const QString& sinalMemoria() const { return SinalMemoria_; }
    const History& historico() const { return historico_; }
    History& historico() { return historico_; }
    // The calculations made before MEMORY.TXT was loaded, for the load to merge.
    const HistoricoAntesDaCarga& historicoAntesDaCarga() const { return antesDaCarga_; }
    HistoricoAntesDaCarga& historicoAntesDaCarga() { return antesDaCarga_; }

private:
    using OperacaoBinaria = engine::OpResult (*)(std::string_view, std::string_view, std::string_view,
                                                 std::string_view, unsigned);

    // Engine calls; each sets the error line from the operation's outcome and
    // returns the signed result as the engine's bytes.
    std::string operar(OperacaoBinaria op, const QString& sinalA, std::string_view valorA,
                       const QString& sinalB, std::string_view valorB);
    std::string raiz(const QString& sinal, std::string_view valor);

    // FormatExibicao of a signed value, setting the digit counters.
    platform::CompactText formatForDisplay(std::string_view sinalizado);
    platform::CompactText formatForDisplay(const QString& sinal, const platform::CompactText& magnitude);
    // FormatNumero of the entry field, read in place.
    platform::CompactText readEntry(QString& sinal);
    void calcular(const QString& codigo);        // runs the pending operation, records, chains
    // One history entry for the state as it stands. `operandoA` and
    // `operandoB` are ValorA and ValorB already formatted for their lines
    // (each operand is formatted once); the digit counters keep describing
    // the result.
    void MemoriaDeCalcAdcionar(const platform::CompactText& operandoA, const platform::CompactText& operandoB);
    // FormatExibicao of an operand for its history line, leaving the counters alone.
    platform::CompactText operandLine(const QString& sinal, const platform::CompactText& valor) const;
    void atualizarContadoresDaEntrada();
    void memoriaMaisMenos(bool somar);

    CalculatorView& view_;
    const settings::TConfiguracao& config_;
    localisation::TextosPrincipal textos_;
    std::function<QDateTime()> relogio_;
    EstadoCalculo estado_;
    platform::CompactText Memoria_;
    QString SinalMemoria_;
    History historico_;
    HistoricoAntesDaCarga antesDaCarga_;
};

}  // namespace numelio::calculator
