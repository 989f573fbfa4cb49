#include "settings/config_ini.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace numelio::settings {

// Readable failure messages: every field by name.
void PrintTo(const TConfiguracao& c, std::ostream* os) {
    *os << "{SimboloD U+" << std::hex << int(c.SimboloD.unicode()) << std::dec << " OcultarD " << int(c.OcultarD)
        << " SimboloA U+" << std::hex << int(c.SimboloA.unicode()) << std::dec << " Agrupamento " << int(c.Agrupamento)
        << " Zero " << int(c.Zero) << " CasasD " << c.CasasD << " TelaCalcAnt " << int(c.TelaCalcAnt)
        << " LimparCalcAnt " << c.LimparCalcAnt << " IncCalcAnt " << int(c.IncCalcAnt) << " ForNumero "
        << int(c.ForNumero) << " ForSeparador " << int(c.ForSeparador) << " ForData " << int(c.ForData)
        << " SalvarCalcAnterior " << int(c.SalvarCalcAnterior) << " ArquivoUsar " << int(c.ArquivoUsar)
        << " ArquivoCalcAnt " << int(c.ArquivoCalcAnt) << " ArquivoMemoriaRecente "
        << int(c.ArquivoMemoriaRecente) << " ArquivoCaminho \"" << c.ArquivoCaminho.toStdString() << "\"}";
}

