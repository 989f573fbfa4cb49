/*
 * Checks how the calculation history goes to and from its text file: a count line, then the
 * history lines, as Windows-1252 bytes with CR LF ends. A load reads the file, may ask whether to
 * drop a history that has reached the limit, and merges in the calculations a HistoryJournal
 * recorded before it. The journal then carries the outcome of the load to the close, which writes
 * the given content, merges with the stored file or adds just the session's entries to it. Most
 * tests work on a real file in a temporary folder of their own and compare whole contents, so a
 * changed byte, number or line order shows up.
 */
#include "calculator/history_file.hpp"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

#include "tests/support/capped_child.hpp"

#include "file_bytes.hpp"

namespace numelio::calculator {

// gtest finds PrintTo by argument-dependent lookup in the namespace of MemoryContent. That lookup
// does not follow the unnamed namespace below, so this overload has to stay outside it.
void PrintTo(const MemoryContent& c, std::ostream* os) {
    *os << "{count " << c.count << ", lines [";
    // Each line is quoted, so that empty lines and blanks at the ends can be seen in a failure
    // message.
    for (const QString& l : numelio::platform::toStringList(c.lines)) *os << '"' << l.toStdString() << "\" ";
    *os << "]}";
}

namespace {

using namespace numelio::testing_files;
using settings::TConfiguracao;

// Two characters, V and the macron, which the file holds as the two bytes 56 AF. The lines of a
// root entry carry this mark above the operand.
const QString Root = QStringLiteral("V\u00AF");
const QString Times = QStringLiteral("\u00D7");

// The expected lines hold the labels of these texts, "Number: " and "Date: ", so another language
// here would break them.
const localisation::MainTexts& english() { return localisation::EnglishTexts(); }

// ---- count line and layout

struct CountCase {
    // Becomes the end of the test's name through the lambda given to the suite, so it must be
    // unique within the table and made of letters and digits.
    const char* name;
    QString line;
    qint32 value;
};

// Without a PrintTo, gtest would show the raw bytes of the struct as the parameter. The other
// tables below do the same.
void PrintTo(const CountCase& row, std::ostream* os) { *os << row.name; }

class CountLine : public testing::TestWithParam<CountCase> {};

TEST_P(CountLine, ReadsAnIntegerOrZero) { EXPECT_EQ(ReadCount(GetParam().line), GetParam().value); }

// The whole line must be a 32-bit integer, or the count is 0: "12a" does not give 12, and
// 2147483648, one above the largest value, gives 0 rather than the largest. A UTF-8 byte order
// mark in front is skipped. Its literal is split before "42" because the hex escape \xBF would
// otherwise take in the digits. The smallest value is written as -2147483647 - 1 because
// 2147483648 alone does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Table, CountLine,
    testing::Values(CountCase{"Plain", "12", 12}, CountCase{"Zero", "0", 0},
                    CountCase{"LeadingZeros", "007", 7}, CountCase{"Empty", "", 0},
                    CountCase{"Letters", "abc", 0}, CountCase{"DigitsThenLetter", "12a", 0},
                    CountCase{"LeadingBlank", " 12", 0}, CountCase{"TrailingBlank", "12 ", 0},
                    CountCase{"Negative", "-3", -3}, CountCase{"Plus", "+4", 4},
                    CountCase{"SignOnly", "-", 0}, CountCase{"Exponent", "1e3", 0},
                    CountCase{"Largest", "2147483647", 2147483647},
                    CountCase{"TooLarge", "2147483648", 0},
                    CountCase{"Smallest", "-2147483648", -2147483647 - 1},
                    CountCase{"TooSmall", "-2147483649", 0},
                    CountCase{"ByteOrderMark", QString::fromLatin1("\xEF\xBB\xBF" "42"), 42},
                    CountCase{"HugeDigitRun", QString(400, u'9'), 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A stored count at the largest 32-bit value: the next calculation keeps that
// number instead of overflowing.
TEST(CountLine, LargestCountSaturates) {
    // Both ways of counting up are checked: the box's own next number, and the merge of one
    // journal entry into a stored history that is already at the largest count.
    History box;
    box.set({}, 2147483647);
    EXPECT_EQ(box.nextNumber(), 2147483647);
    EXPECT_EQ(box.QtdCalcAnt(), 2147483647);
    JournalEntry entry;
    entry.lines = {"x"};
    EXPECT_EQ(MergeEntries({2147483647, {}}, {entry}).count, 2147483647);
}

// The first line is used up as the count even when it is not a number: {"x", "a", "", "b"} gives
// count 0 and keeps the three lines after "x", the empty one included. In the other direction a
// count line is made even for an empty history.
TEST(MemoryLayout, FirstLineIsTheCount) {
    EXPECT_EQ(ReadMemory({}), (MemoryContent{0, {}}));
    EXPECT_EQ(ReadMemory({"5"}), (MemoryContent{5, {}}));
    EXPECT_EQ(ReadMemory({"x", "a", "", "b"}), (MemoryContent{0, {"a", "", "b"}}));
    EXPECT_EQ(numelio::platform::toStringList(MemoryLines({3, {"a", "b"}})), (QStringList{"3", "a", "b"}));
    EXPECT_EQ(numelio::platform::toStringList(MemoryLines({0, {}})), (QStringList{"0"}));
}

TEST(MemoryFile, SaveWritesWindows1252WithCrLfAndLoadGivesItBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = MemoryTxtPath(QDir(dir.path()));
    // The empty line, backslash and braces are there to show that lines are written as they stand,
    // with no escaping and no line dropped.
    const MemoryContent content{
        2, {"Number: 2", Root, "25,0", "=", "5,0", SeparatorText, "Number: 1", "1,5", Times, "4,0", "=", "6,0", SeparatorText, "",
            QStringLiteral("7 \u00F7 \\ {x}")}};
    ASSERT_TRUE(WriteMemoryFile(path, content).ok());
    // Each character becomes one byte: the macron AF, the times sign D7, the division sign F7.
    // UTF-8 would give two bytes for each of these.
    EXPECT_EQ(readFileBytes(path), crlf({"2", "Number: 2", "V\xAF", "25,0", "=", "5,0", Separator, "Number: 1", "1,5",
                                    "\xD7", "4,0", "=", "6,0", Separator, "", "7 \xF7 \\ {x}"}));
    MemoryContent read;
    ASSERT_TRUE(ReadMemoryFile(path, read).ok());
    EXPECT_EQ(read, content);
}

// The lines are kept as the file's bytes: every byte of the languages'
// accented letters and of 0x80 to 0x9F (including the five that Windows-1252
// leaves unassigned) comes back and is written again exactly.
TEST(MemoryFile, LoadAndSaveKeepEveryByteOfTheLines) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = MemoryTxtPath(QDir(dir.path()));
    // 32 bytes, 0x80 to 0x9F, in one line. Here Windows-1252 differs from Latin-1, so a mix-up of
    // the two would show.
    QByteArray high;
    for (int b = 0x80; b < 0xA0; ++b) high.append(char(b));
    const QByteArray file = crlf({"2", "N\xFAmero: 2", "Fecha: 2024/03/05 - 14:07:09", "1.234,5", "\xD7",
                                     "-0,25", "=", "-308,625", high, "C\xE1lculos anteriores \xE7\xE3\xF1\xC9",
                                     "V\xAF", "\x80 1,5"});
    ASSERT_TRUE(writeFileBytes(path, file));
    MemoryContent read;
    ASSERT_TRUE(ReadMemoryFile(path, read).ok());
    EXPECT_EQ(read.count, 2);
    ASSERT_EQ(read.lines.size(), 11);
    EXPECT_EQ(read.lines[0], QStringLiteral("N\u00FAmero: 2"));
    EXPECT_EQ(read.lines[7].toString().at(0), QChar(0x20AC));
    EXPECT_EQ(read.lines[7].toString().at(0x1F), QChar(0x0178));
    EXPECT_EQ(read.lines[10], QStringLiteral("\u20AC 1,5"));
    // Must hold for the high bytes too, although their text has characters above U+00FF such as
    // the euro sign.
    for (const numelio::platform::CompactText& line : read.lines) EXPECT_TRUE(line.isNarrow());
    // With the old file gone, the comparison below can succeed only on bytes that the write
    // produced.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(WriteMemoryFile(path, read).ok());
    EXPECT_EQ(readFileBytes(path), file);
}

// With no file present the path has the upper-case name. Once a file exists under another case its
// own name is returned, so that on a case-sensitive file system the history is not split over two
// files.
TEST(MemoryFile, NameReachesTheFileWhateverItsCase) {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    EXPECT_EQ(MemoryTxtPath(folder), folder.filePath("MEMORY.TXT"));
    ASSERT_TRUE(writeFileBytes(folder.filePath("Memory.txt"), "0\r\n"));
    EXPECT_EQ(MemoryTxtPath(folder), folder.filePath("Memory.txt"));
}

// ---- the load: file states and the limit question

struct LoadCase {
    const char* name;
    std::optional<QByteArray> file;  // MEMORY.TXT's bytes; none: no file
    // The question is asked once the stored count is equal to or above this value.
    qint32 limit;
    bool answer;                      // Yes (true) or No to the question
    // Where this is false, `answer` must make no difference: BelowLimit would answer Yes and still
    // keeps its lines.
    bool expectedQuestion;
    // The progress values the load reports, in order. They show its path: 80 right after 20
    // without a file, 60 in place of 80 for an empty file, and a final 90 when the question was
    // asked.
    QList<int> positions;
    MemoryContent expectedValue;
};

void PrintTo(const LoadCase& row, std::ostream* os) { *os << row.name; }

class Load : public testing::TestWithParam<LoadCase> {};

// Runs one load with an empty journal, so the result comes from the file and the answer alone. The
// two callbacks count the questions and collect the progress values.
TEST_P(Load, SetsBoxAndCount) {
    const LoadCase& row = GetParam();
    QTemporaryDir dir;
    const QString path = MemoryTxtPath(QDir(dir.path()));
    if (row.file) {
        ASSERT_TRUE(writeFileBytes(path, *row.file));
    }

    int questions = 0;
    QList<int> positions;
    HistoryJournal before;
    const MemoryLoad load = MemoriaDeCalcCarregar(
        path, row.limit, before,
        [&] {
            ++questions;
            return row.answer;
        },
        [&](int p) { positions.append(p); });

    ASSERT_TRUE(load.status.ok()) << load.status.error.toStdString();
    EXPECT_EQ(load.history, row.expectedValue);
    EXPECT_EQ(questions, row.expectedQuestion ? 1 : 0);
    EXPECT_EQ(positions, row.positions);
    // A finished load is no longer pending and not marked as failed. The close depends on both
    // states to choose how it saves.
    EXPECT_FALSE(before.pending());
    EXPECT_FALSE(before.loadFailed());
    // This holds for the answer Yes as well: the history is dropped from the result, while the
    // file keeps its old bytes until a save.
    if (row.file) {
        EXPECT_EQ(readFileBytes(path), *row.file) << "the load never writes";
    }
}

// With limit 200, a count of 3 asks nothing, while 200 and 250 ask. Yes then gives count 0 and no
// lines, and No keeps both. In CountNotAnInteger "abc" reads as 0, which is below even a limit of
// 1, so nothing is asked and the line "A" stays. The last row shows that bare LF ends, and a last
// line with no end at all, are accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, Load,
    testing::Values(
        LoadCase{"NoFile", std::nullopt, 200, false, false, {20, 80}, {0, {}}},
        LoadCase{"EmptyFile", QByteArray(), 200, false, false, {20, 50, 60}, {0, {}}},
        LoadCase{"BelowLimit", crlf({"3", "A", "B"}), 200, true, false, {20, 50, 80}, {3, {"A", "B"}}},
        LoadCase{"AtLimitAnsweredNo", crlf({"200", "A"}), 200, false, true, {20, 50, 80, 90}, {200, {"A"}}},
        LoadCase{"AtLimitAnsweredYes", crlf({"200", "A"}), 200, true, true, {20, 50, 80, 90}, {0, {}}},
        LoadCase{"AboveLimitAnsweredYes", crlf({"250", "A"}), 200, true, true, {20, 50, 80, 90}, {0, {}}},
        LoadCase{"CountNotAnInteger", crlf({"abc", "A"}), 1, true, false, {20, 50, 80}, {0, {"A"}}},
        LoadCase{"CountOnly", crlf({"5"}), 5, false, true, {20, 50, 80, 90}, {5, {}}},
        LoadCase{"LfEndsAndSingleByteSymbols", QByteArray("2\n\xD7\nV\xAF"), 200, false, false, {20, 50, 80},
                  {2, {Times, Root}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadFailure, IsReportedAndStopsTheSave) {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    // A folder under the file's name makes the open fail without relying on file permissions.
    ASSERT_TRUE(folder.mkdir(MemoryTxtName));  // exists, cannot be read
    HistoryJournal before;
    const MemoryLoad load = MemoriaDeCalcCarregar(folder.filePath(MemoryTxtName), 200, before, nullptr, nullptr);
    EXPECT_FALSE(load.status.ok());
    EXPECT_TRUE(before.loadFailed());
    EXPECT_FALSE(before.pending());
    // The settings allow saving here, so the refusal comes from the failed load together with a
    // journal that has no entries. With entries, a failed load still permits a save, as
    // AppendAfterFailedLoad shows.
    EXPECT_FALSE(ShouldSaveMemory(cfg([](TConfiguracao& c) { c.SalvarCalcAnterior = 0; }), false, before));
}

// Numbers longer than the pieces a file is read and written in (1 MiB) come
// back whole.
TEST(MemoryFile, NumbersLongerThanAFilePieceComeBackWhole) {
    QTemporaryDir dir;
    const QString path = MemoryTxtPath(QDir(dir.path()));
    // 3145733 digits, so the number spans several pieces and does not end on a piece boundary. The
    // content also has a line of exactly 1 MiB, the first part of this number before the comma.
    QString large(3 * (1 << 20) + 5, u'7');
    large[1 << 20] = u',';
    const MemoryContent content{1, {"Number: 1", large, Times, large.left(1 << 20), "=", large}};
    ASSERT_TRUE(WriteMemoryFile(path, content).ok());
    // The terms follow the lines, each with its CR LF: the count (3), "Number: 1" (11), the large
    // number twice, the times sign (3), the 1 MiB line and "=" (3).
    EXPECT_EQ(QFileInfo(path).size(), 3 + 11 + 2 * (large.size() + 2) + 3 + (1 << 20) + 2 + 3);
    MemoryContent read;
    ASSERT_TRUE(ReadMemoryFile(path, read).ok());
    // Compared as a bool, because EXPECT_EQ would print several megabytes of lines on a failure.
    EXPECT_TRUE(read == content);
}

#ifdef NUMELIO_CAPPED_CHILD

// A history too large for the memory at hand: the load fails with a message,
// and the close then leaves the file as it is. Run in a child whose address
// space is capped, on a sparse file of 1 GiB.
TEST(LoadFailure, OutOfMemoryIsReportedAndTheCloseKeepsTheFile) {
    QTemporaryDir dir;
    const QString path = MemoryTxtPath(QDir(dir.path()));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 14 bytes: 3 for the count line and 11 for "Number: 7" with their line ends. The resize
        // then extends the file with zero bytes, which take no disk space where the file system
        // supports sparse files.
        ASSERT_EQ(f.write("7\r\nNumber: 7\r\n"), 14);
        ASSERT_TRUE(f.resize(qint64(1) << 30));
    }
    // The child reports through its exit status and the message, as a gtest check that fails
    // inside it would not reach this process. Status 0 means that the load failed, was marked as
    // failed in the journal, and the close saved nothing.
    const test_support::CappedChildEnd end = test_support::runCappedChild([&](std::string& message) {
        HistoryJournal before;
        const MemoryLoad load = MemoriaDeCalcCarregar(path, 200, before, nullptr, nullptr);
        message = load.status.error.toStdString();
        if (load.status.ok() || !before.loadFailed()) return 1;
        // The content {"x"} must not reach the file: after a failed load it lacks the stored
        // history, and writing it would replace that history with one line.
        const MemoryUnload unload = MemoriaDeCalcDescarregar(
            path, cfg([](TConfiguracao& c) { c.SalvarCalcAnterior = 0; }), false, before, {1, {"x"}}, nullptr);
        return unload.saved ? 2 : 0;
    });
    const std::string& message = end.message;
    ASSERT_FALSE(end.died) << "the child died: " << message;
    // Tested after `died` and before the status, since a run without a cap says nothing about
    // running out of memory.
    if (end.capUnavailable) GTEST_SKIP() << "cannot cap the address space here";
    EXPECT_EQ(end.status, 0) << "1: the load did not fail, 2: the close saved; " << message;
    EXPECT_NE(message.find("not enough memory"), std::string::npos) << message;
    // The size and the first 14 bytes stand for the whole file, which spares reading 1 GiB back.
    EXPECT_EQ(QFileInfo(path).size(), qint64(1) << 30);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(14), QByteArray("7\r\nNumber: 7\r\n"));
}

#endif

// ---- calculations made before the load

struct Calculation {
    // Kept for each calculation, because the settings may change between two of them and each
    // entry keeps the layout it was made with.
    TConfiguracao config;
    HistoryEntry entry;  // number given when it is made
};

// The number 0 is a placeholder that calculateBeforeLoad replaces. The fixed time gives the
// expected line "Date: 2024/03/05 - 14:07:09".
HistoryEntry sum(const QString& a, const QString& b, const QString& r) {
    return HistoryEntry{0, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), a, "+", b, r};
}

// An entry without operator and second operand is laid out as a root: the root mark, the operand,
// "=" and the result.
HistoryEntry root(const QString& a, const QString& r) {
    return HistoryEntry{0, QDateTime(QDate(2024, 3, 5), QTime(14, 8, 0)), a, "", "", r};
}

// Makes the calculations the way the calculator does before the load: numbered
// from the box's count, placed by History, recorded for the load.
History calculateBeforeLoad(QList<Calculation> calculations, HistoryJournal& before, bool clearBefore = false) {
    History box;
    // Box and journal are cleared together, as either one alone would still hold the entry. The
    // line "lost" gives the clear something to delete, and numbering starts again at 1.
    if (clearBefore) {
        box.add({"lost"}, 0);
        box.clear();
        before.clear();
    }
    for (Calculation& c : calculations) {
        // The number must be set before EntryLines runs, because it becomes part of the lines.
        c.entry.number = box.nextNumber();
        const numelio::platform::CompactLines lines = EntryLines(c.entry, c.config, english(), "Remain");
        box.add(lines, c.config.IncCalcAnt);
        // The journal gets the entry, settings and texts besides the finished lines, as the number
        // in those lines is provisional and may change once the stored count is known.
        before.record(lines, c.entry, c.config, english());
    }
    return box;
}

TEST(EarlyCalculations, FollowTheStoredHistoryRenumbered) {
    QTemporaryDir dir;
    const QString path = MemoryTxtPath(QDir(dir.path()));
    ASSERT_TRUE(writeFileBytes(path, crlf({"7", "Number: 7", "1,0", "+", "1,0", "=", "2,0", Separator})));

    HistoryJournal before;
    // Without the stored count the box numbers these 1 and 2. The load turns them into 8 and 9,
    // after the stored 7, and keeps the newest on top.
    const History box = calculateBeforeLoad({{{}, sum("2,0", "3,0", "5,0")}, {{}, root("25,0", "5,0")}}, before);
    ASSERT_EQ(numelio::platform::toStringList(box.lines()), (QStringList{"Number: 2", Root, "25,0", "=", "5,0", SeparatorText, "Number: 1", "2,0", "+",
                                         "3,0", "=", "5,0", SeparatorText}));

    const MemoryLoad load = MemoriaDeCalcCarregar(path, 200, before, nullptr, nullptr);
    ASSERT_TRUE(load.status.ok());
    EXPECT_EQ(load.history,
              (MemoryContent{9,
                               {"Number: 9", Root, "25,0", "=", "5,0", SeparatorText, "Number: 8", "2,0", "+", "3,0", "=",
                                "5,0", SeparatorText, "Number: 7", "1,0", "+", "1,0", "=", "2,0", SeparatorText}}));
}

TEST(EarlyCalculations, AtTheEndWithDatesAndASettingsChangeBetween) {
    // IncCalcAnt 1 places an entry at the end, the default at the top. An entry at the end starts
    // with its separator, one at the top finishes with it.
    const TConfiguracao atEnd = cfg([](TConfiguracao& c) { c.IncCalcAnt = 1; c.ForData = 1; });
    const TConfiguracao withoutNumber = cfg([](TConfiguracao& c) { c.ForNumero = 0; });
    HistoryJournal before;
    calculateBeforeLoad({{atEnd, sum("2,0", "3,0", "5,0")}, {withoutNumber, root("25,0", "5,0")}}, before);

    const MemoryContent stored{4, {SeparatorText, "Number: 4", "1,0", "+", "1,0", "=", "2,0"}};
    // Takes the stored lines directly, count line first, so the merge is tested without a file.
    const MemoryContent after =
        DecideMemoryLoad(true, MemoryLines(stored), 200, before, nullptr, nullptr);
    // The stored count 4 makes the sum number 5, placed last with its date. The root has no number
    // line but still counts, which gives 6. The two separators in a row are the end of the root
    // entry and the first stored line.
    EXPECT_EQ(after, (MemoryContent{6,
                                       {Root, "25,0", "=", "5,0", SeparatorText, SeparatorText, "Number: 4", "1,0", "+", "1,0", "=",
                                        "2,0", SeparatorText, "Number: 5", "Date: 2024/03/05 - 14:07:09", "2,0", "+", "3,0",
                                        "=", "5,0"}}));
}

TEST(EarlyCalculations, ClearedStoredHistoryLeavesThemAsNumbered) {
    HistoryJournal before;
    const History box = calculateBeforeLoad({{{}, sum("2,0", "3,0", "5,0")}}, before);
    int questions = 0;
    // The callback counts its call and answers Yes. That drops the stored 300 and its line but not
    // the early calculation, which keeps number 1 because nothing is left to number it after.
    const MemoryContent after = DecideMemoryLoad(
        true, {"300", "old"}, 200, before, [&] { return ++questions > 0; }, nullptr);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(after, (MemoryContent{1, box.lines()}));
}

TEST(EarlyCalculations, AClearBeforeTheLoadAlsoClearsTheStoredHistory) {
    HistoryJournal before;
    const History box = calculateBeforeLoad({{{}, sum("2,0", "3,0", "5,0")}}, before, true);
    int questions = 0;
    QList<int> positions;
    // The count 300 is above the limit, yet nothing is asked: the earlier clear has already
    // decided. The load stops after progress 20 and the stored lines are left out.
    const MemoryContent after = DecideMemoryLoad(
        true, {"300", "old"}, 200, before, [&] { return ++questions > 0; }, [&](int p) { positions.append(p); });
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(positions, QList<int>{20});
    EXPECT_EQ(after, (MemoryContent{1, box.lines()}));
    EXPECT_EQ(after.lines.first(), "Number: 1");
}

// The journal goes on recording after the load, since a later close may need the entries. A clear
// made now sets cleared() but not clearedBeforeLoad(), so it is not taken for one that should drop
// the stored history.
TEST(EarlyCalculations, AfterTheLoadTheJournalKeepsEntriesUntilAClear) {
    HistoryJournal before;
    QTemporaryDir dir;
    ASSERT_TRUE(MemoriaDeCalcCarregar(MemoryTxtPath(QDir(dir.path())), 200, before, nullptr, nullptr).status.ok());
    calculateBeforeLoad({{{}, sum("2,0", "3,0", "5,0")}}, before);
    EXPECT_EQ(before.entries().size(), 1);
    EXPECT_FALSE(before.cleared());
    before.clear();
    EXPECT_TRUE(before.entries().isEmpty());
    EXPECT_TRUE(before.cleared());
    EXPECT_FALSE(before.clearedBeforeLoad());
}

// The same calculations made after the stored history was loaded give the
// same box, for every layout setting.
class EarlyCalculationsAsIfLoadedFirst : public testing::TestWithParam<std::pair<const char*, TConfiguracao>> {};

// Compares two routes to the same box: calculate first and merge at the load, or set the stored
// history first and add each calculation to it. Any layout rule that the merge applies differently
// from History::add shows up as a difference.
TEST_P(EarlyCalculationsAsIfLoadedFirst, GiveTheSameBox) {
    const TConfiguracao& config = GetParam().second;
    const QList<Calculation> calculations{{config, sum("2,0", "3,0", "5,0")},
                                  {config, root("25,0", "5,0")},
                                  {config, HistoryEntry{0, {}, "7,0", "|", "2,0", "1,0"}}};
    const MemoryContent stored{41, {"Number: 41", "9,0", "=", "x"}};

    HistoryJournal before;
    // The returned box is not needed, as the merge works from the journal.
    calculateBeforeLoad(calculations, before);
    const MemoryContent merged = DecideMemoryLoad(true, MemoryLines(stored), 200, before, nullptr, nullptr);

    History first;
    first.set(stored.lines, stored.count);
    for (Calculation c : calculations) {
        c.entry.number = first.nextNumber();
        first.add(EntryLines(c.entry, c.config, english(), "Remain"), c.config.IncCalcAnt);
    }
    EXPECT_EQ(merged, (MemoryContent{first.QtdCalcAnt(), first.lines()}));
    // 41 stored and 3 new give 44, also in the layouts that write no number line.
    EXPECT_EQ(merged.count, 44);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, EarlyCalculationsAsIfLoadedFirst,
    testing::Values(std::pair{"Defaults", TConfiguracao{}}, std::pair{"AtTheEnd", cfg([](TConfiguracao& c) { c.IncCalcAnt = 1; })},
                    std::pair{"AtTheEndWithDate", cfg([](TConfiguracao& c) { c.IncCalcAnt = 1; c.ForData = 1; })},
                    std::pair{"NoSeparator", cfg([](TConfiguracao& c) { c.ForSeparador = 0; })},
                    std::pair{"NoNumber", cfg([](TConfiguracao& c) { c.ForNumero = 0; })},
                    std::pair{"DateOnlyAtTheEnd",
                              cfg([](TConfiguracao& c) { c.IncCalcAnt = 1; c.ForNumero = 0; c.ForSeparador = 0; c.ForData = 1; })}),
    [](const auto& info) { return std::string(info.param.first); });

// ---- the save at close

struct RuleCase {
    const char* name;
    // The value of SalvarCalcAnterior: 0 saves and 1 does not.
    quint8 saveHistory;
    bool executouModoSilencioso;
    bool saved;
};

void PrintTo(const RuleCase& row, std::ostream* os) { *os << row.name; }

class SaveRule : public testing::TestWithParam<RuleCase> {};

TEST_P(SaveRule, SavesOnlyWhenAllowed) {
    const RuleCase& row = GetParam();
    QTemporaryDir dir;
    const QString path = MemoryTxtPath(QDir(dir.path()));
    const QByteArray oldFile = crlf({"1", "old"});
    ASSERT_TRUE(writeFileBytes(path, oldFile));
    HistoryJournal before;
    // The rows for a batch run skip the load, so their journal is still waiting for one at the
    // close. They must not save even with saving switched on.
    if (!row.executouModoSilencioso) {
        ASSERT_TRUE(MemoriaDeCalcCarregar(path, 200, before, nullptr, nullptr).status.ok());
    }

    const TConfiguracao config = cfg([&](TConfiguracao& c) { c.SalvarCalcAnterior = row.saveHistory; });
    // ShouldSaveMemory is asked first, and the close below must come to the same decision by
    // itself.
    EXPECT_EQ(ShouldSaveMemory(config, row.executouModoSilencioso, before), row.saved);
    QList<int> positions;
    const MemoryUnload unload = MemoriaDeCalcDescarregar(path, config, row.executouModoSilencioso, before,
                                                              {2, {"new", "old"}}, [&](int p) { positions.append(p); });
    EXPECT_TRUE(unload.status.ok());
    EXPECT_EQ(unload.saved, row.saved);
    // After a good load the content given is written as it is and replaces the file. It is not
    // merged again, so "old" appears once.
    EXPECT_EQ(readFileBytes(path), row.saved ? crlf({"2", "new", "old"}) : oldFile);
    EXPECT_EQ(positions, row.saved ? QList<int>{20} : QList<int>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, SaveRule,
    testing::Values(RuleCase{"NotSaveSet", 1, false, false}, RuleCase{"SaveSet", 0, false, true},
                    RuleCase{"AfterBatchRun", 0, true, false}, RuleCase{"NotSaveAfterBatchRun", 1, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveAtClose, BeforeTheLoadKeepsTheStoredHistoryWithoutAsking) {
    QTemporaryDir dir;
    const QString path = MemoryTxtPath(QDir(dir.path()));
    ASSERT_TRUE(writeFileBytes(path, crlf({"300", "Number: 300", "1,0", "+", "1,0", "=", "2,0", Separator})));
    HistoryJournal before;
    const History box = calculateBeforeLoad({{{}, sum("2,0", "3,0", "5,0")}}, before);

    const MemoryUnload unload = MemoriaDeCalcDescarregar(path, cfg([](TConfiguracao& c) { c.SalvarCalcAnterior = 0; }), false,
                                                              before, {box.QtdCalcAnt(), box.lines()}, nullptr);
    ASSERT_TRUE(unload.status.ok());
    EXPECT_TRUE(unload.saved);
    EXPECT_EQ(readFileBytes(path), crlf({"301", "Number: 301", "2,0", "+", "3,0", "=", "5,0", Separator, "Number: 300",
                                    "1,0", "+", "1,0", "=", "2,0", Separator}));
}

TEST(SaveAtClose, ThenLoadGivesTheSameBoxAndCount) {
    QTemporaryDir dir;
    const QString path = MemoryTxtPath(QDir(dir.path()));
    HistoryJournal firstRun;
    const History box = calculateBeforeLoad(
        {{{}, sum("2,0", "3,0", "5,0")}, {cfg([](TConfiguracao& c) { c.ForData = 1; }), root("25,0", "5,0")}}, firstRun);
    // Finds no file and ends the pending state, so the close writes the given box unchanged. The
    // second run loads with a new journal and must get the same lines and count.
    ASSERT_TRUE(MemoriaDeCalcCarregar(path, 200, firstRun, nullptr, nullptr).status.ok());
    ASSERT_TRUE(MemoriaDeCalcDescarregar(path, cfg([](TConfiguracao& c) { c.SalvarCalcAnterior = 0; }), false, firstRun,
                                         {box.QtdCalcAnt(), box.lines()}, nullptr)
                    .saved);

    HistoryJournal secondRun;
    const MemoryLoad load = MemoriaDeCalcCarregar(path, 200, secondRun, nullptr, nullptr);
    ASSERT_TRUE(load.status.ok());
    EXPECT_EQ(load.history, (MemoryContent{box.QtdCalcAnt(), box.lines()}));
}

TEST(SaveAtClose, WriteFailureIsReported) {
    QTemporaryDir dir;
    HistoryJournal before;
    // Ends the load as successful, so the close tries a plain write. That fails because the folder
    // "missing" does not exist.
    before.finish(false);
    const MemoryUnload unload = MemoriaDeCalcDescarregar(
        QDir(dir.path()).filePath("missing/MEMORY.TXT"), cfg([](TConfiguracao& c) { c.SalvarCalcAnterior = 0; }), false, before,
        {1, {"x"}}, nullptr);
    EXPECT_FALSE(unload.saved);
    EXPECT_FALSE(unload.status.ok());
}

// ---- a history the load could not take: the close adds this session's entries

// Lines as bytes, each followed by CR LF.
QByteArray crlfLines(const QList<QByteArray>& lines) {
    QByteArray bytes;
    for (const QByteArray& l : lines) bytes += l + "\r\n";
    return bytes;
}

// The two calculations of the session below, numbered n and n + 1: a sum
// placed at the top and a root placed at the end.
QByteArray topEntry(int n) { return crlfLines({"Number: " + QByteArray::number(n), "2,0", "+", "3,0", "=", "5,0", Separator}); }
// Spelled out as bytes rather than made with EntryLines, so that an error in the layout code
// cannot also change the expected value.
QByteArray endEntry(int n) { return crlfLines({Separator, "Number: " + QByteArray::number(n), "V\xAF", "25,0", "=", "5,0"}); }

// One entry for each end of the history, so the old lines must come out between the two.
QList<Calculation> sessionCalculations() {
    return {{{}, sum("2,0", "3,0", "5,0")}, {cfg([](TConfiguracao& c) { c.IncCalcAnt = 1; }), root("25,0", "5,0")}};
}

struct AppendCase {
    const char* name;
    std::optional<QByteArray> file;
    QByteArray expected;
};

void PrintTo(const AppendCase& row, std::ostream* os) { *os << row.name; }

class AppendAfterFailedLoad : public testing::TestWithParam<AppendCase> {};

// Covers a load that failed on a file that is readable again at the close. The close cannot write
// the box, which lacks the stored lines, so it adds the journal's entries around the file's lines
// and raises the count.
TEST_P(AppendAfterFailedLoad, KeepsTheFileAndAddsTheSessionNumberedAfterItsCount) {
    const AppendCase& row = GetParam();
    QTemporaryDir dir;
    const QString path = MemoryTxtPath(QDir(dir.path()));
    if (row.file) {
        ASSERT_TRUE(writeFileBytes(path, *row.file));
    }
    HistoryJournal journal;
    const History box = calculateBeforeLoad(sessionCalculations(), journal);
    // Marks the load as failed directly, which leaves the file itself intact for the close to
    // read.
    journal.finish(true);
    const TConfiguracao config = cfg([](TConfiguracao& c) { c.SalvarCalcAnterior = 0; });
    ASSERT_TRUE(ShouldSaveMemory(config, false, journal));

    QList<int> positions;
    const MemoryUnload unload = MemoriaDeCalcDescarregar(path, config, false, journal, {box.QtdCalcAnt(), box.lines()},
                                                         [&](int p) { positions.append(p); });
    ASSERT_TRUE(unload.status.ok()) << unload.status.error.toStdString();
    EXPECT_TRUE(unload.saved);
    EXPECT_TRUE(unload.appended);
    EXPECT_EQ(positions, QList<int>{20});
    EXPECT_EQ(readFileBytes(path), row.expected);
    // Added once: with nothing calculated since, the next close writes nothing.
    EXPECT_TRUE(journal.entries().isEmpty());
    EXPECT_FALSE(ShouldSaveMemory(config, false, journal));
}

// The first line is replaced whatever it holds. "x7" and a run of 40 digits, too large for the
// count, both read as 0, so the entries become 1 and 2. The byte order mark goes with the old
// count line. A bare CR ends a line too, so "A\r" is complete and gets no CR LF added.
INSTANTIATE_TEST_SUITE_P(
    Table, AppendAfterFailedLoad,
    testing::Values(
        AppendCase{"NoFile", std::nullopt, "2\r\n" + topEntry(1) + endEntry(2)},
        AppendCase{"EmptyFile", QByteArray(), "2\r\n" + topEntry(1) + endEntry(2)},
        AppendCase{"CrLfLines", crlf({"7", "A", "", "B"}), "9\r\n" + topEntry(8) + crlf({"A", "", "B"}) + endEntry(9)},
        // Old lines are copied as they are; a last line without its end gets CR LF.
        AppendCase{"LfLinesWithoutLastLineEnd", "7\nA\nB", "9\r\n" + topEntry(8) + "A\nB\r\n" + endEntry(9)},
        AppendCase{"ByteOrderMarkAndCrLines", "\xEF\xBB\xBF" "7\rA\r", "9\r\n" + topEntry(8) + "A\r" + endEntry(9)},
        AppendCase{"CountNotAnInteger", crlf({"x7", "A"}), "2\r\n" + topEntry(1) + crlf({"A"}) + endEntry(2)},
        AppendCase{"CountOnlyWithoutLineEnd", "5", "7\r\n" + topEntry(6) + endEntry(7)},
        AppendCase{"LongCountLine", QByteArray(40, '1') + "\r\nA\r\n", "2\r\n" + topEntry(1) + crlf({"A"}) + endEntry(2)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppendAfterFailedLoad, EachCloseAddsOnlyWhatWasCalculatedSince) {
    QTemporaryDir dir;
    const QString path = MemoryTxtPath(QDir(dir.path()));
    ASSERT_TRUE(writeFileBytes(path, crlf({"7", "A"})));
    HistoryJournal journal;
    // The first close turns count 7 into 8 and empties the journal. The second adds one entry,
    // numbered 1 in its new box, as 9 on top of 8. It still adds to the file rather than replacing
    // it, so the clear in between has not undone the failed-load state.
    History box = calculateBeforeLoad({sessionCalculations().constFirst()}, journal);
    journal.finish(true);
    const TConfiguracao config = cfg([](TConfiguracao& c) { c.SalvarCalcAnterior = 0; });
    ASSERT_TRUE(MemoriaDeCalcDescarregar(path, config, false, journal, {box.QtdCalcAnt(), box.lines()}, nullptr).saved);
    // Calculated after a save, then cleared and calculated again: only the
    // last one is new to the file; the clear deletes nothing of it.
    box = calculateBeforeLoad({sessionCalculations().constFirst()}, journal, true);
    ASSERT_TRUE(MemoriaDeCalcDescarregar(path, config, false, journal, {box.QtdCalcAnt(), box.lines()}, nullptr).saved);
    EXPECT_EQ(readFileBytes(path), "9\r\n" + topEntry(9) + topEntry(8) + crlf({"A"}));
}

// The folder in place of the file makes both the load and the close fail. The entries may leave
// the journal only after a successful write, or they would be lost here.
TEST(AppendAfterFailedLoad, AFileThatCannotBeReadIsLeftAndReported) {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    ASSERT_TRUE(folder.mkdir(MemoryTxtName));
    HistoryJournal journal;
    const History box = calculateBeforeLoad(sessionCalculations(), journal);
    ASSERT_FALSE(MemoriaDeCalcCarregar(folder.filePath(MemoryTxtName), 200, journal, nullptr, nullptr).status.ok());
    ASSERT_EQ(journal.entries().size(), 2) << "a failed load keeps the session's entries";
    const MemoryUnload unload =
        MemoriaDeCalcDescarregar(folder.filePath(MemoryTxtName), cfg([](TConfiguracao& c) { c.SalvarCalcAnterior = 0; }),
                                 false, journal, {box.QtdCalcAnt(), box.lines()}, nullptr);
    EXPECT_FALSE(unload.saved);
    EXPECT_FALSE(unload.status.ok());
    EXPECT_TRUE(QFileInfo(folder.filePath(MemoryTxtName)).isDir());
    EXPECT_EQ(journal.entries().size(), 2) << "kept for a retry";
}

#ifdef NUMELIO_CAPPED_CHILD

// A history of many small calculations loaded with little memory to spare, at
// address-space caps from too little to read it, through enough to read it
// but not to copy its lines, to enough for everything. The load either
// succeeds or reports that the history did not fit; it never crashes. The
// close then saves this session's two calculations either way: MEMORY.TXT
// ends as the file followed by them (placed and numbered as ever), or stays
// as it was with the failure reported.
TEST(LoadFailure, ManySmallCalculationsAtEveryCapLoadOrFailCleanlyAndTheCloseKeepsTheSession) {
    constexpr int Calculations = 30000;
    QByteArray history;
    // Newest first, as the program stores them. Entry n reads "n-th: 1,0 + n,0 = n+1,0", so the
    // entries differ and a lost or swapped one changes the bytes.
    for (int n = Calculations; n >= 1; --n)
        history += crlfLines({"Number: " + QByteArray::number(n), "1,0", "+", QByteArray::number(n) + ",0", "=",
                              QByteArray::number(n + 1) + ",0", Separator});
    const QByteArray file = QByteArray::number(Calculations) + "\r\n" + history;
    // The one file content accepted after a save, whether the load succeeded or not: count 30002,
    // entry 30001 on top, the untouched history, entry 30002 at the end.
    const QByteArray saved =
        QByteArray::number(Calculations + 2) + "\r\n" + topEntry(Calculations + 1) + history + endEntry(Calculations + 2);
    HistoryJournal session;
    const History box = calculateBeforeLoad(sessionCalculations(), session);

    QTemporaryDir dir;
    const QString path = MemoryTxtPath(QDir(dir.path()));
    int loaded = 0, failedThenAppended = 0;
    // 20 rounds, from 4 to 80 MiB in steps of 4 MiB.
    for (rlim_t headroom = rlim_t(4) << 20; headroom <= rlim_t(80) << 20; headroom += rlim_t(4) << 20) {
        SCOPED_TRACE(testing::Message() << "headroom " << (headroom >> 20) << " MiB");
        // Written anew in each round, because a child that saved has replaced the file.
        ASSERT_TRUE(writeFileBytes(path, file));
        const test_support::CappedChildEnd end = test_support::runCappedChild(
            [&](std::string& message) {
              // An exception that leaves the load or the close, such as std::bad_alloc, becomes
              // status 4 with its text instead of ending the child without a reason.
              try {
                HistoryJournal journal = session;
                // The limit is 10 above the stored count, so no question comes up and the callback
                // can be null.
                const MemoryLoad load = MemoriaDeCalcCarregar(path, Calculations + 10, journal, nullptr, nullptr);
                if (!load.status.ok() && load.status.error.indexOf(QStringLiteral("not enough memory")) < 0) {
                    message = load.status.error.toStdString();
                    return 1;
                }
                if (load.status.ok() && load.history.count != Calculations + 2) return 2;
                // After a failed load the session's own box is all there is to show. The close
                // must then rely on the journal, as this content lacks the 30000 stored entries.
                const MemoryContent shown = load.status.ok() ? load.history : MemoryContent{box.QtdCalcAnt(), box.lines()};
                const MemoryUnload unload = MemoriaDeCalcDescarregar(
                    path, cfg([](TConfiguracao& c) { c.SalvarCalcAnterior = 0; }), false, journal, shown, nullptr);
                if (!unload.saved && unload.status.error.indexOf(QStringLiteral("memory")) < 0) {
                    message = unload.status.error.toStdString();
                    return 3;
                }
                // 10: loaded and saved. 11: the load failed, the close added the session. 12: the
                // save failed with a message about memory. All three are accepted, while the
                // statuses below 10 are errors.
                return unload.saved ? (load.status.ok() ? 10 : 11) : 12;
              } catch (const std::exception& e) {
                message = e.what();
                return 4;
              }
            },
            headroom);
        ASSERT_FALSE(end.died) << "the child died";
        if (end.capUnavailable) GTEST_SKIP() << "cannot cap the address space here";
        ASSERT_GE(end.status, 10) << "1: another load failure, 2: wrong count, 3: another save failure, 4: an exception escaped; "
                                  << end.message;
        // There is no third state: after a failed save the file must equal the old one to the
        // byte, so a half-written file fails here.
        EXPECT_EQ(readFileBytes(path), end.status == 12 ? file : saved) << "the child ended with " << end.status;
        loaded += end.status == 10;
        failedThenAppended += end.status == 11;
    }
    // The caps reach both sides of the edge.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(failedThenAppended, 0);
}

#endif

}  // namespace
}  // namespace numelio::calculator
