/*
 * Checks how a TConfiguracao record converts to and from its seven-line text form. Bytes given to
 * the reader must yield a record in which a value that fails its check falls back to its default,
 * and a record given to the writer must yield exact CRLF-ended bytes. Both directions are anchored
 * on DefaultFile: reader cases swap one of its lines through withLine, and writer cases compare
 * the whole output or its first line. The load and save functions then run on real files in
 * temporary folders, covering missing, unreadable and already filled files.
 */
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

// A record: the defaults with the changes `tweak` makes.
template <typename Tweak>
TConfiguracao cfg(Tweak tweak) {
    // Fields that the callback leaves alone keep their defaults, so an expected value built here
    // names just the differences, and the equality check still covers the rest.
    TConfiguracao c;
    tweak(c);
    return c;
}

// The file the settings window writes with every control at its default.
const QByteArray DefaultFile = ",S.11\r\n50\r\n60\r\n200\r\n0SSNS\r\nNNN\r\n\r\n";

// The default file with line `n` (1..7) replaced by `line`.
QByteArray withLine(int n, const QByteArray& line) {
    // DefaultFile ends in LF, so the split gives eight pieces: the seven lines, each still
    // carrying its CR, and an empty tail.
    QList<QByteArray> lines = DefaultFile.split('\n');
    lines.removeLast();  // after the last LF
    for (QByteArray& l : lines) l.chop(1);  // the CR
    // The replacement goes in unchanged, NUL bytes included. The index is not checked, so n must
    // stay within 1..7.
    lines[n - 1] = line;
    QByteArray file;
    for (const QByteArray& l : lines) file += l + "\r\n";
    return file;
}

// Splits raw bytes with the same platform::splitLines that assemble uses for existing content, so
// reader and writer cases agree on what a line is.
TConfiguracao readFileBytes(const QByteArray& file) { return ReadConfigIni(platform::splitLines(file)); }

// An open failure comes back as a marker text instead of stopping the test, so it shows up as a
// mismatch in the caller's comparison.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return f.readAll();
}

// Replaces any previous content. The fatal assertions need a void function and leave just this
// helper, not the calling test. The QFile destructor closes the file on return, so a load that
// follows sees all the bytes.
void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// One row of the reader table: file content and the record it must load as.
struct ReadCase {
    // Becomes part of the test name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    // Rows with a NUL pass an explicit length, since a QByteArray built from a plain C string
    // would end at the NUL. "\0" and "11" are separate literals because "\011" would be read as
    // one octal escape; the same split keeps "\xB7" from swallowing the digits after it.
    QByteArray file;
    // An empty initializer in a row stands for the default record, meaning that nothing from the
    // altered line was taken.
    TConfiguracao expectedValue;
};

// GoogleTest finds this through argument-dependent lookup, so it has to live in the namespace of
// ReadCase. Parameters then print as their row name.
void PrintTo(const ReadCase& row, std::ostream* os) { *os << row.name; }

class Reader : public testing::TestWithParam<ReadCase> {};

