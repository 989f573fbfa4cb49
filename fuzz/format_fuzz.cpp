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
    const QString texto = utf8 ? QString::fromUtf8(bytes.data(), qsizetype(bytes.size()))
                               : QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));

    QString sinal = QStringLiteral("stale");
    const QString valor = calculator::FormatNumero(texto, config, sinal);
    NUMELIO_FUZZ_CHECK(fuzz::isCanonicalMagnitude(valor));
    NUMELIO_FUZZ_CHECK(sinal.isEmpty() || sinal == u"-");
    NUMELIO_FUZZ_CHECK(!(sinal == u"-" && valor == u"0,0"));
    NUMELIO_FUZZ_CHECK(valor.size() - valor.indexOf(u',') - 1 <= qsizetype(config.CasasD));

    calculator::ContadoresDigitos contadores;
    const QString exibido = calculator::FormatExibicao(sinal + valor, config, contadores);
    const qsizetype virgula = valor.indexOf(u',');
    NUMELIO_FUZZ_CHECK(contadores.inteiro == (valor.startsWith(u"0,") ? 0 : virgula));
    NUMELIO_FUZZ_CHECK(contadores.decimal == (valor.endsWith(u",0") ? 0 : valor.size() - virgula - 1));

    QString sinalDeVolta;
    NUMELIO_FUZZ_CHECK(calculator::FormatNumero(exibido, config, sinalDeVolta) == valor);
    NUMELIO_FUZZ_CHECK(sinalDeVolta == sinal);
    return 0;
}
