// The number-format preview of the settings window: how a positive and a
// negative example number look with the choices made in the window, before
// they are saved. Plain code, so that tests check every text without a window.
#pragma once

#include <QString>
#include <QtGlobal>

namespace numelio::settings {

// The only two values the preview ever formats.
inline constexpr double ExemploPositivo = 123456789.567345;
inline constexpr double ExemploNegativo = -123456789.567345;

// FormatNum: `valor` in the window's number format.
//   simboloA     grouping symbol (any text; empty groups nothing visibly)
//   simboloD     decimal symbol (any text; empty runs the digits together)
//   agrupamento  1 threes, 2 twos, 3 three then twos; any other value no grouping
//   casasD       decimal places
//   zero         leading-zero item: 0 drops a lone integer zero (",73")
//   ocultarD     true: decimals as they are; false: zero-padded to casasD
// The digits are those of the value written with 15 significant digits: the
// integer part truncated toward zero, the fraction the digits after the
// separator. More fraction digits than casasD are cut to casasD, and the last
// kept digit goes up by one when the first cut digit is 6 to 9; a kept 9 then
// becomes 0 and carries into the digits to its left, the integer part
// included (9,96 at one place is 10,0). Padding appends one run of zeros, so
// 65535 places cost a copy. A value that is not finite gives the empty text.
QString FormatNum(const QString& simboloA, const QString& simboloD, double valor, quint8 agrupamento, int casasD,
                  int zero, bool ocultarD);

// The integer digits `digitos` with `simbolo` inserted by grouping style
// `agrupamento` (as above); never a symbol first.
QString AgruparDigitos(const QString& digitos, const QString& simbolo, quint8 agrupamento);

}  // namespace numelio::settings
