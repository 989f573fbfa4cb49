// The two converters between the display form and the engine's form.
#pragma once

#include <QString>
#include <QStringView>

#include "settings/configuracao.hpp"

namespace numelio::calculator {

struct ContadoresDigitos {
    qsizetype inteiro = 0;
    qsizetype decimal = 0;
};

// Any text to a canonical magnitude ("1234,5"), never empty; the sign found goes
// to `sinalNumero` ("-" or empty). Keeps digits, a leading minus and the last
// decimal symbol; cuts the fraction to CasasD. Linear in the text's length.
QString FormatNumero(QStringView texto, const settings::TConfiguracao& config, QString& sinalNumero);

// A signed magnitude ("-1234,5") to display text ("-1.234,5"), setting the digit
// counters. Linear in the text's length; the zero fill appends blocks.
QString FormatExibicao(QStringView valor, const settings::TConfiguracao& config,
                       ContadoresDigitos& contadores);

}  // namespace numelio::calculator
