// The two converters between the display form and the engine's form.
#pragma once

#include <QString>
#include <QStringView>
#include <string_view>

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

// The same for a value in the engine's bytes ("-1234,5", as an operation
// returns it): formatted straight from them, without a QString of the value.
QString FormatExibicao(std::string_view valor, const settings::TConfiguracao& config,
                       ContadoresDigitos& contadores);
// The same for a sign ("-" or empty) and a magnitude in the engine's bytes.
QString FormatExibicao(QStringView sinal, std::string_view magnitude, const settings::TConfiguracao& config,
                       ContadoresDigitos& contadores);

}  // namespace numelio::calculator