namespace {

// A record: the defaults with the changes `ajuste` makes.
template <typename Ajuste>
TConfiguracao cfg(Ajuste ajuste) {
    TConfiguracao c;
    ajuste(c);
    return c;
}

// The file the settings window writes with every control at its default.
const QByteArray ArquivoPadrao = ",S.11\r\n50\r\n60\r\n200\r\n0SSNS\r\nNNN\r\n\r\n";

// The default file with line `n` (1..7) replaced by `linha`.
QByteArray comLinha(int n, const QByteArray& linha) {
    QList<QByteArray> linhas = ArquivoPadrao.split('\n');
    linhas.removeLast();  // after the last LF
    for (QByteArray& l : linhas) l.chop(1);  // the CR
    linhas[n - 1] = linha;
    QByteArray arquivo;
    for (const QByteArray& l : linhas) arquivo += l + "\r\n";
    return arquivo;
}

TConfiguracao lerBytes(const QByteArray& arquivo) { return LerConfigIni(platform::splitLines(arquivo)); }

QByteArray bytesDoArquivo(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return f.readAll();
}

void gravar(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

struct CasoLeitura {
    const char* nome;
    QByteArray arquivo;
    TConfiguracao esperado;
};

void PrintTo(const CasoLeitura& caso, std::ostream* os) { *os << caso.nome; }

class Reader : public testing::TestWithParam<CasoLeitura> {};

TEST_P(Reader, TakesEachValueThatPassesItsCheck) {
    EXPECT_EQ(lerBytes(GetParam().arquivo), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, Reader,
    testing::Values(
        CasoLeitura{"DefaultFileGivesDefaults", ArquivoPadrao, {}},
        CasoLeitura{"EmptyFile", "", {}},
        // line 1
        CasoLeitura{"Line1_DigitDecimalSymbolFallsBack", comLinha(1, "5S.11"), {}},
        CasoLeitura{"Line1_BothPoints", comLinha(1, ".S.11"), cfg([](TConfiguracao& c) { c.SimboloD = u'.'; c.SimboloA = u','; })},
        CasoLeitura{"Line1_BothCommas", comLinha(1, ",S,11"), {}},
        CasoLeitura{"Line1_LetterIsTaken", comLinha(1, "xS.11"), cfg([](TConfiguracao& c) { c.SimboloD = u'x'; })},
        CasoLeitura{"Line1_MinusSymbolsFallBack", comLinha(1, "-S-11"), {}},
        // A NUL byte is no symbol (a save could not write it): the defaults.
        CasoLeitura{"Line1_NulDecimalSymbolFallsBack", comLinha(1, QByteArray("\0S;11", 5)),
                    cfg([](TConfiguracao& c) { c.SimboloA = u';'; })},
        CasoLeitura{"Line1_NulGroupingSymbolFallsBack", comLinha(1, QByteArray(";S\0" "11", 5)),
                    cfg([](TConfiguracao& c) { c.SimboloD = u';'; })},
        CasoLeitura{"Line1_NulForBothFallsBack", comLinha(1, QByteArray("\0S\0" "11", 5)), {}},
        CasoLeitura{"Line1_FallbackThenEqualCheck", comLinha(1, "-S,11"), {}},
        CasoLeitura{"Line1_HideDecimalsNoGrouping", comLinha(1, ",N.01"), cfg([](TConfiguracao& c) { c.OcultarD = 0; c.Agrupamento = 0; })},
        CasoLeitura{"Line1_LowerCaseN", comLinha(1, ",n.21"), cfg([](TConfiguracao& c) { c.OcultarD = 0; c.Agrupamento = 2; })},
        CasoLeitura{"Line1_GroupingOutOfRange", comLinha(1, ",S.4x"), {}},
        CasoLeitura{"Line1_FourCharactersLeaveAllFive", comLinha(1, "N;30"), {}},
        CasoLeitura{"Line1_AfterFifthIgnored", comLinha(1, ";n 30xyz"),
                    cfg([](TConfiguracao& c) { c.SimboloD = u';'; c.OcultarD = 0; c.SimboloA = u' '; c.Agrupamento = 3; c.Zero = 0; })},
        CasoLeitura{"Line1_Windows1252Symbol", comLinha(1, "\xB4S\xB7" "11"),
                    cfg([](TConfiguracao& c) { c.SimboloD = QChar(0x00B4); c.SimboloA = QChar(0x00B7); })},
        // line 2
        CasoLeitura{"Line2_Zero", comLinha(2, "0"), {}},
        CasoLeitura{"Line2_65536", comLinha(2, "65536"), {}},
        CasoLeitura{"Line2_NotANumber", comLinha(2, "abc"), {}},
        CasoLeitura{"Line2_65535", comLinha(2, "65535"), cfg([](TConfiguracao& c) { c.CasasD = 65535; })},
        CasoLeitura{"Line2_One", comLinha(2, "1"), cfg([](TConfiguracao& c) { c.CasasD = 1; })},
        CasoLeitura{"Line2_Empty", comLinha(2, ""), {}},
        CasoLeitura{"Line2_Blanks", comLinha(2, " 20"), {}},
        CasoLeitura{"Line2_Sign", comLinha(2, "+20"), {}},
        CasoLeitura{"Line2_LeadingZeros", comLinha(2, "007"), cfg([](TConfiguracao& c) { c.CasasD = 7; })},
        CasoLeitura{"Line2_HugeNumber", comLinha(2, "18446744073709551621"), {}},
        // line 3
        CasoLeitura{"Line3_45", comLinha(3, "45"), cfg([](TConfiguracao& c) { c.TelaCalcAnt = 45; })},
        CasoLeitura{"Line3_95", comLinha(3, "95"), {}},
        CasoLeitura{"Line3_ZeroHidesHistory", comLinha(3, "0"), cfg([](TConfiguracao& c) { c.TelaCalcAnt = 0; })},
        CasoLeitura{"Line3_90", comLinha(3, "90"), cfg([](TConfiguracao& c) { c.TelaCalcAnt = 90; })},
        // line 4
        CasoLeitura{"Line4_TenMillion", comLinha(4, "10000000"), cfg([](TConfiguracao& c) { c.LimparCalcAnt = 10000000; })},
        CasoLeitura{"Line4_AboveTenMillion", comLinha(4, "10000001"), {}},
        CasoLeitura{"Line4_Zero", comLinha(4, "0"), {}},
        CasoLeitura{"Line4_One", comLinha(4, "1"), cfg([](TConfiguracao& c) { c.LimparCalcAnt = 1; })},
        // line 5
        CasoLeitura{"Line5_AllChanged", comLinha(5, "1nnsn"),
                    cfg([](TConfiguracao& c) { c.IncCalcAnt = 1; c.ForNumero = 0; c.ForSeparador = 0; c.ForData = 1; c.SalvarCalcAnterior = 0; })},
        CasoLeitura{"Line5_UpperCase", comLinha(5, "1NNSN"),
                    cfg([](TConfiguracao& c) { c.IncCalcAnt = 1; c.ForNumero = 0; c.ForSeparador = 0; c.ForData = 1; c.SalvarCalcAnterior = 0; })},
        CasoLeitura{"Line5_OtherCharactersKeepDefaults", comLinha(5, "2xyzw"), {}},
        CasoLeitura{"Line5_FourCharacters", comLinha(5, "1nns"), {}},
        // line 6
        CasoLeitura{"Line6_TooShort", comLinha(6, "SS"), {}},
        CasoLeitura{"Line6_AllSet", comLinha(6, "sSs"),
                    cfg([](TConfiguracao& c) { c.ArquivoUsar = 1; c.ArquivoCalcAnt = 1; c.ArquivoMemoriaRecente = 1; })},
        CasoLeitura{"Line6_Mixed", comLinha(6, "SNSx"), cfg([](TConfiguracao& c) { c.ArquivoUsar = 1; c.ArquivoMemoriaRecente = 1; })},
        // line 7 and after
        CasoLeitura{"Line7_Unchanged", comLinha(7, " /tmp/a b\\c "), cfg([](TConfiguracao& c) { c.ArquivoCaminho = " /tmp/a b\\c "; })},
        CasoLeitura{"Line7_Local8Bit", comLinha(7, "/dados/c\xC3\xA1lculo"),
                    cfg([](TConfiguracao& c) { c.ArquivoCaminho = QStringLiteral("/dados/c\u00E1lculo"); })},
        CasoLeitura{"LinesAfterSeventhIgnored", ArquivoPadrao + "xS.21\r\n7\r\n", {}},
        // missing lines and other line ends
        CasoLeitura{"TwoLines", ",N.01\r\n12", cfg([](TConfiguracao& c) { c.OcultarD = 0; c.Agrupamento = 0; c.CasasD = 12; })},
        CasoLeitura{"LfLineEnds", ";S 20\n30\n", cfg([](TConfiguracao& c) { c.SimboloD = u';'; c.SimboloA = u' '; c.Agrupamento = 2; c.Zero = 0; c.CasasD = 30; })},
        CasoLeitura{"CrLineEnds", ",S.11\r50\r60\r200\r1SSNS\r", cfg([](TConfiguracao& c) { c.IncCalcAnt = 1; })}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(CarregarConfigIni, MissingFileGivesDefaultsSilently) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const CargaConfigIni carga = Carregar_CONFIG_INI(QDir(dir.path()).filePath(NomeConfigIni));
    EXPECT_TRUE(carga.status.ok());
    EXPECT_EQ(carga.config, TConfiguracao{});
}

TEST(CarregarConfigIni, NameReachesTheFileWhateverItsCase) {
    QTemporaryDir dir;
    const QDir pasta(dir.path());
    EXPECT_EQ(CaminhoConfigIni(pasta), pasta.filePath("CONFIG.INI"));
    gravar(pasta.filePath("config.ini"), comLinha(2, "12"));
    EXPECT_EQ(CaminhoConfigIni(pasta), pasta.filePath("config.ini"));
    EXPECT_EQ(Carregar_CONFIG_INI(CaminhoConfigIni(pasta)).config.CasasD, 12);
}

TEST(CarregarConfigIni, ReadsTheFile) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(NomeConfigIni);
    gravar(path, comLinha(2, "12"));
    const CargaConfigIni carga = Carregar_CONFIG_INI(path);
    EXPECT_TRUE(carga.status.ok());
    EXPECT_EQ(carga.config, cfg([](TConfiguracao& c) { c.CasasD = 12; }));
}

TEST(CarregarConfigIni, UnreadableFileGivesDefaultsAndTheError) {
    QTemporaryDir dir;
    const QDir pasta(dir.path());
    ASSERT_TRUE(pasta.mkdir(NomeConfigIni));  // exists, cannot be read as a file
    const CargaConfigIni carga = Carregar_CONFIG_INI(pasta.filePath(NomeConfigIni));
    EXPECT_FALSE(carga.status.ok());
    EXPECT_TRUE(carga.status.error.contains(NomeConfigIni));
    EXPECT_EQ(carga.config, TConfiguracao{});
}

// The writer's layout.

QByteArray montar(const TConfiguracao& valores, const QByteArray& existente = {}) {
    QByteArray bytes;
    const platform::FileStatus status = Montar_CONFIG_INI(valores, platform::splitLines(existente), bytes);
    EXPECT_TRUE(status.ok()) << status.error.toStdString();
    return bytes;
}

TEST(Writer, DefaultsGiveTheDefaultFile) { EXPECT_EQ(montar(TConfiguracao{}), ArquivoPadrao); }

TEST(Writer, EveryFieldAtItsPosition) {
    const TConfiguracao c = cfg([](TConfiguracao& c) { c.SimboloD = u';'; c.OcultarD = 0; c.SimboloA = u' '; c.Agrupamento = 3; c.Zero = 0; c.CasasD = 65535; c.TelaCalcAnt = 0; c.LimparCalcAnt = 10000000; c.IncCalcAnt = 1; c.ForNumero = 0; c.ForSeparador = 0; c.ForData = 1; c.SalvarCalcAnterior = 0; c.ArquivoUsar = 1; c.ArquivoCalcAnt = 0; c.ArquivoMemoriaRecente = 1; c.ArquivoCaminho = QStringLiteral("/dados/c\u00E1lculo"); });
    EXPECT_EQ(montar(c), QByteArray(";N 30\r\n65535\r\n0\r\n10000000\r\n1NNSN\r\nSNS\r\n/dados/c\xC3\xA1lculo\r\n"));
}

TEST(Writer, KeepsLinesAfterTheSeventhByteForByte) {
    const QByteArray existente = "xN;2\r\n9\r\n9\r\n9\r\n1NNNN\r\nSSS\r\n/old\r\nline 8 \xFF\x81\r\n\tline 9";
    EXPECT_EQ(montar(TConfiguracao{}, existente), ArquivoPadrao + "line 8 \xFF\x81\r\n\tline 9\r\n");
}

TEST(Writer, ShortFileGainsTheMissingLines) {
    EXPECT_EQ(montar(cfg([](TConfiguracao& c) { c.CasasD = 8; }), ";S.11\r\n3\r\n45\r\n"),
              QByteArray(",S.11\r\n8\r\n60\r\n200\r\n0SSNS\r\nNNN\r\n\r\n"));
}

struct CasoSimbolos {
    const char* nome;
    QChar simboloD, simboloA;
    QByteArray linha1;
};

void PrintTo(const CasoSimbolos& caso, std::ostream* os) { *os << caso.nome; }

class WriterSymbols : public testing::TestWithParam<CasoSimbolos> {};

// Line 1 always holds exactly one byte per position.
TEST_P(WriterSymbols, Line1KeepsItsLayout) {
    const QByteArray bytes = montar(cfg([](TConfiguracao& c) { c.SimboloD = GetParam().simboloD; c.SimboloA = GetParam().simboloA; }));
    EXPECT_EQ(bytes.left(bytes.indexOf("\r\n")), GetParam().linha1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WriterSymbols,
    testing::Values(CasoSimbolos{"EqualSymbolsWrittenAsCommaAndPoint", u'.', u'.', ",S.11"},
                    CasoSimbolos{"EqualOtherSymbols", u';', u';', ",S.11"},
                    CasoSimbolos{"EmptyDecimalSymbol", QChar(), u'.', ",S.11"},
                    CasoSimbolos{"EmptyGroupingSymbol", u';', QChar(), ";S.11"},
                    CasoSimbolos{"EmptyGroupingBesidePoint", u'.', QChar(), ",S.11"},
                    CasoSimbolos{"SymbolOutsideWindows1252", QChar(0x066B), u'.', ",S.11"},
                    CasoSimbolos{"LineBreakSymbol", u'\n', u';', ",S;11"},
                    CasoSimbolos{"Windows1252Symbols", QChar(0x00B4), QChar(0x00B7), "\xB4S\xB7" "11"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(Writer, OutOfRangeGroupingWritesTheDefaultDigit) {
    EXPECT_EQ(montar(cfg([](TConfiguracao& c) { c.Agrupamento = 7; })).left(5), QByteArray(",S.11"));
}

TEST(Writer, RefusesAFolderThatWouldBreakTheLayout) {
    QByteArray bytes = "untouched";
    EXPECT_FALSE(Montar_CONFIG_INI(cfg([](TConfiguracao& c) { c.ArquivoCaminho = "/a\nb"; }), {}, bytes).ok());
    EXPECT_TRUE(bytes.isEmpty());
}

// Reader against writer: what the writer produces loads back to the same values.
class RoundTrip : public testing::TestWithParam<std::pair<const char*, TConfiguracao>> {};

TEST_P(RoundTrip, WriterThenReaderGivesTheRecord) {
    const TConfiguracao& c = GetParam().second;
    EXPECT_EQ(lerBytes(montar(c)), c);

    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(NomeConfigIni);
    const platform::FileStatus status = Salvar_CONFIG_INI(path, c);
    ASSERT_TRUE(status.ok()) << status.error.toStdString();
    const CargaConfigIni carga = Carregar_CONFIG_INI(path);
    EXPECT_TRUE(carga.status.ok());
    EXPECT_EQ(carga.config, c);
}

INSTANTIATE_TEST_SUITE_P(
    Records, RoundTrip,
    testing::Values(
        std::pair{"Defaults", TConfiguracao{}},
        std::pair{"EveryFlagFlipped",
                  cfg([](TConfiguracao& c) { c.OcultarD = 0; c.Zero = 0; c.IncCalcAnt = 1; c.ForNumero = 0; c.ForSeparador = 0; c.ForData = 1; c.SalvarCalcAnterior = 0; c.ArquivoUsar = 1; c.ArquivoCalcAnt = 1; c.ArquivoMemoriaRecente = 1; })},
        std::pair{"PointAndComma", cfg([](TConfiguracao& c) { c.SimboloD = u'.'; c.SimboloA = u','; })},
        std::pair{"SemicolonAndSpace", cfg([](TConfiguracao& c) { c.SimboloD = u';'; c.SimboloA = u' '; c.Agrupamento = 2; })},
        std::pair{"Windows1252Symbols", cfg([](TConfiguracao& c) { c.SimboloD = QChar(0x00B4); c.SimboloA = QChar(0x00B7); c.Agrupamento = 3; })},
        std::pair{"LowerLimits", cfg([](TConfiguracao& c) { c.Agrupamento = 0; c.CasasD = 1; c.TelaCalcAnt = 0; c.LimparCalcAnt = 1; })},
        std::pair{"UpperLimits", cfg([](TConfiguracao& c) { c.CasasD = 65535; c.TelaCalcAnt = 90; c.LimparCalcAnt = 10000000; })},
        std::pair{"FolderWithSpacesAndAccents",
                  cfg([](TConfiguracao& c) { c.ArquivoUsar = 1; c.ArquivoCaminho = QStringLiteral(" /dados/Cálculos 2024 "); })}),
    [](const auto& info) { return std::string(info.param.first); });

TEST(SalvarConfigIni, KeepsExtraLinesOfTheFileOnDisk) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(NomeConfigIni);
    gravar(path, comLinha(2, "7") + "eight\r\n\xE9nine\r\n");
    ASSERT_TRUE(Salvar_CONFIG_INI(path, TConfiguracao{}).ok());
    EXPECT_EQ(bytesDoArquivo(path), ArquivoPadrao + "eight\r\n\xE9nine\r\n");
}

TEST(SalvarConfigIni, FailuresLeaveTheFileAsItWas) {
    QTemporaryDir dir;
    const QDir pasta(dir.path());
    const QString path = pasta.filePath(NomeConfigIni);
    gravar(path, comLinha(2, "7"));
    EXPECT_FALSE(Salvar_CONFIG_INI(path, cfg([](TConfiguracao& c) { c.ArquivoCaminho = "a\rb"; })).ok());
    EXPECT_EQ(bytesDoArquivo(path), comLinha(2, "7"));

    // An existing file that cannot be read is not replaced: its extra lines would be lost.
    ASSERT_TRUE(pasta.mkdir("sub"));
    ASSERT_TRUE(pasta.mkdir("sub/" + NomeConfigIni));
    EXPECT_FALSE(Salvar_CONFIG_INI(pasta.filePath("sub/" + NomeConfigIni), TConfiguracao{}).ok());
    EXPECT_TRUE(QFileInfo(pasta.filePath("sub/" + NomeConfigIni)).isDir());
}

}  // namespace
}  // namespace numelio::settings