// Compares whole records, so a bad value that also disturbed a neighbouring field would fail the
// row too.
TEST_P(Reader, TakesEachValueThatPassesItsCheck) {
    EXPECT_EQ(readFileBytes(GetParam().file), GetParam().expectedValue);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, Reader,
    testing::Values(
        ReadCase{"DefaultFileGivesDefaults", DefaultFile, {}},
        ReadCase{"EmptyFile", "", {}},
        // line 1
        ReadCase{"Line1_DigitDecimalSymbolFallsBack", withLine(1, "5S.11"), {}},
        ReadCase{"Line1_BothPoints", withLine(1, ".S.11"), cfg([](TConfiguracao& c) { c.SimboloD = u'.'; c.SimboloA = u','; })},
        ReadCase{"Line1_BothCommas", withLine(1, ",S,11"), {}},
        ReadCase{"Line1_LetterIsTaken", withLine(1, "xS.11"), cfg([](TConfiguracao& c) { c.SimboloD = u'x'; })},
        ReadCase{"Line1_MinusSymbolsFallBack", withLine(1, "-S-11"), {}},
        // A NUL byte is no symbol (a save could not write it): the defaults.
        ReadCase{"Line1_NulDecimalSymbolFallsBack", withLine(1, QByteArray("\0S;11", 5)),
                    cfg([](TConfiguracao& c) { c.SimboloA = u';'; })},
        ReadCase{"Line1_NulGroupingSymbolFallsBack", withLine(1, QByteArray(";S\0" "11", 5)),
                    cfg([](TConfiguracao& c) { c.SimboloD = u';'; })},
        ReadCase{"Line1_NulForBothFallsBack", withLine(1, QByteArray("\0S\0" "11", 5)), {}},
        ReadCase{"Line1_FallbackThenEqualCheck", withLine(1, "-S,11"), {}},
        ReadCase{"Line1_HideDecimalsNoGrouping", withLine(1, ",N.01"), cfg([](TConfiguracao& c) { c.OcultarD = 0; c.Agrupamento = 0; })},
        ReadCase{"Line1_LowerCaseN", withLine(1, ",n.21"), cfg([](TConfiguracao& c) { c.OcultarD = 0; c.Agrupamento = 2; })},
        ReadCase{"Line1_GroupingOutOfRange", withLine(1, ",S.4x"), {}},
        ReadCase{"Line1_FourCharactersLeaveAllFive", withLine(1, "N;30"), {}},
        ReadCase{"Line1_AfterFifthIgnored", withLine(1, ";n 30xyz"),
                    cfg([](TConfiguracao& c) { c.SimboloD = u';'; c.OcultarD = 0; c.SimboloA = u' '; c.Agrupamento = 3; c.Zero = 0; })},
        ReadCase{"Line1_Windows1252Symbol", withLine(1, "\xB4S\xB7" "11"),
                    cfg([](TConfiguracao& c) { c.SimboloD = QChar(0x00B4); c.SimboloA = QChar(0x00B7); })},
        // line 2
        ReadCase{"Line2_Zero", withLine(2, "0"), {}},
        ReadCase{"Line2_65536", withLine(2, "65536"), {}},
        ReadCase{"Line2_NotANumber", withLine(2, "abc"), {}},
        ReadCase{"Line2_65535", withLine(2, "65535"), cfg([](TConfiguracao& c) { c.CasasD = 65535; })},
        ReadCase{"Line2_One", withLine(2, "1"), cfg([](TConfiguracao& c) { c.CasasD = 1; })},
        ReadCase{"Line2_Empty", withLine(2, ""), {}},
        ReadCase{"Line2_Blanks", withLine(2, " 20"), {}},
        ReadCase{"Line2_Sign", withLine(2, "+20"), {}},
        ReadCase{"Line2_LeadingZeros", withLine(2, "007"), cfg([](TConfiguracao& c) { c.CasasD = 7; })},
        ReadCase{"Line2_HugeNumber", withLine(2, "18446744073709551621"), {}},
        // line 3
        ReadCase{"Line3_45", withLine(3, "45"), cfg([](TConfiguracao& c) { c.TelaCalcAnt = 45; })},
        ReadCase{"Line3_95", withLine(3, "95"), {}},
        ReadCase{"Line3_ZeroHidesHistory", withLine(3, "0"), cfg([](TConfiguracao& c) { c.TelaCalcAnt = 0; })},
        ReadCase{"Line3_90", withLine(3, "90"), cfg([](TConfiguracao& c) { c.TelaCalcAnt = 90; })},
        // line 4
        ReadCase{"Line4_TenMillion", withLine(4, "10000000"), cfg([](TConfiguracao& c) { c.LimparCalcAnt = 10000000; })},
        ReadCase{"Line4_AboveTenMillion", withLine(4, "10000001"), {}},
        ReadCase{"Line4_Zero", withLine(4, "0"), {}},
        ReadCase{"Line4_One", withLine(4, "1"), cfg([](TConfiguracao& c) { c.LimparCalcAnt = 1; })},
        // line 5
        ReadCase{"Line5_AllChanged", withLine(5, "1nnsn"),
                    cfg([](TConfiguracao& c) { c.IncCalcAnt = 1; c.ForNumero = 0; c.ForSeparador = 0; c.ForData = 1; c.SalvarCalcAnterior = 0; })},
        ReadCase{"Line5_UpperCase", withLine(5, "1NNSN"),
                    cfg([](TConfiguracao& c) { c.IncCalcAnt = 1; c.ForNumero = 0; c.ForSeparador = 0; c.ForData = 1; c.SalvarCalcAnterior = 0; })},
        ReadCase{"Line5_OtherCharactersKeepDefaults", withLine(5, "2xyzw"), {}},
        ReadCase{"Line5_FourCharacters", withLine(5, "1nns"), {}},
        // line 6
        ReadCase{"Line6_TooShort", withLine(6, "SS"), {}},
        ReadCase{"Line6_AllSet", withLine(6, "sSs"),
                    cfg([](TConfiguracao& c) { c.ArquivoUsar = 1; c.ArquivoCalcAnt = 1; c.ArquivoMemoriaRecente = 1; })},
        ReadCase{"Line6_Mixed", withLine(6, "SNSx"), cfg([](TConfiguracao& c) { c.ArquivoUsar = 1; c.ArquivoMemoriaRecente = 1; })},
        // line 7 and after
        ReadCase{"Line7_Unchanged", withLine(7, " /tmp/a b\\c "), cfg([](TConfiguracao& c) { c.ArquivoCaminho = " /tmp/a b\\c "; })},
        ReadCase{"Line7_Local8Bit", withLine(7, "/dados/c\xC3\xA1lculo"),
                    cfg([](TConfiguracao& c) { c.ArquivoCaminho = QStringLiteral("/dados/c\u00E1lculo"); })},
        ReadCase{"LinesAfterSeventhIgnored", DefaultFile + "xS.21\r\n7\r\n", {}},
        // missing lines and other line ends
        ReadCase{"TwoLines", ",N.01\r\n12", cfg([](TConfiguracao& c) { c.OcultarD = 0; c.Agrupamento = 0; c.CasasD = 12; })},
        ReadCase{"LfLineEnds", ";S 20\n30\n", cfg([](TConfiguracao& c) { c.SimboloD = u';'; c.SimboloA = u' '; c.Agrupamento = 2; c.Zero = 0; c.CasasD = 30; })},
        ReadCase{"CrLineEnds", ",S.11\r50\r60\r200\r1SSNS\r", cfg([](TConfiguracao& c) { c.IncCalcAnt = 1; })}),
    [](const auto& info) { return std::string(info.param.name); });

