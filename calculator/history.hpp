// The calculation history: its lines, in the order the history box shows them,
// and the count of calculations (QtdCalcAnt). Entries are built by
// MemoriaDeCalcAdcionar's layout rules.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "localisation/textos.hpp"
#include "platform/compact_text.hpp"
#include "settings/configuracao.hpp"

namespace numelio::calculator {

// 72 '=' characters between entries.
QString LinhaSeparadora();

// One completed calculation as the history shows it. `operacao` is one of the
// six operator codes, or empty for a square root. Operands are display texts.
struct EntradaHistorico {
    int numero = 0;
    QDateTime data;
    platform::CompactText operandoA;  // FormatExibicao of SinalA + ValorA
    QString operacao;                 // "+", "-", "*", "/", "\\", "|" or empty (root)
    platform::CompactText operandoB;  // FormatExibicao of SinalB + ValorB (unused for a root)
    platform::CompactText resultado;  // the entry field's text after the calculation
};

// Lines of one entry, top to bottom, for the given settings and texts.
// `remainCaption` is the operator line of a remainder.
platform::CompactLines LinhasDaEntrada(const EntradaHistorico& entrada, const settings::TConfiguracao& config,
                            const localisation::TextosPrincipal& textos, const QString& remainCaption);

class History {
public:
    // One byte per character, shared with the history box.
    const platform::CompactLines& linhas() const { return linhas_; }
    qint32 QtdCalcAnt() const { return qtd_; }

    // Adds an entry's lines where IncCalcAnt places them (0: top, 1: end).
    void adicionar(const platform::CompactLines& linhasEntrada, quint8 incCalcAnt);
    void limpar();
    void definir(const platform::CompactLines& linhas, qint32 qtd);
    // The next calculation's number; saturates at the largest count, so a
    // count read from MEMORY.TXT cannot overflow.
    qint32 proximoNumero();

private:
    platform::CompactLines linhas_;
    qint32 qtd_ = 0;
};

}  // namespace numelio::calculator
