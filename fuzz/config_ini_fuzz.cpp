// CONFIG.INI's lines through ReadConfigIni: any file gives a record that keeps
// the record's invariants, and the file written for that record reads back as
// the same record.
#include <QByteArray>

#include "fuzz/fuzz_input.hpp"
#include "platform/text_files.hpp"
#include "settings/config_ini.hpp"

using namespace numelio;

namespace {

bool isSymbol(QChar c) { return !(c >= u'0' && c <= u'9') && c != u'-'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QList<QByteArray> lines =
        platform::splitLines(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    const settings::TConfiguracao c = settings::ReadConfigIni(lines);

    NUMELIO_FUZZ_CHECK(isSymbol(c.SimboloD) && isSymbol(c.SimboloA) && c.SimboloD != c.SimboloA);
    NUMELIO_FUZZ_CHECK(c.Agrupamento <= 3);
    NUMELIO_FUZZ_CHECK(c.CasasD >= 1);
    NUMELIO_FUZZ_CHECK(c.TelaCalcAnt <= 90);
    NUMELIO_FUZZ_CHECK(c.LimparCalcAnt >= 1 && c.LimparCalcAnt <= 10000000);
    for (quint8 flag : {c.OcultarD, c.Zero, c.IncCalcAnt, c.ForNumero, c.ForSeparador, c.ForData,
                        c.SalvarCalcAnterior, c.ArquivoUsar, c.ArquivoCalcAnt, c.ArquivoMemoriaRecente})
        NUMELIO_FUZZ_CHECK(flag <= 1);

    // The writer stores a null symbol as its default (its documented rule), so
    // only records without one come back unchanged.
    QByteArray written;
    const bool writableSymbols = !c.SimboloD.isNull() && !c.SimboloA.isNull();
    if (writableSymbols && settings::Build_CONFIG_INI(c, lines, written).ok()) {
        NUMELIO_FUZZ_CHECK(written.endsWith("\r\n"));
        NUMELIO_FUZZ_CHECK(settings::ReadConfigIni(platform::splitLines(written)) == c);
    }
    return 0;
}