// Absence is not an error: the status stays ok and the record equals the defaults.
TEST(LoadConfigIni, MissingFileGivesDefaultsSilently) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ConfigIniLoad load = Carregar_CONFIG_INI(QDir(dir.path()).filePath(ConfigIniName));
    EXPECT_TRUE(load.status.ok());
    EXPECT_EQ(load.config, TConfiguracao{});
}

TEST(LoadConfigIni, NameReachesTheFileWhateverItsCase) {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    // With no file in the folder yet, the path falls back to the upper-case name.
    EXPECT_EQ(ConfigIniPath(folder), folder.filePath("CONFIG.INI"));
    write(folder.filePath("config.ini"), withLine(2, "12"));
    // Once a lower-case file exists, the lookup must return its actual name; on a case-sensitive
    // file system the upper-case path would miss it and the load would silently give defaults.
    EXPECT_EQ(ConfigIniPath(folder), folder.filePath("config.ini"));
    EXPECT_EQ(Carregar_CONFIG_INI(ConfigIniPath(folder)).config.CasasD, 12);
}

TEST(LoadConfigIni, ReadsTheFile) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(ConfigIniName);
    write(path, withLine(2, "12"));
    const ConfigIniLoad load = Carregar_CONFIG_INI(path);
    EXPECT_TRUE(load.status.ok());
    EXPECT_EQ(load.config, cfg([](TConfiguracao& c) { c.CasasD = 12; }));
}

// Unlike a missing file, one that exists but cannot be opened must report an error that names it,
// while the record is still usable as defaults.
TEST(LoadConfigIni, UnreadableFileGivesDefaultsAndTheError) {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    ASSERT_TRUE(folder.mkdir(ConfigIniName));  // exists, cannot be read as a file
    const ConfigIniLoad load = Carregar_CONFIG_INI(folder.filePath(ConfigIniName));
    EXPECT_FALSE(load.status.ok());
    EXPECT_TRUE(load.status.error.contains(ConfigIniName));
    EXPECT_EQ(load.config, TConfiguracao{});
}

