// The entry text through FormatNumero, and its display through FormatExibicao:
// any text gives a canonical magnitude within CasasD places, and the display
// reads back to the same value and sign (the two converters are inverse for
// one set of settings).
#include <QString>

#include "calculator/format.hpp"
#include "fuzz/fuzz_config.hpp"

using namespace numelio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    const settings::TConfiguracao config = fuzz::configChoice(in, 65535);
    const bool utf8 = in.byte() & 1;
    const std::string_view bytes = in.rest();
    // Pasted text can hold any character; typed text is mostly Latin-1.
    const QString text = utf8 ? QString::fromUtf8(bytes.data(), qsizetype(bytes.size()))
                               : QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));

    QString sign = QStringLiteral("stale");
    const QString value = calculator::FormatNumero(text, config, sign);
    NUMELIO_FUZZ_CHECK(fuzz::isCanonicalMagnitude(value));
    NUMELIO_FUZZ_CHECK(sign.isEmpty() || sign == u"-");
    NUMELIO_FUZZ_CHECK(!(sign == u"-" && value == u"0,0"));
    NUMELIO_FUZZ_CHECK(value.size() - value.indexOf(u',') - 1 <= qsizetype(config.CasasD));

    calculator::DigitCounters counters;
    const QString shown = calculator::FormatExibicao(sign + value, config, counters);
    const qsizetype comma = value.indexOf(u',');
    NUMELIO_FUZZ_CHECK(counters.integer == (value.startsWith(u"0,") ? 0 : comma));
    NUMELIO_FUZZ_CHECK(counters.decimal == (value.endsWith(u",0") ? 0 : value.size() - comma - 1));

    QString signBack;
    NUMELIO_FUZZ_CHECK(calculator::FormatNumero(shown, config, signBack) == value);
    NUMELIO_FUZZ_CHECK(signBack == sign);
    return 0;
}
