/*
 * Runs one calculation through files in a temporary folder and compares the whole folder, names
 * and bytes, with what should be left. The table rows go through Modo_Silencioso: "input.txt"
 * holds the operands and the operator, the run empties it and writes "output.txt", and the
 * settings decide whether "last.txt" and "Memory.txt" are written too. Two tests call
 * computeBatchInput and NewMemory directly, because a date line and odd history counts are easier
 * to fix there than through files. The last tests cover a run that fails, where the input has to
 * survive, and the choice of the folder.
 */
#include "calculator/batch_mode.hpp"

#include <QTemporaryDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <ostream>

#include "file_bytes.hpp"

namespace numelio::calculator {
namespace {

using namespace numelio::testing_files;
using settings::ConfigIniValues;

// Supplies the words the expected files contain, such as "Number:", "Date:" and "Remain". The
// error text is "#Erro#" with this table too, so that text does not show which language was used.
const localisation::MainWindowTable& English = localisation::mainWindowTable(localisation::Language::EN);

BatchModeResult run(const ConfigIniValues& config) { return Modo_Silencioso(config, English); }

template <typename Tweak>
ConfigIniValues cfg(Tweak tweak) {
    // The qualified name is needed: plain cfg would find this template itself, since a name of the
    // inner namespace hides one brought in by a using directive.
    return testing_files::cfg<ConfigIniValues>(tweak);
}

struct BatchCase {
    const char* name;
    ConfigIniValues config;                // ArquivoCaminho is set to the test's folder
    // Maps a file name to its exact bytes; an empty value is a file that exists with no content,
    // which differs from a file that is absent.
    QMap<QString, QByteArray> before;     // the folder's files before the run
    // False means the settings or the input gave nothing to do. That is not an error, so ok() must
    // hold for those rows as well.
    bool ran;
    // The comparison covers the whole folder, so a file the settings did not ask for fails the row
    // just as a wrong result does.
    QMap<QString, QByteArray> after;    // every file of the folder after the run
};

// googletest finds this overload through the argument's namespace and prints the row's name in
// place of a dump of the struct.
void PrintTo(const BatchCase& row, std::ostream* os) { *os << row.name; }

class BatchMode : public testing::TestWithParam<BatchCase> {};

TEST_P(BatchMode, WritesTheFilesOfOneCalculation) {
    const BatchCase& row = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    for (auto it = row.before.begin(); it != row.before.end(); ++it)
        ASSERT_TRUE(writeFileBytes(folder.filePath(it.key()), it.value()));

    // The parameter is const and shared, and the folder's path exists only once the test runs, so
    // the path goes into a copy.
    ConfigIniValues config = row.config;
    config.ArquivoCaminho = dir.path().toStdString();
    const BatchModeResult result = run(config);
    EXPECT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.ran, row.ran);
    EXPECT_EQ(filesInFolder(folder), row.after);
}

// The external files are on but both history files are off, so a run leaves just the emptied input
// and "output.txt".
const ConfigIniValues Enabled = cfg([](ConfigIniValues& c) { c.ArquivoUsar = 1; });
// Adds "last.txt", which is replaced by each calculation: operands, operator, "=" and result, one
// per line.
const ConfigIniValues WithLast = cfg([](ConfigIniValues& c) { c.ArquivoUsar = 1; c.ArquivoMemoriaRecente = 1; });
// Adds "Memory.txt", which grows: its first line is the count of entries, and the new entry goes
// to the top unless IncCalcAnt is 1.
const ConfigIniValues WithMemory = cfg([](ConfigIniValues& c) { c.ArquivoUsar = 1; c.ArquivoCalcAnt = 1; });
// The usual layout of the input: first operand, operator, second operand. A fourth line "%" turns
// the second operand into a percentage.
const QByteArray Sum = crlf({"2", "+", "3"});

// With + and - the percentage is taken of the first operand's size, without its sign: 200 + 10 %
// is 200 + 20 = 220, and -200 + 10 % is -200 + 20 = -180, not -220. With / it is a plain fraction:
// 200 / 0,1 = 2.000. A whole result keeps one decimal, as in "5,0". An unknown or absent operator
// gives "#Erro#", while 1 / 0 gives "0,0", the value of the division operation itself.
// UserNumberFormat swaps the two symbols, so "1,234.5" reads as one thousand two hundred
// thirty-four and a half.
INSTANTIATE_TEST_SUITE_P(
    Calculations, BatchMode,
    testing::Values(
        BatchCase{"Addition", Enabled, {{"input.txt", Sum}}, true, {{"input.txt", ""}, {"output.txt", crlf({"5,0"})}}},
        BatchCase{"GroupedProduct", Enabled, {{"input.txt", crlf({"1234567", "*", "2"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"2.469.134,0"})}}},
        BatchCase{"PercentOfSum", Enabled, {{"input.txt", crlf({"200", "+", "10", "%"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"220,0"})}}},
        BatchCase{"PercentOfDifference", Enabled, {{"input.txt", crlf({"200", "-", "10", "%"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"180,0"})}}},
        BatchCase{"PercentOfNegativeSum", Enabled, {{"input.txt", crlf({"-200", "+", "10", "%"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"-180,0"})}}},
        BatchCase{"PercentDivision", Enabled, {{"input.txt", crlf({"200", "/", "10", "%"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"2.000,0"})}}},
        BatchCase{"RootLowerCaseNoThirdLine", Enabled, {{"input.txt", crlf({"25", "r"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"5,0"})}}},
        BatchCase{"RootUpperCaseIgnoresThirdLine", Enabled, {{"input.txt", crlf({"1.000.000", "R", "7"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"1.000,0"})}}},
        BatchCase{"UnknownOperator", Enabled, {{"input.txt", crlf({"2", "x", "3"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"#Erro#"})}}},
        BatchCase{"NoOperatorLine", Enabled, {{"input.txt", crlf({"2"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"#Erro#"})}}},
        BatchCase{"OnlyFirstCharacterOfOperatorLine", Enabled, {{"input.txt", crlf({"7", "-7", "2"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"5,0"})}}},
        BatchCase{"MissingSecondOperandCountsAsZero", WithLast, {{"input.txt", crlf({"2", "+"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"2,0"})}, {"last.txt", crlf({"2,0", "+", "0,0", "=", "2,0"})}}},
        BatchCase{"LinesAfterTheFourthIgnored", Enabled, {{"input.txt", crlf({"2", "*", "3", "x", "%", "9"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"6,0"})}}},
        BatchCase{"LfLineEnds", Enabled, {{"input.txt", "9\n-\n4"}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"5,0"})}}},
        BatchCase{"DivisionByZeroGivesTheOperationsValue", Enabled, {{"input.txt", crlf({"1", "/", "0"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"0,0"})}}},
        BatchCase{"UserNumberFormat", cfg([](ConfigIniValues& c) { c.SimboloD = '.'; c.SimboloA = ','; c.ArquivoUsar = 1; }),
                 {{"input.txt", crlf({"1,234.5", "+", "0.25"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"1,234.75"})}}}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty "input.txt" is what a finished run leaves behind, so it has to count as no calculation
