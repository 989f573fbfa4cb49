// The settings window's rules without widgets: its own reading of CONFIG.INI,
// the corrections and rebuilt items of the symbol boxes, the warnings while
// typing, the external files and the save.
#include "settings/settings_window_rules.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "settings/config_ini.hpp"

using namespace numelio::settings;

namespace {

// GoogleTest prints a std::string as readable text when a comparison fails, so the QString values
// are converted before they are compared.
std::string s(const QString& t) { return t.toStdString(); }

// QByteArray(x) stops at the first NUL, so rows that need a NUL inside a line build that line
// themselves with an explicit length.
QList<QByteArray> lines(std::initializer_list<const char*> l) {
    QList<QByteArray> r;
    for (const char* x : l) r << QByteArray(x);
    return r;
}

const QList<QByteArray> Default = lines({",S.11", "50", "60", "200", "0SSNS", "NNN", ""});

// Default with line `n` (1-based) replaced.
QList<QByteArray> formatWith(int n, const QByteArray& line) {
    // QList shares its data until it is written to, so r[n - 1] detaches the copy and Default
    // stays as it is. n must lie between 1 and 7.
    QList<QByteArray> r = Default;
    r[n - 1] = line;
    return r;
}

// ---------------------------------------------------------------------------
// The window's reader.

struct Reading {
    const char* name;
    // Lines without their line ends, the form in which readWindowSettings takes them.
    QList<QByteArray> file;
    std::function<void(SettingsWindowState&)> changes;  // from the initial state
};

// A row states just what departs from a fresh SettingsWindowState, so an empty lambda means that
// the lines left the initial values standing, either because they were refused or because they say
// the same.
std::vector<Reading> readings() {
    using E = SettingsWindowState;
    return {
        {"no lines", {}, [](E&) {}},
        {"six lines are ignored whole", lines({".N,00", "8", "0", "5", "1NNSN", "SSS"}), [](E&) {}},
        {"the file saved from the defaults", Default, [](E&) {}},
        {"every field changed", lines({";N 30", "8", "0", "5", "1NNSN", "SSS", "C:\\batch folder"}),
         [](E& e) {
             e.SimboloD = ";";
             e.OcultarD = false;
             e.SimboloA = " ";
             e.Agrupamento = 3;
             e.Zero = 0;
             e.CasasD = 8;
             e.TelaCalcAnt = 0;
             e.LimparCalcAnt = 5;
             e.IncCalcAnt = 1;
             e.ForNumero = false;
             e.ForSeparador = false;
             e.ForData = true;
             e.SalvarCalcAnterior = false;
             e.ArquivoUsar = e.ArquivoCalcAnt = e.ArquivoMemoriaRecente = true;
             e.ArquivoCaminho = "C:\\batch folder";
         }},
        {"lines 8 and 9 play no part", Default + lines({"extra", "NNN"}), [](E&) {}},
        {"refused decimal digit 5", formatWith(1, "5S.11"), [](E&) {}},
        {"refused decimal R", formatWith(1, "RS;11"), [](E& e) { e.SimboloA = ";"; }},
        {"refused decimal j", formatWith(1, "jS.11"), [](E&) {}},
        {"letter a is a decimal symbol", formatWith(1, "aS.11"), [](E& e) { e.SimboloD = "a"; }},
        // A NUL byte is no symbol (a save could not write it): the defaults.
        {"NUL decimal symbol refused", formatWith(1, QByteArray("\0S;11", 5)), [](E& e) { e.SimboloA = ";"; }},
        {"NUL grouping symbol refused", formatWith(1, QByteArray(";S\0" "11", 5)), [](E& e) { e.SimboloD = ";"; }},
        {"NUL for both symbols refused", formatWith(1, QByteArray("\0S\0" "11", 5)), [](E&) {}},
        {"lower-case r is a decimal symbol", formatWith(1, "rS.11"), [](E& e) { e.SimboloD = "r"; }},
        {"equal symbols '.': grouping becomes ','", formatWith(1, ".S.11"),
         [](E& e) {
             // The decimal symbol wins and the grouping symbol gives way: '.' is kept as decimal,
             // so grouping moves to ','. In the next row the decimal ',' pushes grouping back to
             // '.', which is the initial state.
             e.SimboloD = ".";
             e.SimboloA = ",";
         }},
        {"equal symbols ',': grouping stays '.'", formatWith(1, ",S,11"), [](E&) {}},
        {"refused decimal corrected to the stored grouping ','", formatWith(1, "5S,11"), [](E&) {}},
        {"grouping digit taken without check", formatWith(1, ",S521"),
         [](E& e) {
             // The reader takes the 5 as it stands, although correctGroupingSymbol would turn it
             // into '.'. The following 2 and 1 are the style and the leading-zero item.
             e.SimboloA = "5";
             e.Agrupamento = 2;
         }},
        {"lower-case flags", formatWith(1, ",n.11"), [](E& e) { e.OcultarD = false; }},
        {"other letters keep the check box", formatWith(1, ",x.11"), [](E&) {}},
        {"style 4 selects nothing new", formatWith(1, ",S.40"), [](E& e) { e.Zero = 0; }},
        {"four characters suffice, zero stays", formatWith(1, ",N;0"),
         [](E& e) {
             // The four characters are ',', 'N', ';' and '0'. The fifth, the leading-zero item, is
             // absent, so Zero keeps its initial 1.
             e.OcultarD = false;
             e.SimboloA = ";";
             e.Agrupamento = 0;
         }},
        {"three characters: line 1 ignored", formatWith(1, ";N "), [](E&) {}},
        {"places 0 brought up to 1", formatWith(2, "0"), [](E& e) { e.CasasD = 1; }},
        {"places 70000 brought down to 65535", formatWith(2, "70000"), [](E& e) { e.CasasD = 65535; }},
        {"places 65535", formatWith(2, "65535"), [](E& e) { e.CasasD = 65535; }},
        {"places -5 brought up to 1", formatWith(2, "-5"), [](E& e) { e.CasasD = 1; }},
        {"places abc: 50", formatWith(2, "abc"), [](E&) {}},
        {"places empty: 50", formatWith(2, ""), [](E&) {}},
        {"places beyond any integer: 50", formatWith(2, "99999999999999999999"), [](E&) {}},
        {"history share 95 brought down to 90", formatWith(3, "95"), [](E& e) { e.TelaCalcAnt = 90; }},
        {"history share 45 taken", formatWith(3, "45"), [](E& e) { e.TelaCalcAnt = 45; }},
        {"history share x: 60", formatWith(3, "x"), [](E&) {}},
        {"limit 10000001 brought down", formatWith(4, "10000001"), [](E& e) { e.LimparCalcAnt = 10000000; }},
        {"limit 0 brought up to 1", formatWith(4, "0"), [](E& e) { e.LimparCalcAnt = 1; }},
        {"line 5 lower case", formatWith(5, "1nnsn"),
         [](E& e) {
             e.IncCalcAnt = 1;
             e.ForNumero = false;
             e.ForSeparador = false;
             e.ForData = true;
             e.SalvarCalcAnterior = false;
         }},
        {"line 5 digit 2 selects the first item", formatWith(5, "2SSNS"), [](E&) {}},
        {"line 5 digit 9 selects the first item", formatWith(5, "9SSNS"), [](E&) {}},
        {"line 5 letter selects the first item", formatWith(5, "xSSNS"), [](E&) {}},
        {"line 5 short still read", formatWith(5, "1N"),
         [](E& e) {
             // Positions beyond the end of the line leave their controls alone: "1N" sets the
             // inclusion item and the number flag, and the other three flags stay as they were.
             e.IncCalcAnt = 1;
             e.ForNumero = false;
         }},
        {"line 5 empty", formatWith(5, ""), [](E&) {}},
        {"line 6 short still read", formatWith(6, "sS"), [](E& e) { e.ArquivoUsar = e.ArquivoCalcAnt = true; }},
        {"line 6 lower case", formatWith(6, "sns"), [](E& e) { e.ArquivoUsar = e.ArquivoMemoriaRecente = true; }},
        {"line 7 unchanged, blanks kept", formatWith(7, "  /tmp/a b  "), [](E& e) { e.ArquivoCaminho = "  /tmp/a b  "; }},
    };
}

class WindowReader : public testing::TestWithParam<Reading> {};

// Comparing the symbols and numbers one by one makes a failure name the field; the whole-state
// comparison at the end also covers the style, the leading-zero item and the flags.
TEST_P(WindowReader, FillsTheControls) {
    const Reading& l = GetParam();
    SettingsWindowState expectedValue;
    l.changes(expectedValue);
    const SettingsWindowState read = readWindowSettings(l.file);
    EXPECT_EQ(s(read.SimboloD), s(expectedValue.SimboloD));
    EXPECT_EQ(s(read.SimboloA), s(expectedValue.SimboloA));
    EXPECT_EQ(s(read.ArquivoCaminho), s(expectedValue.ArquivoCaminho));
    EXPECT_EQ(read.CasasD, expectedValue.CasasD);
    EXPECT_EQ(read.TelaCalcAnt, expectedValue.TelaCalcAnt);
    EXPECT_EQ(read.LimparCalcAnt, expectedValue.LimparCalcAnt);
    EXPECT_EQ(read.IncCalcAnt, expectedValue.IncCalcAnt);
    EXPECT_TRUE(read == expectedValue);
}

// Turns a row's title into a name GoogleTest accepts. Distinct titles must still differ after
// their punctuation and blanks have become '_', or registering the tests fails.
std::string rowName(const char* name) {
    std::string n;
    for (const char* c = name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Files, WindowReader, testing::ValuesIn(readings()),
                         [](const testing::TestParamInfo<Reading>& info) { return rowName(info.param.name); });

// Whatever the file holds, what the window then saves loads back to exactly
// what the window showed (a digit taken as grouping symbol is saved as ".").
TEST_P(WindowReader, WhatASaveWritesTheLoaderAccepts) {
    // The comparison is made on the converted settings and not on the window state, because
    // settingsFromWindow may change a value: a grouping symbol 5 is shown as 5 but stored as '.'.
    const SettingsWindowState read = readWindowSettings(GetParam().file);
    const TConfiguracao expectedValue = settingsFromWindow(read);
    QByteArray bytes;
    ASSERT_TRUE(Build_CONFIG_INI(expectedValue, GetParam().file, bytes).ok());
    EXPECT_TRUE(ReadConfigIni(numelio::platform::splitLines(bytes)) == expectedValue) << bytes.toStdString();
}

// A plain TEST, so it runs in the suite WindowReader, while the parameterised cases run in
// Files/WindowReader.
TEST(WindowReader, ReadsTheFileFromDisk) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("CONFIG.INI");
    // A missing file is an ordinary first start: the initial state with an ok status, unlike the
    // folder at the end of this test, which reports an error.
    EXPECT_TRUE(loadWindowSettings(path).state == SettingsWindowState{});
    EXPECT_TRUE(loadWindowSettings(path).status.ok());

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Read as ";N 21", "8", "7", "9", "0SSNS" and "NNN": LF, a lone CR and CR LF each end one
    // line, and the final line end does not open a seventh.
    f.write(";N 21\n8\r7\r\n9\n0SSNS\nNNN\n");  // mixed line ends, 6 lines
    f.close();
    EXPECT_TRUE(loadWindowSettings(path).state == SettingsWindowState{});
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("/x\n");
    f.close();
    const SettingsWindowState e = loadWindowSettings(path).state;
    EXPECT_EQ(s(e.SimboloD), ";");
    EXPECT_EQ(e.CasasD, 8);
    EXPECT_EQ(e.TelaCalcAnt, 7);
    EXPECT_EQ(s(e.ArquivoCaminho), "/x");

    // A folder in the file's place cannot be read: initial state and an error.
    QDir(dir.path()).mkdir("other");
    const WindowSettingsRead folder = loadWindowSettings(dir.filePath("other"));
    EXPECT_FALSE(folder.status.ok());
    EXPECT_TRUE(folder.state == SettingsWindowState{});
}

// ---------------------------------------------------------------------------
// Symbol boxes.

TEST(SymbolBoxes, DecimalSymbolCorrections) {
    // An accepted symbol comes back unchanged, and so does an empty text; an empty box is a matter
    // for the warnings and the save.
    const struct {
        const char* typed;
        const char* result;
    } rows[] = {{"5", ","}, {"R", ","}, {"j", ","}, {"a", "a"}, {" ", " "},  {"r", "r"},
                 {"-", ","}, {";", ";"}, {".", "."}, {"", ""},   {"\\", ","}, {"e", "e"}};
    for (const auto& c : rows) EXPECT_EQ(s(correctDecimalSymbol(c.typed)), c.result) << '"' << c.typed << '"';

    // Exactly 35 refused characters: every one becomes ",".
    const QString refused = QString::fromUtf16(RefusedDecimalSymbols);
    // fromUtf16 without a length reads up to a terminating zero, so the constant has to end with
    // one. Adding or removing a refused symbol means changing this count.
    EXPECT_EQ(refused.size(), 35);
    for (QChar c : refused) EXPECT_EQ(s(correctDecimalSymbol(QString(c))), ",") << QString(c).toStdString();
}

// The grouping box is more lenient than the decimal one: R and j are refused there and accepted
// here, while digits and the minus fall back to '.'.
TEST(SymbolBoxes, GroupingSymbolCorrections) {
    const struct {
        const char* typed;
        const char* result;
    } rows[] = {{"5", "."}, {"0", "."}, {"-", "."}, {"R", "R"}, {"j", "j"}, {"a", "a"}, {" ", " "}, {"", ""}};
    for (const auto& c : rows)
        EXPECT_EQ(s(correctGroupingSymbol(c.typed)), c.result) << '"' << c.typed << '"';
}

// The position of an item is the value that gets stored: leading-zero item 0 is the form without
// the zero and item 1 the form with it. The sample for style 2 has eight digits, so that it splits
// into whole pairs.
TEST(SymbolBoxes, RebuiltItems) {
    EXPECT_EQ(leadingZeroItems("a"), (QStringList{"a73", "0a73"}));
    EXPECT_EQ(leadingZeroItems(","), (QStringList{",73", "0,73"}));
    EXPECT_EQ(leadingZeroItems(""), (QStringList{"73", "073"}));
    EXPECT_EQ(groupingStyleItems(" "), (QStringList{"123456789", "123 456 789", "12 34 56 78", "12 34 56 789"}));
    EXPECT_EQ(groupingStyleItems("."), (QStringList{"123456789", "123.456.789", "12.34.56.78", "12.34.56.789"}));
    EXPECT_EQ(groupingStyleItems(""), (QStringList{"123456789", "123456789", "12345678", "123456789"}));
}

// Two empty boxes count as equal too, which gives both warnings, and the equal-symbols one comes
// first.
TEST(SymbolBoxes, WarningsWhileTyping) {
    using A = SymbolWarning;
    EXPECT_EQ(warningsOnSymbolChange(".", "."), QList<A>{A::EqualSymbols});
    EXPECT_EQ(warningsOnSymbolChange("", "."), QList<A>{A::EmptyBox});
    EXPECT_EQ(warningsOnSymbolChange("", ""), (QList<A>{A::EqualSymbols, A::EmptyBox}));
    EXPECT_EQ(warningsOnSymbolChange(";", "."), QList<A>{});
}

// ---------------------------------------------------------------------------
// External files.

TEST(ExternalFiles, ListFollowsBothCheckBoxes) {
    // The results use the separators of the platform, so the expected paths are built the same way
    // and the test holds on Windows as well.
    const QString p = QDir::toNativeSeparators("/data/batch");
    const QString sep = QDir::separator();
    EXPECT_EQ(externalFiles("/data/batch", false, false), (QStringList{p + sep + "input.txt", p + sep + "output.txt"}));
    EXPECT_EQ(externalFiles("/data/batch", true, false),
              (QStringList{p + sep + "input.txt", p + sep + "output.txt", p + sep + "memory.txt"}));
    EXPECT_EQ(externalFiles("/data/batch", false, true),
              (QStringList{p + sep + "input.txt", p + sep + "output.txt", p + sep + "last.txt"}));
    EXPECT_EQ(externalFiles("/data/batch", true, true), (QStringList{p + sep + "input.txt", p + sep + "output.txt",
                                                                     p + sep + "memory.txt", p + sep + "last.txt"}));
    // An empty folder is the working folder, where the batch mode looks.
    EXPECT_EQ(externalFiles("", true, true), (QStringList{"input.txt", "output.txt", "memory.txt", "last.txt"}));
}

TEST(ExternalFiles, CreatesOnlyTheMissingOnesEmpty) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // ASSERT_TRUE inside a lambda leaves the lambda and not the test, so a failed write shows up
    // as a failure while the lines after the call still run.
    auto write = [&](const QString& name, const QByteArray& content) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    write("input.txt", "2\r\n+\r\n3\r\n");
    write("Memory.txt", "1\r\n");  // another spelling of memory.txt: the same file for the batch mode

