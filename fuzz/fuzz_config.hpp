// Settings records and number texts for the fuzz targets of the Qt layers.
#pragma once

#include <QChar>
#include <QString>
#include <iterator>

#include "fuzz/fuzz_input.hpp"
#include "settings/settings_record.hpp"

namespace numelio::fuzz {

// Symbols a user can choose: never a digit or "-". Plain ASCII, letters and
// spaces, and characters beyond Latin-1.
inline QChar symbolChoice(std::uint8_t b) {
    static constexpr char16_t symbols[] = {u',', u'.', u' ',    u'\'',   u'_',    u'a',    u'/',
                                           u'+', u'%', u'\u00B7', u'\u20AC', u'\u2009', u'\u00A0'};
    return QChar(symbols[b % std::size(symbols)]);
}

// A valid settings record for formatting (the invariants a load guarantees),
// chosen by four bytes. CasasD is at most `maxCasasD`, so that a target that
// also computes stays fast.
inline settings::TConfiguracao configChoice(FuzzInput& in, std::uint16_t maxCasasD) {
    settings::TConfiguracao c;
    const std::uint8_t symbols = in.byte();
    c.SimboloD = symbolChoice(symbols & 0x0F);
    c.SimboloA = symbolChoice(symbols >> 4);
    if (c.SimboloA == c.SimboloD) c.SimboloA = c.SimboloD == u'.' ? QChar(u',') : QChar(u'.');
    const std::uint8_t flags = in.byte();
    c.Agrupamento = flags & 0x03;
    c.Zero = (flags >> 2) & 1;
    c.OcultarD = (flags >> 3) & 1;
    c.IncCalcAnt = (flags >> 4) & 1;
    c.ForNumero = (flags >> 5) & 1;
    c.ForSeparador = (flags >> 6) & 1;
    c.ForData = (flags >> 7) & 1;
    c.CasasD = std::uint16_t(1 + in.u16() % maxCasasD);
    return c;
}

// A magnitude in the engine's canonical form: digits without leading zeros
// (or "0"), ",", digits without trailing zeros (or "0").
inline bool isCanonicalMagnitude(const QString& v) {
    const qsizetype comma = v.indexOf(u',');
    if (comma < 1 || comma == v.size() - 1 || v.indexOf(u',', comma + 1) >= 0) return false;
    for (qsizetype i = 0; i < v.size(); ++i)
        if (i != comma && !(v[i] >= u'0' && v[i] <= u'9')) return false;
    if (v[0] == u'0' && comma != 1) return false;
    if (v.back() == u'0' && v.size() - comma != 2) return false;
    return true;
}

}  // namespace numelio::fuzz
