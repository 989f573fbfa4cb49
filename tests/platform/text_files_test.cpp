#include "platform/text_files.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace numelio::platform {
namespace {

QByteArray lerBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return f.readAll();
}

void gravarBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

struct CasoDivisao {
    const char* nome;
    QByteArray bytes;
    QList<QByteArray> linhas;
};

void PrintTo(const CasoDivisao& caso, std::ostream* os) { *os << caso.nome; }

class SplitLines : public testing::TestWithParam<CasoDivisao> {};

TEST_P(SplitLines, AcceptsEveryLineEnd) {
    EXPECT_EQ(splitLines(GetParam().bytes), GetParam().linhas);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplitLines,
    testing::Values(
        CasoDivisao{"Empty", "", {}},
        CasoDivisao{"OneLineNoEnd", "abc", {"abc"}},
        CasoDivisao{"CrLf", "a\r\nb\r\n", {"a", "b"}},
        CasoDivisao{"LfOnly", "a\nb\n", {"a", "b"}},
        CasoDivisao{"CrOnly", "a\rb\r", {"a", "b"}},
        CasoDivisao{"MixedEnds", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        CasoDivisao{"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
        CasoDivisao{"EmptyLinesKept", "\r\n\r\nx\r\n\r\n", {"", "", "x", ""}},
        CasoDivisao{"OnlyAnEnd", "\r\n", {""}},
        CasoDivisao{"CrAtVeryEnd", "a\r", {"a"}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(Windows1252, EveryByteDecodesAndEncodesBack) {
    QByteArray todos;
    for (int b = 0; b < 256; ++b) todos.append(char(b));
    bool okDecode = false, okEncode = false;
    const QString texto = decode1252(todos, &okDecode);
    ASSERT_TRUE(okDecode);
    ASSERT_EQ(texto.size(), 256);
    EXPECT_EQ(encode1252(texto, &okEncode), todos);
    EXPECT_TRUE(okEncode);
}

TEST(Windows1252, HistoryCharactersAreSingleBytes) {
    // ×, ÷, the macron of "V¯" and the euro sign (0x80, where Latin-1 differs).
    EXPECT_EQ(encode1252(QStringLiteral("\u00D7\u00F7V\u00AF\u20AC")), QByteArray("\xD7\xF7V\xAF\x80"));
    EXPECT_EQ(decode1252(QByteArray("\x80\x9F")), QStringLiteral("\u20AC\u0178"));
}

TEST(Windows1252, CharacterOutsideTheCodePageIsReported) {
    bool ok = true;
    encode1252(QStringLiteral("a\u4E2Db"), &ok);
    EXPECT_FALSE(ok);
}

TEST(Local8Bit, RoundTripsAPath) {
    const QString caminho = QStringLiteral("/dados/cálculos");
    bool ok = false;
    const QByteArray bytes = encodeLocal8Bit(caminho, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(decodeLocal8Bit(bytes), caminho);
}

TEST(WriteLines, EndsEveryLineWithCrLfInWindows1252) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("a.txt");
    const FileStatus status = writeLines(path, {QStringLiteral("V\u00AF"), QString(), QStringLiteral("7 \u00F7 2")});
    ASSERT_TRUE(status.ok()) << status.error.toStdString();
    EXPECT_EQ(lerBytes(path), QByteArray("V\xAF\r\n\r\n7 \xF7 2\r\n"));
}

TEST(WriteLines, NoLinesGivesAnEmptyFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    gravarBytes(path, "old\r\n");
    ASSERT_TRUE(writeLines(path, {}).ok());
    EXPECT_EQ(lerBytes(path), QByteArray());
}

TEST(ReadLines, GivesBackWhatWasWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    const QStringList linhas{QStringLiteral("Number: 1"), QStringLiteral("1,5"), QStringLiteral("\u00D7"),
                             QString(), QStringLiteral("\u20AC \\ {x}")};
    ASSERT_TRUE(writeLines(path, linhas).ok());
    QStringList lidas;
    ASSERT_TRUE(readLines(path, lidas).ok());
    EXPECT_EQ(lidas, linhas);
}

TEST(ReadLines, AcceptsLfAndCrFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    gravarBytes(path, "2\n\xD7\r3");
    QStringList lidas;
    ASSERT_TRUE(readLines(path, lidas).ok());
    EXPECT_EQ(lidas, (QStringList{"2", QStringLiteral("\u00D7"), "3"}));
}

// Failures are reported with the file's name, and the old content stays whole.
TEST(FileFailures, AreReportedAndLeaveTheOldFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.txt");
    gravarBytes(path, "old content\r\n");

    FileStatus s = writeLines(path, {QStringLiteral("fine"), QStringLiteral("\u4E2D")});
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.error.contains("keep.txt")) << s.error.toStdString();
    EXPECT_TRUE(s.error.contains("Line 2")) << s.error.toStdString();
    EXPECT_EQ(lerBytes(path), QByteArray("old content\r\n"));

    s = writeLines(path, {QStringLiteral("two\nlines")});
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(lerBytes(path), QByteArray("old content\r\n"));

    s = writeLines(dir.filePath("missing/folder.txt"), {QStringLiteral("x")});
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.error.contains("does not exist")) << s.error.toStdString();

    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    s = writeBytes(dir.filePath("sub"), "x");
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(QFileInfo(dir.filePath("sub")).isDir());

    QStringList linhas{"stale"};
    s = readLines(dir.filePath("absent.txt"), linhas);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(linhas.isEmpty());
    QList<QByteArray> brutas{"stale"};
    s = readRawLines(dir.filePath("sub"), brutas);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(brutas.isEmpty());
}

TEST(JoinLines, KeepsBytesAndEndsEachLine) {
    EXPECT_EQ(joinLines({"a\xFF", "", "b"}), QByteArray("a\xFF\r\n\r\nb\r\n"));
    EXPECT_EQ(joinLines({}), QByteArray());
}

}  // namespace
}  // namespace numelio::platform