    ASSERT_TRUE(createMissingFiles(externalFiles(dir.path(), true, false)).ok());
    // Sorting by name is case-sensitive here, which puts Memory.txt before the lower-case names. A
    // second entry spelled memory.txt would mean the existing file had not been recognised.
    const QStringList present = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(present, (QStringList{"Memory.txt", "input.txt", "output.txt"}));
    EXPECT_EQ(QFileInfo(dir.filePath("output.txt")).size(), 0);
    QFile entry(dir.filePath("input.txt"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_EQ(entry.readAll(), QByteArray("2\r\n+\r\n3\r\n"));
    EXPECT_EQ(QFileInfo(dir.filePath("Memory.txt")).size(), 3);
}

// The first path lies in a folder that does not exist, the second in one that does. That
// output.txt is absent afterwards shows the loop ended at the failure, since creating it would
// have worked.
TEST(ExternalFiles, StopsAtTheFirstFileThatCannotBeCreated) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList paths{QDir::toNativeSeparators(dir.filePath("missing/input.txt")),
                               QDir::toNativeSeparators(dir.filePath("output.txt"))};
    const numelio::platform::FileStatus status = createMissingFiles(paths);
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(status.error.contains("input.txt")) << s(status.error);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("output.txt")));
}

// ---------------------------------------------------------------------------
// Saving.