// The writer's layout.

QByteArray assemble(const TConfiguracao& values, const QByteArray& existing = {}) {
    QByteArray bytes;
    const platform::FileStatus status = Build_CONFIG_INI(values, platform::splitLines(existing), bytes);
    // A non-fatal check, because fatal assertions cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(status.ok()) << status.error.toStdString();
    return bytes;
}

TEST(Writer, DefaultsGiveTheDefaultFile) { EXPECT_EQ(assemble(TConfiguracao{}), DefaultFile); }

TEST(Writer, EveryFieldAtItsPosition) {
    const TConfiguracao c = cfg([](TConfiguracao& c) { c.SimboloD = u';'; c.OcultarD = 0; c.SimboloA = u' '; c.Agrupamento = 3; c.Zero = 0; c.CasasD = 65535; c.TelaCalcAnt = 0; c.LimparCalcAnt = 10000000; c.IncCalcAnt = 1; c.ForNumero = 0; c.ForSeparador = 0; c.ForData = 1; c.SalvarCalcAnterior = 0; c.ArquivoUsar = 1; c.ArquivoCalcAnt = 0; c.ArquivoMemoriaRecente = 1; c.ArquivoCaminho = QStringLiteral("/dados/c\u00E1lculo"); });
    EXPECT_EQ(assemble(c), QByteArray(";N 30\r\n65535\r\n0\r\n10000000\r\n1NNSN\r\nSNS\r\n/dados/c\xC3\xA1lculo\r\n"));
}

TEST(Writer, KeepsLinesAfterTheSeventhByteForByte) {
    // FF followed by 81 is not valid UTF-8, so passing the extra lines through a text decoder
    // could alter them. The last line has no line end here and must gain CRLF in the output.
    const QByteArray existing = "xN;2\r\n9\r\n9\r\n9\r\n1NNNN\r\nSSS\r\n/old\r\nline 8 \xFF\x81\r\n\tline 9";
    EXPECT_EQ(assemble(TConfiguracao{}, existing), DefaultFile + "line 8 \xFF\x81\r\n\tline 9\r\n");
}

TEST(Writer, ShortFileGainsTheMissingLines) {
    // The three lines present are replaced, not merged: ';', 3 and 45 give way to the record's
    // ',', 8 and 60.
    EXPECT_EQ(assemble(cfg([](TConfiguracao& c) { c.CasasD = 8; }), ";S.11\r\n3\r\n45\r\n"),
              QByteArray(",S.11\r\n8\r\n60\r\n200\r\n0SSNS\r\nNNN\r\n\r\n"));
}

// A pair of symbols and the first line they must produce, without its line end.
struct SymbolsCase {
    const char* name;
    QChar simboloD, simboloA;
    QByteArray line1;
};

void PrintTo(const SymbolsCase& row, std::ostream* os) { *os << row.name; }

// Gives the symbol rows a suite of their own, apart from the reader's.
class WriterSymbols : public testing::TestWithParam<SymbolsCase> {};

// Line 1 always holds exactly one byte per position.
TEST_P(WriterSymbols, Line1KeepsItsLayout) {
    // The lambda captures nothing and can still call GetParam because that is a static member of
    // the fixture's base.
    const QByteArray bytes = assemble(cfg([](TConfiguracao& c) { c.SimboloD = GetParam().simboloD; c.SimboloA = GetParam().simboloA; }));
    EXPECT_EQ(bytes.left(bytes.indexOf("\r\n")), GetParam().line1);
}

