// Windows-1252 text at every size: the table codec against Qt's own converter,
// lines read and written piece by piece (every split point of a piece), the
// sizes where whole-text conversion used to give nothing (2^29 bytes, 2^30 and
// 2^31 characters) and a read that runs out of memory.
#include "platform/text_files.hpp"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "tests/platform/platform_test_helpers.hpp"
#include "tests/support/capped_child.hpp"

namespace numelio::platform {
namespace {

// ---- the table codec

TEST(Windows1252Table, EveryByteDecodesAsQtsConverterDecodesIt) {
    QStringDecoder qt("windows-1252");
    if (!qt.isValid()) GTEST_SKIP() << "this Qt has no Windows-1252 converter to compare with";
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        QStringDecoder one("windows-1252");
        const QString expected = one.decode(QByteArrayView(&byte, 1));
        EXPECT_EQ(decode1252(QByteArrayView(&byte, 1)), expected) << "byte " << b;
    }
}

TEST(Windows1252Table, EveryCharacterEncodesAsQtsConverterEncodesIt) {
    if (!QStringEncoder("windows-1252").isValid()) GTEST_SKIP() << "no Windows-1252 converter to compare with";
    int encodable = 0;
    for (int u = 0; u < 0x10000; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF) continue;  // halves of pairs: no character alone
        const QChar c{char16_t(u)};
        QStringEncoder qt("windows-1252");
        const QByteArray expected = qt.encode(QStringView(&c, 1));
        bool ok = false;
        const QByteArray got = encode1252(QStringView(&c, 1), &ok);
        EXPECT_EQ(ok, !qt.hasError()) << "U+" << std::hex << u;
        if (ok) {
            ++encodable;
            EXPECT_EQ(got, expected) << "U+" << std::hex << u;
        } else {
            EXPECT_EQ(got, QByteArray("\x1A")) << "U+" << std::hex << u;
        }
    }
    EXPECT_EQ(encodable, 256);
}

TEST(Windows1252Table, SurrogatePairIsOneSubstituteByte) {
    bool ok = true;
    EXPECT_EQ(encode1252(QStringLiteral("a\U0001F600b"), &ok), QByteArray("a\x1A" "b"));
    EXPECT_FALSE(ok);
}

// The converters take sixteen or eight characters at a time when they are
// plain ASCII: a special character at every place of texts of every length
// around those blocks must still come out right.
TEST(Windows1252Table, SpecialCharacterAtEveryPlaceOfEveryLength) {
    const struct {
        const char* name;
        char16_t character;
        char byte;
    } special[] = {{"Euro", 0x20AC, '\x80'}, {"Times", 0x00D7, '\xD7'}, {"Unassigned", 0x0081, '\x81'},
                     {"LastOfTable", 0x0178, '\x9F'}, {"Nul", 0x0000, '\0'}};
    for (const auto& e : special) {
        for (qsizetype n = 1; n <= 40; ++n) {
            for (qsizetype at = 0; at < n; ++at) {
                QString text(n, u'7');
                QByteArray bytes(n, '7');
                text[at] = QChar(e.character);
                bytes[at] = e.byte;
                bool ok = false;
                ASSERT_EQ(encode1252(text, &ok), bytes) << e.name << " length " << n << " at " << at;
                ASSERT_TRUE(ok);
                ASSERT_EQ(decode1252(bytes), text) << e.name << " length " << n << " at " << at;
                ASSERT_EQ(first1252Failure(text), -1);
            }
        }
    }
    for (qsizetype n = 1; n <= 40; ++n) {
        for (qsizetype at = 0; at < n; ++at) {
            QString text(n, u'7');
            text[at] = QChar(0x4E2D);
            ASSERT_EQ(first1252Failure(text), at) << "length " << n;
            QByteArray out(n, '?');
            ASSERT_EQ(encode1252Into(text, out.data()), at);
            ASSERT_EQ(out[at], '\x1A');
        }
    }
}

// ---- lines in pieces