QByteArray save(const SettingsWindowState& e, const QByteArray& existing = QByteArray(), bool hasFile = false) {
    // Each call works in a temporary folder of its own. Failures come back as texts in angle
    // brackets, which match no expected file, so the caller's comparison fails and prints the
    // reason.
    QTemporaryDir dir;
    const QString path = dir.filePath("CONFIG.INI");
    if (hasFile) {
        // f is local to this block, so the file is flushed and closed before saveWindowSettings
        // reads it.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return "<cannot prepare>";
        f.write(existing);
    }
    if (!saveWindowSettings(path, e).ok()) return "<failed>";
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The lines end in CR LF on any platform, and the empty folder still gets its own line, without
// which the window would ignore the file when reading it back.
TEST(Save, WritesTheStoredLayout) {
    const QByteArray defaultValue = ",S.11\r\n50\r\n60\r\n200\r\n0SSNS\r\nNNN\r\n\r\n";
    EXPECT_EQ(save(SettingsWindowState{}), defaultValue);

    // left(7) below is the whole first line: five characters and CR LF. With equal symbols both
    // are replaced, so the ';' is lost from both places.
    SettingsWindowState equal;
    equal.SimboloD = ";";
    equal.SimboloA = ";";
    EXPECT_EQ(save(equal).left(7), QByteArray(",S.11\r\n")) << "equal symbols write ',' and '.'";

    // Here just the empty symbol is replaced; the ';' chosen for grouping is kept.
    SettingsWindowState empty;
    empty.SimboloD = "";
    empty.SimboloA = ";";
    EXPECT_EQ(save(empty).left(7), QByteArray(",S;11\r\n")) << "an empty box writes the default";

    SettingsWindowState notCorrected;  // the focus never left the boxes
    notCorrected.SimboloD = "R";
    notCorrected.SimboloA = "7";
    EXPECT_EQ(save(notCorrected).left(7), QByteArray(",S.11\r\n")) << "refused symbols are never written";

    SettingsWindowState everything;
    everything.SimboloD = "a";
    everything.OcultarD = false;
    everything.SimboloA = " ";
    everything.Agrupamento = 3;
    everything.Zero = 0;
    everything.CasasD = 65535;
    everything.TelaCalcAnt = 0;
    everything.LimparCalcAnt = 10000000;
    everything.IncCalcAnt = 1;
    everything.ForNumero = false;
    everything.ForSeparador = false;
    everything.ForData = true;
    everything.SalvarCalcAnterior = false;
    everything.ArquivoUsar = true;
    everything.ArquivoCalcAnt = false;
    everything.ArquivoMemoriaRecente = true;
    everything.ArquivoCaminho = "/srv/batch";
    EXPECT_EQ(save(everything), QByteArray("aN 30\r\n65535\r\n0\r\n10000000\r\n1NNSN\r\nSNS\r\n/srv/batch\r\n"));
}

TEST(Save, KeepsLinesAfterTheSeventhAndFillsShortFiles) {
    EXPECT_EQ(save(SettingsWindowState{}, "xxxxx\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nline 8\r\n\xE9 9\n", true),
              QByteArray(",S.11\r\n50\r\n60\r\n200\r\n0SSNS\r\nNNN\r\n\r\nline 8\r\n\xE9 9\r\n"));
    EXPECT_EQ(save(SettingsWindowState{}, "a\r\nb\r\nc\r\n", true),
              QByteArray(",S.11\r\n50\r\n60\r\n200\r\n0SSNS\r\nNNN\r\n\r\n"));
}

TEST(Save, FailsWithoutTouchingAnUnreadableFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("CONFIG.INI"));
    EXPECT_FALSE(saveWindowSettings(dir.filePath("CONFIG.INI"), SettingsWindowState{}).ok());
    EXPECT_TRUE(QFileInfo(dir.filePath("CONFIG.INI")).isDir());
}

// Places, share and limit go to the nearest end of their range: 0 to 1, 95 to 90, -3 to 1. The two
// choices go back to their initial values: style -1 is written as 1, not 0, and inclusion 5 as 0,
// not 1.
TEST(Save, OutOfRangeValuesAreBroughtIntoRange) {
    SettingsWindowState e;
    e.CasasD = 0;
    e.TelaCalcAnt = 95;
    e.LimparCalcAnt = -3;
    e.Agrupamento = -1;
    e.IncCalcAnt = 5;
    EXPECT_EQ(save(e), QByteArray(",S.11\r\n1\r\n90\r\n1\r\n0SSNS\r\nNNN\r\n\r\n"));
}

}  // namespace
