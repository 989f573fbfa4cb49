// The two converters between the display form and the engine's form.
#pragma once

#include <QString>
#include <QStringView>
#include <string_view>

#include "platform/compact_text.hpp"
#include "settings/settings_record.hpp"

namespace numelio::calculator {

struct DigitCounters {
    qsizetype integer = 0;
    qsizetype decimal = 0;
};

// Any text to a canonical magnitude ("1234,5"), never empty; the sign found goes
// to `sinalNumero` ("-" or empty). Keeps digits, a leading minus and the last
// decimal symbol; cuts the fraction to CasasD. Linear in the text's length.
// A text in one byte per character is read in place, and the magnitude is
// written once, into its own one-byte text.
platform::CompactText FormatNumero(const platform::CompactText& text, const settings::TConfiguracao& config,
                                   QString& sinalNumero);
QString FormatNumero(QStringView text, const settings::TConfiguracao& config, QString& sinalNumero);
QString FormatNumero(const QString& text, const settings::TConfiguracao& config, QString& sinalNumero);

// A signed magnitude ("-1234,5") to display text ("-1.234,5"), setting the digit
// counters. Linear in the text's length; the zero fill appends blocks.
QString FormatExibicao(QStringView value, const settings::TConfiguracao& config,
                       DigitCounters& counters);

// The same for a value in the engine's bytes ("-1234,5", as an operation
// returns it): formatted straight from them into a one-byte text (a QString
// only when a symbol has no Windows-1252 byte).
platform::CompactText FormatExibicao(std::string_view value, const settings::TConfiguracao& config,
                                     DigitCounters& counters);
// The same for a sign ("-" or empty) and a magnitude in the engine's bytes.
platform::CompactText FormatExibicao(QStringView sign, std::string_view magnitude,
                                     const settings::TConfiguracao& config, DigitCounters& counters);

}  // namespace numelio::calculator