// The lines of `bytes` as one whole conversion gives them: the reference the
// piece-by-piece reader must match.
QStringList wholeLines(QByteArrayView bytes) {
    if (bytes.startsWith(Utf8ByteOrderMark)) bytes = bytes.sliced(3);
    const QString text = decode1252(bytes);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        lines.append(text.sliced(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.append(text.sliced(start));
    return lines;
}

QStringList inPieces(QByteArrayView bytes, qsizetype piece) {
    QStringList lines;
    LineDecoder decoder([](void* c, QString&& l) { static_cast<QStringList*>(c)->append(std::move(l)); }, &lines);
    for (qsizetype i = 0; i < bytes.size(); i += piece) decoder.feed(bytes.sliced(i, qMin(piece, bytes.size() - i)));
    decoder.finish();
    return lines;
}

struct PiecesCase {
    const char* name;
    QByteArray bytes;
};

void PrintTo(const PiecesCase& row, std::ostream* os) { *os << row.name; }

class LinesInPieces : public testing::TestWithParam<PiecesCase> {};

TEST_P(LinesInPieces, EveryPieceSizeGivesTheLinesOfTheWhole) {
    const QByteArray& bytes = GetParam().bytes;
    const QStringList expectedLines = wholeLines(bytes);
    for (qsizetype piece = 1; piece <= bytes.size() + 1; ++piece)
        ASSERT_EQ(inPieces(bytes, piece), expectedLines) << "pieces of " << piece;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinesInPieces,
    testing::Values(PiecesCase{"Empty", ""}, PiecesCase{"CrLfEnds", "12,5\r\n\xD7\r\n3,0\r\n"},
                    PiecesCase{"CrLfRunsOfEmptyLines", "\r\n\r\n\r\nx\r\n\r\n"},
                    PiecesCase{"CrOnly", "a\rb\r\rc\r"}, PiecesCase{"LfOnly", "a\nb\n\nc"},
                    PiecesCase{"LfCrIsTwoEnds", "a\n\rb\n\r"}, PiecesCase{"MixedNoEndAtEnd", "a\r\nb\nc\rd"},
                    PiecesCase{"ByteOrderMark", "\xEF\xBB\xBF" "5\r\nV\xAF\r\n"},
                    PiecesCase{"ByteOrderMarkOnly", "\xEF\xBB\xBF"},
                    PiecesCase{"StartOfAByteOrderMarkOnly", "\xEF\xBB"},
                    PiecesCase{"ByteOrderMarkCutShort", "\xEF\xBBx\r\n"},
                    PiecesCase{"ByteOrderMarkLater", "a\r\n\xEF\xBB\xBF"},
                    PiecesCase{"LongLinesAroundBlocks",
                                QByteArray(37, '1') + "\x80\r\n" + QByteArray(16, '2') + "\r" + QByteArray(15, '3')}),
    [](const auto& info) { return std::string(info.param.name); });

// Files read and written in pieces far smaller than their lines.
TEST(FilesInPieces, LinesLongerThanAPieceReadAndWriteWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("MEMORY.TXT");
    QString longText(100000, u'9');
    longText[50000] = QChar(0x00D7);
    const QStringList lines{"2", longText, QStringLiteral("\u00F7"), QString(), longText.left(4099)};
    for (qsizetype piece : {qsizetype(97), qsizetype(4096), FilePieceSize}) {
        ASSERT_TRUE(writeLines(path, lines, piece).ok()) << piece;
        QByteArray expectedValues;
        ASSERT_TRUE(encodeLines(lines, expectedValues).ok());
        ASSERT_EQ(readFileBytes(path), expectedValues) << "written in pieces of " << piece;
        QStringList linesRead;
        ASSERT_TRUE(readLines(path, linesRead, piece).ok()) << piece;
        ASSERT_EQ(linesRead, lines) << "read in pieces of " << piece;
    }
}

TEST(FilesInPieces, AnUnwritableLineLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("calc.txt");
    ASSERT_TRUE(writeLines(path, {"old"}).ok());
    const struct {
        const char* name;
        QStringList lines;
        QString message;
    } rows[] = {{"NoByte", {"1", QString(5000, u'1') + QChar(0x4E2D)}, "Line 2 holds a character"},
                 {"LineBreak", {"1", "2", QString(5000, u'1') + u'\n'}, "Line 3 holds a line break"},
                 {"CarriageReturn", {QString(9, u'1') + u'\r'}, "Line 1 holds a line break"}};
    for (const auto& row : rows) {
        const FileStatus status = writeLines(path, row.lines, 7);
        EXPECT_FALSE(status.ok()) << row.name;
        EXPECT_TRUE(status.error.contains(row.message)) << row.name << ": " << status.error.toStdString();
        EXPECT_EQ(readFileBytes(path), QByteArray("old\r\n")) << row.name;
    }
}

// ---- the sizes where whole-text conversion gave nothing

// A device that takes what is written and checks it against a repeating
// pattern, keeping nothing: gigabytes written cost no memory.
class PatternCheckingDevice : public QIODevice {
public:
    // The first `patternBytes` bytes are checked; the ones after are kept.
    PatternCheckingDevice(QByteArray period, qint64 patternBytes)
        : twice_(period + period), period_(period.size()), patternBytes_(patternBytes) {
        open(QIODevice::WriteOnly);
    }
    qint64 written() const { return written_; }
    bool matches() const { return matches_; }
    const QByteArray& tail() const { return tail_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        for (qint64 done = 0; done < size;) {
            if (written_ >= patternBytes_) {
                tail_.append(data + done, qsizetype(size - done));
                written_ += size - done;
                break;
            }
            const qint64 at = written_ % period_;
            const qint64 n = qMin(qMin(size - done, period_), patternBytes_ - written_);
            if (std::memcmp(data + done, twice_.constData() + at, size_t(n)) != 0) matches_ = false;
            done += n;
            written_ += n;
        }
        return size;
    }

private:
    QByteArray twice_;
    qint64 period_;
    qint64 patternBytes_;
    QByteArray tail_;
    qint64 written_ = 0;
    bool matches_ = true;
};

struct SizeCase {
    const char* name;
    qint64 characters;  // characters in all the lines together
};

void PrintTo(const SizeCase& row, std::ostream* os) { *os << row.name; }

class LargeWrite : public testing::TestWithParam<SizeCase> {};

// Lines of 2^20 characters sharing one text (so the list holds gigabytes of
// characters in 2 MiB), the last one shortened to reach the exact total.
TEST_P(LargeWrite, EveryCharacterIsWrittenOnce) {
    const qint64 total = GetParam().characters;
    const qsizetype lineSize = qsizetype(1) << 20;
    QString line(lineSize, Qt::Uninitialized);
    for (qsizetype i = 0; i < lineSize; ++i) line[i] = QChar(char16_t(u'0' + i % 10));
    line[12345] = QChar(0x00D7);
    QStringList lines(qsizetype(total / lineSize), line);
    const qsizetype rest = qsizetype(total % lineSize);
    if (rest > 0) lines.append(line.left(rest));
    ASSERT_TRUE(checkLines(lines).ok());

    const QByteArray period = encode1252(line) + "\r\n";
    PatternCheckingDevice device(period, (total / lineSize) * period.size());
    ASSERT_TRUE(writeLinesTo(device, lines));
    EXPECT_EQ(device.written(), total + 2 * lines.size());
    EXPECT_TRUE(device.matches()) << "bytes differ from the lines";
    EXPECT_EQ(device.tail(), rest > 0 ? encode1252(line.left(rest)) + "\r\n" : QByteArray());
}

INSTANTIATE_TEST_SUITE_P(Boundaries, LargeWrite,
                         testing::Values(SizeCase{"JustBelow2Pow30", (qint64(1) << 30) - 1},
                                         SizeCase{"Exactly2Pow30", qint64(1) << 30},
                                         SizeCase{"Exactly2Pow31", qint64(1) << 31},
                                         SizeCase{"JustAbove2Pow31", (qint64(1) << 31) + 1}),
                         [](const auto& info) { return std::string(info.param.name); });

class LargeRead : public testing::TestWithParam<SizeCase> {};

// 2^29 bytes and around, fed in the pieces a file read gives: lines of 2^20
// characters and a last one without a line end; each line is checked as it
// comes and then dropped.
TEST_P(LargeRead, EveryByteBecomesACharacterOfItsLine) {
    const qint64 total = GetParam().characters;  // bytes here
    const qsizetype lineSize = qsizetype(1) << 20;
    QByteArray lineBytes(lineSize, Qt::Uninitialized);
    for (qsizetype i = 0; i < lineSize; ++i) lineBytes[i] = char('0' + i % 10);
    lineBytes[777] = '\x80';
    const QByteArray period = lineBytes + "\r\n";
    const QByteArray two = period + period;
    const QString line = decode1252(lineBytes);

    struct Check {
        const QString* line;
        qint64 lines = 0;
        qint64 characters = 0;
        bool equal = true;
    } conf{&line};
    LineDecoder decoder(
        [](void* c, QString&& l) {
            auto& k = *static_cast<Check*>(c);
            ++k.lines;
            k.characters += l.size();
            if (QStringView(l) != QStringView(*k.line).first(qMin(l.size(), k.line->size()))) k.equal = false;
        },
        &conf);
    for (qint64 at = 0; at < total;) {
        const qint64 n = qMin<qint64>(FilePieceSize, total - at);
        decoder.feed(QByteArrayView(two.constData() + at % period.size(), qsizetype(n)));
        at += n;
    }
    decoder.finish();
    const qint64 whole = total / period.size();
    const qint64 rest = total % period.size();
    // A rest of the line and its CR only (no LF yet) is a whole line too.
    const qint64 last = rest == 0 ? 0 : qMin<qint64>(rest, lineSize);
    EXPECT_EQ(conf.lines, whole + (rest > 0 ? 1 : 0));
    EXPECT_EQ(conf.characters, whole * lineSize + last);
    EXPECT_TRUE(conf.equal);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, LargeRead,
                         testing::Values(SizeCase{"JustBelow2Pow29", (qint64(1) << 29) - 1},
                                         SizeCase{"Exactly2Pow29", qint64(1) << 29},
                                         SizeCase{"JustAbove2Pow29", (qint64(1) << 29) + 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- out of memory

#ifdef NUMELIO_CAPPED_CHILD

// Reads, in a child whose address space is capped, a sparse file of 1 GiB
// that is one line: the line cannot be held, the read fails with a message
// naming the file, and the file stays as it was.
TEST(OutOfMemory, AReadThatCannotBeHeldFailsWithAMessage) {
    QTemporaryDir dir;
    const QString path = dir.filePath("MEMORY.TXT");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.write("7\r\n") == 3);
        ASSERT_TRUE(f.resize(qint64(1) << 30));
    }
    const test_support::CappedChildEnd end = test_support::runCappedChild([&](std::string& message) {
        QStringList lines;
        const FileStatus status = readLines(path, lines);
        message = status.error.toStdString();
        return status.ok() ? 1 : lines.isEmpty() ? 0 : 2;
    });
    const std::string& message = end.message;
    ASSERT_FALSE(end.died) << "the child died: " << message;
    if (end.capUnavailable) GTEST_SKIP() << "cannot cap the address space here";
    EXPECT_EQ(end.status, 0) << message;
    EXPECT_NE(message.find("MEMORY.TXT"), std::string::npos) << message;
    EXPECT_NE(message.find("not enough memory"), std::string::npos) << message;
    EXPECT_EQ(QFileInfo(path).size(), qint64(1) << 30);
}

#endif

}  // namespace
}  // namespace numelio::platform