// or each later start would add an error to the history. When nothing runs, no file may change:
// the input keeps its bytes with the external files off, and "Memory.txt" stays as it was even
// though its setting is on.
INSTANTIATE_TEST_SUITE_P(
    NotRun, BatchMode,
    testing::Values(BatchCase{"EmptyInput", WithMemory, {{"input.txt", ""}}, false, {{"input.txt", ""}}},
                    BatchCase{"ExternalFilesOff", cfg([](ConfigIniValues& c) { c.ArquivoCalcAnt = 1; c.ArquivoMemoriaRecente = 1; }),
                             {{"input.txt", Sum}}, false, {{"input.txt", Sum}}},
                    BatchCase{"NoInput", WithMemory, {{"Memory.txt", crlf({"1", "x"})}}, false,
                             {{"Memory.txt", crlf({"1", "x"})}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The separator follows an entry added at the top and precedes one added at the end, so entries
// stay divided either way. A count of 4 becomes 5 and also numbers the new entry. At the limit,
// LimparCalcAnt = 3 with a count of 3, the old entries are dropped and counting restarts at 1; an
// unreadable count such as "many" restarts at 1 too but keeps them. The operand is recorded as
// used: 10 % in a product is stored as 0,1. The remainder takes the first operand's sign, so -7
// and 2 give -1. Existing files are found in any letter case and keep their spelling.
INSTANTIATE_TEST_SUITE_P(
    HistoryFiles, BatchMode,
    testing::Values(
        BatchCase{"LastWithoutDate", WithLast, {{"input.txt", Sum}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"5,0"})}, {"last.txt", crlf({"2,0", "+", "3,0", "=", "5,0"})}}},
        BatchCase{"LastOperatorLines", WithLast, {{"input.txt", crlf({"-7", "|", "2"})}}, true,
                 {{"input.txt", ""},
                  {"output.txt", crlf({"-1,0"})},
                  {"last.txt", crlf({"-7,0", "Remain", "2,0", "=", "-1,0"})}}},
        BatchCase{"LastProductAndQuotientSymbols", WithLast, {{"input.txt", crlf({"7", "\\", "2"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"3,0"})}, {"last.txt", crlf({"7,0", "\\", "2,0", "=", "3,0"})}}},
        BatchCase{"LastPercentRecordsAdjustedOperand", WithLast, {{"input.txt", crlf({"200", "*", "10", "%"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"20,0"})}, {"last.txt", crlf({"200,0", "\xD7", "0,1", "=", "20,0"})}}},
        BatchCase{"LastError", WithLast, {{"input.txt", crlf({"2", "?", "3"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"#Erro#"})}, {"last.txt", crlf({"#Erro#"})}}},
        BatchCase{"NewMemoryAtTheTop", WithMemory, {{"input.txt", Sum}}, true,
                 {{"input.txt", ""},
                  {"output.txt", crlf({"5,0"})},
                  {"Memory.txt", crlf({"1", "Number: 1", "2,0", "+", "3,0", "=", "5,0", Separator})}}},
        BatchCase{"NewMemoryAtTheEnd", cfg([](ConfigIniValues& c) { c.IncCalcAnt = 1; c.ArquivoUsar = 1; c.ArquivoCalcAnt = 1; }),
                 {{"input.txt", Sum}}, true,
                 {{"input.txt", ""},
                  {"output.txt", crlf({"5,0"})},
                  {"Memory.txt", crlf({"1", Separator, "Number: 1", "2,0", "+", "3,0", "=", "5,0"})}}},
        BatchCase{"MemoryAddsAtTheTop", WithMemory,
                 {{"input.txt", crlf({"6", "/", "4"})}, {"Memory.txt", crlf({"4", "Number: 4", "old", Separator})}},
                 true,
                 {{"input.txt", ""},
                  {"output.txt", crlf({"1,5"})},
                  {"Memory.txt", crlf({"5", "Number: 5", "6,0", "\xF7", "4,0", "=", "1,5", Separator, "Number: 4",
                                       "old", Separator})}}},
        BatchCase{"MemoryAddsAtTheEndWithoutSeparator",
                 cfg([](ConfigIniValues& c) { c.IncCalcAnt = 1; c.ForSeparador = 0; c.ArquivoUsar = 1; c.ArquivoCalcAnt = 1; }),
                 {{"input.txt", Sum}, {"Memory.txt", crlf({"1", "Number: 1", "old"})}}, true,
                 {{"input.txt", ""},
                  {"output.txt", crlf({"5,0"})},
                  {"Memory.txt", crlf({"2", "Number: 1", "old", "Number: 2", "2,0", "+", "3,0", "=", "5,0"})}}},
        BatchCase{"MemoryWithoutNumbers", cfg([](ConfigIniValues& c) { c.ForNumero = 0; c.ArquivoUsar = 1; c.ArquivoCalcAnt = 1; }),
                 {{"input.txt", Sum}, {"Memory.txt", crlf({"1", "old"})}}, true,
                 {{"input.txt", ""},
                  {"output.txt", crlf({"5,0"})},
                  {"Memory.txt", crlf({"2", "2,0", "+", "3,0", "=", "5,0", Separator, "old"})}}},
        BatchCase{"MemoryAtLimitStartsAgainWithoutAsking",
                 cfg([](ConfigIniValues& c) { c.LimparCalcAnt = 3; c.ArquivoUsar = 1; c.ArquivoCalcAnt = 1; }),
                 {{"input.txt", Sum}, {"Memory.txt", crlf({"3", "Number: 3", "old"})}}, true,
                 {{"input.txt", ""},
                  {"output.txt", crlf({"5,0"})},
                  {"Memory.txt", crlf({"1", "Number: 1", "2,0", "+", "3,0", "=", "5,0", Separator})}}},
        BatchCase{"MemoryCountNotAnInteger", WithMemory,
                 {{"input.txt", Sum}, {"Memory.txt", crlf({"many", "old"})}}, true,
                 {{"input.txt", ""},
                  {"output.txt", crlf({"5,0"})},
                  {"Memory.txt", crlf({"1", "Number: 1", "2,0", "+", "3,0", "=", "5,0", Separator, "old"})}}},
        BatchCase{"EmptyMemoryFile", WithMemory, {{"input.txt", Sum}, {"Memory.txt", ""}}, true,
                 {{"input.txt", ""},
                  {"output.txt", crlf({"5,0"})},
                  {"Memory.txt", crlf({"1", "Number: 1", "2,0", "+", "3,0", "=", "5,0", Separator})}}},
        BatchCase{"MemoryError", WithMemory, {{"input.txt", crlf({"2", "", "3"})}}, true,
                 {{"input.txt", ""},
                  {"output.txt", crlf({"#Erro#"})},
                  {"Memory.txt", crlf({"1", "Number: 1", "#Erro#", Separator})}}},
        BatchCase{"NamesInAnyCase", cfg([](ConfigIniValues& c) { c.ArquivoUsar = 1; c.ArquivoCalcAnt = 1; c.ArquivoMemoriaRecente = 1; }),
                 {{"INPUT.TXT", Sum}, {"memory.txt", crlf({"1", "old"})}, {"Output.Txt", "stale"}, {"LAST.txt", "stale"}},
                 true,
                 {{"INPUT.TXT", ""},
                  {"Output.Txt", crlf({"5,0"})},
                  {"LAST.txt", crlf({"2,0", "+", "3,0", "=", "5,0"})},
                  {"memory.txt", crlf({"2", "Number: 2", "2,0", "+", "3,0", "=", "5,0", Separator, "old"})}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A date line: the words of the language, then the moment.
TEST(BatchEntry, DateLinesInTheFilesLanguage) {
    // Zeroes the fields that are not set below. tm_year counts from 1900 and tm_mon from 0, so 124
    // and 2 mean March 2024.
    std::tm moment{};
    moment.tm_year = 124;
    moment.tm_mon = 2;
    moment.tm_mday = 5;
    moment.tm_hour = 14;
    moment.tm_min = 7;
    moment.tm_sec = 9;
    // ForData adds the date line at the head of an entry; the default settings leave it out, as
    // the entries in the tables above show.
    const ConfigIniValues withDate = cfg([](ConfigIniValues& c) { c.ForData = 1; });
    // The moment is passed in, not read from the clock, so the expected bytes can be fixed.
    const BatchCalculation root = computeBatchInput(crlf({"25", "r"}).toStdString(), withDate, English, moment, true);
    EXPECT_EQ(root.output, "5,0\r\n");
    // A root has one operand, so its entry puts the operator line first and has no line for a
    // second operand.
    EXPECT_EQ(QByteArray::fromStdString(root.entry), crlf({"Date: 2024/03/05 - 14:07:09", "V\xAF", "25,0", "=", "5,0"}));

    const auto& pt = localisation::mainWindowTable(localisation::Language::PT);
    // The table changes the words, "Data:" and "Resto", but not the order or the padding of the
    // date and time.
    const BatchCalculation rest = computeBatchInput(crlf({"7", "|", "2"}).toStdString(), withDate, pt, moment, true);
    EXPECT_EQ(QByteArray::fromStdString(rest.entry), crlf({"Data: 2024/03/05 - 14:07:09", "7,0", "Resto", "2,0", "=", "1,0"}));
    // An empty previous history is treated as a new one: the count line is created and the entry
    // gets number 1. The accented letter is one byte, 0xFA, so the history is not UTF-8.
    EXPECT_EQ(QByteArray::fromStdString(NewMemory("", rest.entry, withDate, pt)),
              crlf({"1", "N\xFAmero: 1", "Data: 2024/03/05 - 14:07:09", "7,0", "Resto", "2,0", "=", "1,0", Separator}));
}

// The history file's count: a byte order mark is skipped, a count that is no
// number or too large starts at 1, the limit starts a new history.
TEST(BatchEntry, MemoryCounts) {
    // The entry already ends its own line; NewMemory places it as it is and does not look inside
    // it.
    const std::string entry = crlf({"x"}).toStdString();
    // The expected values rest on these defaults: entries numbered, separated, and added at the
    // top.
    const ConfigIniValues defaultValue;
    struct Case {
        const char* name;
        QByteArray previous;
        QByteArray newValue;
    };
    // The two large counts end differently. 99999999999999999999 does not fit an integer, so it
    // counts as no number: numbering restarts but "old" stays. 2147483647 can be read and is past
    // the limit, so the history itself restarts and "old" goes; adding 1 to it would overflow a
    // 32-bit int. The last row splits "2\rold\nolder" into three lines and writes them all back
    // with CR LF, including the final line that had no ending.
    for (const Case& row : {
             Case{"bom", "\xEF\xBB\xBF" + crlf({"4", "old"}), crlf({"5", "Number: 5", "x", Separator, "old"})},
             Case{"too large", crlf({"99999999999999999999", "old"}), crlf({"1", "Number: 1", "x", Separator, "old"})},
             Case{"largest 32-bit count is past the limit", crlf({"2147483647", "old"}),
                  crlf({"1", "Number: 1", "x", Separator})},
             Case{"lone CR and LF line ends", "2\rold\nolder", crlf({"3", "Number: 3", "x", Separator, "old", "older"})},
         })
        EXPECT_EQ(QByteArray::fromStdString(NewMemory(row.previous.toStdString(), entry, defaultValue, English)), row.newValue)
            << row.name;
}

// A batch file that is not a regular file, or a folder in its place, stops
// the run with an error before anything is written; "input.txt" keeps the
// calculation.
struct FailureCase {
    const char* name;
    QString folderInPlaceOf;  // a folder of this name stands where a file is expected
};

void PrintTo(const FailureCase& row, std::ostream* os) { *os << row.name; }

class BatchModeFailures : public testing::TestWithParam<FailureCase> {};

// All the files have to be checked before the first write. If "output.txt" were written and
// "last.txt" then failed, the folder would hold half a result.
TEST_P(BatchModeFailures, ReportTheFileAndWriteNothing) {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    // A folder cannot be opened for writing by any user, while permission bits would not stop a
    // test run as root.
    ASSERT_TRUE(folder.mkdir(GetParam().folderInPlaceOf));
    // In the row where "input.txt" itself is the folder, no file of that name can be created
    // beside it.
    const bool entryInPlace = GetParam().folderInPlaceOf != "input.txt";
    if (entryInPlace) {
        ASSERT_TRUE(writeFileBytes(folder.filePath("input.txt"), Sum));
    }

    // All three outputs are switched on in each row, so whichever name is blocked is one the run
    // needs.
    const BatchModeResult result = run(cfg([&](ConfigIniValues& c) {
        c.ArquivoUsar = 1;
        c.ArquivoCalcAnt = 1;
        c.ArquivoMemoriaRecente = 1;
        c.ArquivoCaminho = dir.path().toStdString();
    }));
    // ran says that batch mode took the start, not that it finished; a failed run is told apart by
    // ok().
    EXPECT_TRUE(result.ran);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error.find(GetParam().folderInPlaceOf.toStdString()), std::string::npos) << result.error;
    // The blocking folder is not part of the expected map: filesInFolder lists files, so the
    // "input.txt" row expects an empty map.
    QMap<QString, QByteArray> expectedValue;
    if (entryInPlace) expectedValue["input.txt"] = Sum;
    EXPECT_EQ(filesInFolder(folder), expectedValue);
}

INSTANTIATE_TEST_SUITE_P(Table, BatchModeFailures,
                         testing::Values(FailureCase{"InputUnreadable", "input.txt"},
                                         FailureCase{"LastUnwritable", "last.txt"},
                                         FailureCase{"MemoryUnreadable", "Memory.txt"},
                                         FailureCase{"OutputUnwritable", "output.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BatchModeFolder, EmptyFolderMeansTheWorkingFolder) {
    QTemporaryDir dir;
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    ASSERT_TRUE(writeFileBytes("input.txt", Sum));
    // ArquivoCaminho keeps its default here, which leaves the current folder as the place to look.
    const BatchModeResult result = run(cfg([](ConfigIniValues& c) { c.ArquivoUsar = 1; }));
    QDir::setCurrent(before);
    EXPECT_TRUE(result.ran);
    EXPECT_TRUE(result.ok()) << result.error;
    // The process has left the folder by now, so the result is read through a full path.
    EXPECT_EQ(readFileBytes(QDir(dir.path()).filePath("output.txt")), crlf({"5,0"}));
}

// The external files are on but line 7 names no folder: an error, not a
// silent start of the window.
TEST(BatchModeFolder, MissingFolderIsAnError) {
    QTemporaryDir dir;
    // A path inside a fresh temporary folder is sure not to exist.
    const std::string missing = QDir(dir.path()).filePath("absent").toStdString();
    const BatchModeResult result = run(cfg([&](ConfigIniValues& c) {
        c.ArquivoUsar = 1;
        c.ArquivoCaminho = missing;
    }));
    EXPECT_TRUE(result.ran);
    EXPECT_NE(result.error.find(missing), std::string::npos) << result.error;
    // The run must not create the folder it was told to use, or a mistyped path would go
    // unnoticed.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(missing)));
}

}  // namespace
}  // namespace numelio::calculator
