// The batch mode: one calculation driven by files, run at start-up before any
// window exists (QtCore only; no display needed).
//
// In the folder ArquivoCaminho another program writes "input.txt" (operand,
// operator, operand, optional "%"); Modo_Silencioso computes it, writes the
// result to "output.txt", optionally the calculation's history entry to
// "last.txt" and a numbered entry into the history file "Memory.txt" (the
// layout of MEMORY.TXT), and finally empties "input.txt". The four names reach
// existing files whatever their letter case; absent files are created with
// the spelling below.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "localisation/textos.hpp"
#include "platform/text_files.hpp"
#include "settings/configuracao.hpp"

namespace numelio::calculator {

inline const QString NomeArquivoEntrada = QStringLiteral("input.txt");
inline const QString NomeArquivoSaida = QStringLiteral("output.txt");
inline const QString NomeArquivoUltimo = QStringLiteral("last.txt");
inline const QString NomeArquivoMemoria = QStringLiteral("Memory.txt");

// One calculation read from the lines of "input.txt".
struct CalculoSilencioso {
    QString resultado;     // display text, or "#Erro#" for an unknown operator
    QStringList entrada;   // the history entry without number and separator
                           // lines; just the result when it is "#Erro#"
};

// Line 1 and line 3 are operands in display form (FormatNumero; a missing or
// digitless line counts as 0), the first character of line 2 the operator
// ("+", "-", "*", "/", "\\", "|", or "R"/"r" for the square root of line 1),
// and a "%" as the first character of line 4 applies the percent rule of the
// keypad. Operation errors are not reported: the value the operation returns
// (0,0) is the result. `agora` is the date line's moment when ForData is on.
CalculoSilencioso CalcularEntradaSilenciosa(const QStringList& linhasEntrada, const settings::TConfiguracao& config,
                                            const localisation::TextosPrincipal& textos,
                                            const QString& remainCaption, const QDateTime& agora);

struct ResultadoModoSilencioso {
    bool executou = false;        // ExecutouModoSilencioso: a calculation was taken from "input.txt"
    platform::FileStatus status;  // the first file that could not be read or written
};

// Modo_Silencioso. Does nothing (executou false, no file touched) unless
// ArquivoUsar is set and "input.txt" exists with at least one line. Otherwise
// computes and writes, in this order, "last.txt" (ArquivoMemoriaRecente),
// "Memory.txt" (ArquivoCalcAnt; a count that has reached LimparCalcAnt starts a
// new history without asking), "output.txt", and last empties "input.txt".
// The first failure stops the run with executou true and the error, which the
// caller prints to standard error before exiting with a non-zero status;
// "input.txt" keeps its calculation unless "output.txt" was written.
// An empty ArquivoCaminho means the working folder.
ResultadoModoSilencioso Modo_Silencioso(const settings::TConfiguracao& config,
                                        const localisation::TextosPrincipal& textos,
                                        const QString& remainCaption,
                                        const std::function<QDateTime()>& relogio);

}  // namespace numelio::calculator
