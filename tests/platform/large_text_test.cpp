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
        const char* nome;
        char16_t character;
        char byte;
    } especiais[] = {{"Euro", 0x20AC, '\x80'}, {"Times", 0x00D7, '\xD7'}, {"Unassigned", 0x0081, '\x81'},
                     {"LastOfTable", 0x0178, '\x9F'}, {"Nul", 0x0000, '\0'}};
    for (const auto& e : especiais) {
        for (qsizetype n = 1; n <= 40; ++n) {
            for (qsizetype at = 0; at < n; ++at) {
                QString text(n, u'7');
                QByteArray bytes(n, '7');
                text[at] = QChar(e.character);
                bytes[at] = e.byte;
                bool ok = false;
                ASSERT_EQ(encode1252(text, &ok), bytes) << e.nome << " length " << n << " at " << at;
                ASSERT_TRUE(ok);
                ASSERT_EQ(decode1252(bytes), text) << e.nome << " length " << n << " at " << at;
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
QStringList linhasInteiras(QByteArrayView bytes) {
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

QStringList emPedacos(QByteArrayView bytes, qsizetype pedaco) {
    QStringList lines;
    LineDecoder decoder([](void* c, QString&& l) { static_cast<QStringList*>(c)->append(std::move(l)); }, &lines);
    for (qsizetype i = 0; i < bytes.size(); i += pedaco) decoder.feed(bytes.sliced(i, qMin(pedaco, bytes.size() - i)));
    decoder.finish();
    return lines;
}

struct CasoPedacos {
    const char* nome;
    QByteArray bytes;
};

void PrintTo(const CasoPedacos& caso, std::ostream* os) { *os << caso.nome; }

class LinesInPieces : public testing::TestWithParam<CasoPedacos> {};

TEST_P(LinesInPieces, EveryPieceSizeGivesTheLinesOfTheWhole) {
    const QByteArray& bytes = GetParam().bytes;
    const QStringList esperadas = linhasInteiras(bytes);
    for (qsizetype pedaco = 1; pedaco <= bytes.size() + 1; ++pedaco)
        ASSERT_EQ(emPedacos(bytes, pedaco), esperadas) << "pieces of " << pedaco;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinesInPieces,
    testing::Values(CasoPedacos{"Empty", ""}, CasoPedacos{"CrLfEnds", "12,5\r\n\xD7\r\n3,0\r\n"},
                    CasoPedacos{"CrLfRunsOfEmptyLines", "\r\n\r\n\r\nx\r\n\r\n"},
                    CasoPedacos{"CrOnly", "a\rb\r\rc\r"}, CasoPedacos{"LfOnly", "a\nb\n\nc"},
                    CasoPedacos{"LfCrIsTwoEnds", "a\n\rb\n\r"}, CasoPedacos{"MixedNoEndAtEnd", "a\r\nb\nc\rd"},
                    CasoPedacos{"ByteOrderMark", "\xEF\xBB\xBF" "5\r\nV\xAF\r\n"},
                    CasoPedacos{"ByteOrderMarkOnly", "\xEF\xBB\xBF"},
                    CasoPedacos{"StartOfAByteOrderMarkOnly", "\xEF\xBB"},
                    CasoPedacos{"ByteOrderMarkCutShort", "\xEF\xBBx\r\n"},
                    CasoPedacos{"ByteOrderMarkLater", "a\r\n\xEF\xBB\xBF"},
                    CasoPedacos{"LongLinesAroundBlocks",
                                QByteArray(37, '1') + "\x80\r\n" + QByteArray(16, '2') + "\r" + QByteArray(15, '3')}),
    [](const auto& info) { return std::string(info.param.nome); });

QByteArray lerBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Files read and written in pieces far smaller than their lines.
TEST(FilesInPieces, LinesLongerThanAPieceReadAndWriteWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("MEMORY.TXT");
    QString longa(100000, u'9');
    longa[50000] = QChar(0x00D7);
    const QStringList linhas{"2", longa, QStringLiteral("\u00F7"), QString(), longa.left(4099)};
    for (qsizetype pedaco : {qsizetype(97), qsizetype(4096), FilePieceSize}) {
        ASSERT_TRUE(writeLines(path, linhas, pedaco).ok()) << pedaco;
        QByteArray esperados;
        ASSERT_TRUE(encodeLines(linhas, esperados).ok());
        ASSERT_EQ(lerBytes(path), esperados) << "written in pieces of " << pedaco;
        QStringList lidas;
        ASSERT_TRUE(readLines(path, lidas, pedaco).ok()) << pedaco;
        ASSERT_EQ(lidas, linhas) << "read in pieces of " << pedaco;
    }
}

TEST(FilesInPieces, AnUnwritableLineLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("calc.txt");
    ASSERT_TRUE(writeLines(path, {"old"}).ok());
    const struct {
        const char* nome;
        QStringList linhas;
        QString mensagem;
    } casos[] = {{"NoByte", {"1", QString(5000, u'1') + QChar(0x4E2D)}, "Line 2 holds a character"},
                 {"LineBreak", {"1", "2", QString(5000, u'1') + u'\n'}, "Line 3 holds a line break"},
                 {"CarriageReturn", {QString(9, u'1') + u'\r'}, "Line 1 holds a line break"}};
    for (const auto& caso : casos) {
        const FileStatus status = writeLines(path, caso.linhas, 7);
        EXPECT_FALSE(status.ok()) << caso.nome;
        EXPECT_TRUE(status.error.contains(caso.mensagem)) << caso.nome << ": " << status.error.toStdString();
        EXPECT_EQ(lerBytes(path), QByteArray("old\r\n")) << caso.nome;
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

struct CasoTamanho {
    const char* nome;
    qint64 caracteres;  // characters in all the lines together
};

void PrintTo(const CasoTamanho& caso, std::ostream* os) { *os << caso.nome; }

class LargeWrite : public testing::TestWithParam<CasoTamanho> {};

// Lines of 2^20 characters sharing one text (so the list holds gigabytes of
// characters in 2 MiB), the last one shortened to reach the exact total.
TEST_P(LargeWrite, EveryCharacterIsWrittenOnce) {
    const qint64 total = GetParam().caracteres;
    const qsizetype tamanhoLinha = qsizetype(1) << 20;
    QString linha(tamanhoLinha, Qt::Uninitialized);
    for (qsizetype i = 0; i < tamanhoLinha; ++i) linha[i] = QChar(char16_t(u'0' + i % 10));
    linha[12345] = QChar(0x00D7);
    QStringList linhas(qsizetype(total / tamanhoLinha), linha);
    const qsizetype resto = qsizetype(total % tamanhoLinha);
    if (resto > 0) linhas.append(linha.left(resto));
    ASSERT_TRUE(checkLines(linhas).ok());

    const QByteArray periodo = encode1252(linha) + "\r\n";
    PatternCheckingDevice device(periodo, (total / tamanhoLinha) * periodo.size());
    ASSERT_TRUE(writeLinesTo(device, linhas));
    EXPECT_EQ(device.written(), total + 2 * linhas.size());
    EXPECT_TRUE(device.matches()) << "bytes differ from the lines";
    EXPECT_EQ(device.tail(), resto > 0 ? encode1252(linha.left(resto)) + "\r\n" : QByteArray());
}

INSTANTIATE_TEST_SUITE_P(Boundaries, LargeWrite,
                         testing::Values(CasoTamanho{"JustBelow2Pow30", (qint64(1) << 30) - 1},
                                         CasoTamanho{"Exactly2Pow30", qint64(1) << 30},
                                         CasoTamanho{"Exactly2Pow31", qint64(1) << 31},
                                         CasoTamanho{"JustAbove2Pow31", (qint64(1) << 31) + 1}),
                         [](const auto& info) { return std::string(info.param.nome); });

class LargeRead : public testing::TestWithParam<CasoTamanho> {};

// 2^29 bytes and around, fed in the pieces a file read gives: lines of 2^20
// characters and a last one without a line end; each line is checked as it
// comes and then dropped.
TEST_P(LargeRead, EveryByteBecomesACharacterOfItsLine) {
    const qint64 total = GetParam().caracteres;  // bytes here
    const qsizetype tamanhoLinha = qsizetype(1) << 20;
    QByteArray linhaBytes(tamanhoLinha, Qt::Uninitialized);
    for (qsizetype i = 0; i < tamanhoLinha; ++i) linhaBytes[i] = char('0' + i % 10);
    linhaBytes[777] = '\x80';
    const QByteArray periodo = linhaBytes + "\r\n";
    const QByteArray duas = periodo + periodo;
    const QString linha = decode1252(linhaBytes);

    struct Conferencia {
        const QString* linha;
        qint64 linhas = 0;
        qint64 caracteres = 0;
        bool iguais = true;
    } conf{&linha};
    LineDecoder decoder(
        [](void* c, QString&& l) {
            auto& k = *static_cast<Conferencia*>(c);
            ++k.linhas;
            k.caracteres += l.size();
            if (QStringView(l) != QStringView(*k.linha).first(qMin(l.size(), k.linha->size()))) k.iguais = false;
        },
        &conf);
    for (qint64 at = 0; at < total;) {
        const qint64 n = qMin<qint64>(FilePieceSize, total - at);
        decoder.feed(QByteArrayView(duas.constData() + at % periodo.size(), qsizetype(n)));
        at += n;
    }
    decoder.finish();
    const qint64 inteiras = total / periodo.size();
    const qint64 resto = total % periodo.size();
    // A rest of the line and its CR only (no LF yet) is a whole line too.
    const qint64 ultima = resto == 0 ? 0 : qMin<qint64>(resto, tamanhoLinha);
    EXPECT_EQ(conf.linhas, inteiras + (resto > 0 ? 1 : 0));
    EXPECT_EQ(conf.caracteres, inteiras * tamanhoLinha + ultima);
    EXPECT_TRUE(conf.iguais);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, LargeRead,
                         testing::Values(CasoTamanho{"JustBelow2Pow29", (qint64(1) << 29) - 1},
                                         CasoTamanho{"Exactly2Pow29", qint64(1) << 29},
                                         CasoTamanho{"JustAbove2Pow29", (qint64(1) << 29) + 1}),
                         [](const auto& info) { return std::string(info.param.nome); });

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
    const test_support::CappedChildEnd end = test_support::runCappedChild([&](std::string& mensagem) {
        QStringList lines;
        const FileStatus status = readLines(path, lines);
        mensagem = status.error.toStdString();
        return status.ok() ? 1 : lines.isEmpty() ? 0 : 2;
    });
    const std::string& mensagem = end.message;
    ASSERT_FALSE(end.died) << "the child died: " << mensagem;
    if (end.capUnavailable) GTEST_SKIP() << "cannot cap the address space here";
    EXPECT_EQ(end.status, 0) << mensagem;
    EXPECT_NE(mensagem.find("MEMORY.TXT"), std::string::npos) << mensagem;
    EXPECT_NE(mensagem.find("not enough memory"), std::string::npos) << mensagem;
    EXPECT_EQ(QFileInfo(path).size(), qint64(1) << 30);
}

#endif

}  // namespace
}  // namespace numelio::platform