// The writer follows the reader's order: replace each unusable symbol by its default, then reset
// both if they are equal. With '.' and an empty grouping symbol, the latter becomes '.', the two
// clash, and ",S.11" is written. With ';' there is no clash, so ";S.11" keeps the chosen decimal
// symbol. U+066B has no Windows-1252 byte and a line break would split the line, so both count as
// unusable.
INSTANTIATE_TEST_SUITE_P(
    Table, WriterSymbols,
    testing::Values(SymbolsCase{"EqualSymbolsWrittenAsCommaAndPoint", u'.', u'.', ",S.11"},
                    SymbolsCase{"EqualOtherSymbols", u';', u';', ",S.11"},
                    SymbolsCase{"EmptyDecimalSymbol", QChar(), u'.', ",S.11"},
                    SymbolsCase{"EmptyGroupingSymbol", u';', QChar(), ";S.11"},
                    SymbolsCase{"EmptyGroupingBesidePoint", u'.', QChar(), ",S.11"},
                    SymbolsCase{"SymbolOutsideWindows1252", QChar(0x066B), u'.', ",S.11"},
                    SymbolsCase{"LineBreakSymbol", u'\n', u';', ",S;11"},
                    SymbolsCase{"Windows1252Symbols", QChar(0x00B4), QChar(0x00B7), "\xB4S\xB7" "11"}),
    [](const auto& info) { return std::string(info.param.name); });

// A grouping of 7 is written as 1, a digit the reader accepts, and the line keeps its five
// characters.
TEST(Writer, OutOfRangeGroupingWritesTheDefaultDigit) {
    EXPECT_EQ(assemble(cfg([](TConfiguracao& c) { c.Agrupamento = 7; })).left(5), QByteArray(",S.11"));
}

TEST(Writer, RefusesAFolderThatWouldBreakTheLayout) {
    // Starts non-empty to prove that a refused build clears the output, leaving no stale bytes
    // that a caller could take for a result.
    QByteArray bytes = "untouched";
    EXPECT_FALSE(Build_CONFIG_INI(cfg([](TConfiguracao& c) { c.ArquivoCaminho = "/a\nb"; }), {}, bytes).ok());
    EXPECT_TRUE(bytes.isEmpty());
}

// Reader against writer: what the writer produces loads back to the same values.
class RoundTrip : public testing::TestWithParam<std::pair<const char*, TConfiguracao>> {};

// Goes through memory first, then through a file, so a failure in the second half alone points at
// the disk functions. Only records already within the accepted ranges can come back equal, since
// others are replaced by defaults on the way.
TEST_P(RoundTrip, WriterThenReaderGivesTheRecord) {
    const TConfiguracao& c = GetParam().second;
    EXPECT_EQ(readFileBytes(assemble(c)), c);

    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(ConfigIniName);
    // The folder is new, so this also covers saving where no file exists yet.
    const platform::FileStatus status = Save_CONFIG_INI(path, c);
    ASSERT_TRUE(status.ok()) << status.error.toStdString();
    const ConfigIniLoad load = Carregar_CONFIG_INI(path);
    EXPECT_TRUE(load.status.ok());
    EXPECT_EQ(load.config, c);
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

TEST(SaveConfigIni, KeepsExtraLinesOfTheFileOnDisk) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(ConfigIniName);
    write(path, withLine(2, "7") + "eight\r\n\xE9nine\r\n");
    ASSERT_TRUE(Save_CONFIG_INI(path, TConfiguracao{}).ok());
    EXPECT_EQ(fileBytes(path), DefaultFile + "eight\r\n\xE9nine\r\n");
}

TEST(SaveConfigIni, FailuresLeaveTheFileAsItWas) {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const QString path = folder.filePath(ConfigIniName);
    write(path, withLine(2, "7"));
    // A lone CR also counts as a line end for the reader, so a folder holding one would spill into
    // an eighth line; the save is refused before the file changes.
    EXPECT_FALSE(Save_CONFIG_INI(path, cfg([](TConfiguracao& c) { c.ArquivoCaminho = "a\rb"; })).ok());
    EXPECT_EQ(fileBytes(path), withLine(2, "7"));

    // An existing file that cannot be read is not replaced: its extra lines would be lost.
    ASSERT_TRUE(folder.mkdir("sub"));
    // A directory under the file's name exists but cannot be opened for reading, which gives the
    // unreadable case without relying on permissions.
    ASSERT_TRUE(folder.mkdir("sub/" + ConfigIniName));
    EXPECT_FALSE(Save_CONFIG_INI(folder.filePath("sub/" + ConfigIniName), TConfiguracao{}).ok());
    // Confirms that the failed save did not remove or replace what was there.
    EXPECT_TRUE(QFileInfo(folder.filePath("sub/" + ConfigIniName)).isDir());
}

}  // namespace
}  // namespace numelio::settings
