/*
 * Checks the text, RTF and HTML exports of the calculation history, from the list of lines to the
 * bytes on disk. A document is built as a QStringList, SaveDocument writes it, and the bytes are
 * compared with fixture files, so a change in a builder, in the escaping or in the line ends shows
 * up. The logo is tested apart: for RTF as a metafile in hex lines, which is parsed here field by
 * field, and for HTML as a bitmap saved next to the page. Failed saves must be reported, and a
 * document that cannot be written must leave the old file as it was.
 */
#include "calculator/exports.hpp"

#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

#include "calculator/logo_bmp.hpp"
#include "file_bytes.hpp"

namespace numelio::calculator {
namespace {

using namespace numelio::testing_files;


// The history the fixtures were written for: an integer quotient (backslash),
// a root, a product, and a line edited by hand in MEMORY.TXT holding braces
// and markup characters.
const QStringList History{
    "Number: 3", "7,0", "\\", "2,0", "=", "3,0", SeparatorText, "Number: 2", QStringLiteral("V\u00AF"), "25,0", "=", "5,0", SeparatorText,
    "Number: 1", "1,5", QStringLiteral("\u00D7"), "4,0", "=", "6,0", SeparatorText,
    QStringLiteral("{edited} <b>A & B</b> \u00F7")};

// The macro is a string literal, joined with "/" when compiled; the build has to define it as the
// fixtures' folder.
QByteArray fixture(const char* name) { return readFileBytes(QStringLiteral(NUMELIO_FILES_FIXTURES "/") + name); }

// The RTF fixtures hold the line "<logo>" where the picture's 414 lines go.
QByteArray withLogo(QByteArray rtf) {
    QByteArray logo;
    // Each picture line gets the CR LF that SaveDocument is expected to write after it.
    for (const QString& line : RtfLogoLines()) logo += line.toLatin1() + "\r\n";
    const qsizetype mark = rtf.indexOf("<logo>\r\n");
    EXPECT_GE(mark, 0);
    // The 8 bytes replaced are the six characters of the mark plus its CR LF; leaving those two
    // behind would add an empty line after the picture.
    return rtf.replace(mark, 8, logo);
}

// Returns the bytes SaveDocument puts on disk. They are read before the temporary folder is
// removed on return, and the name "doc" has no suffix because the format is settled by the
// document, not by the path.
QByteArray written(const QStringList& document) {
    QTemporaryDir dir;
    const QString path = dir.filePath("doc");
    const platform::FileStatus status = SaveDocument(path, document);
    EXPECT_TRUE(status.ok()) << status.error.toStdString();
    return readFileBytes(path);
}

TEST(Documents, MatchTheFixturesByteForByte) {
    EXPECT_EQ(written(TxtDocument("Numelio", History)), fixture("export.txt"));
    EXPECT_EQ(written(RtfDocument("Numelio", History)), withLogo(fixture("export.rtf")));
    EXPECT_EQ(written(HtmlDocument("Numelio", History, "pt", "calc.bmp", "https://numelio.example")),
              fixture("export.html"));
}

TEST(Documents, EmptyHistory) {
    EXPECT_EQ(written(TxtDocument("Numelio", {})), fixture("empty.txt"));
    EXPECT_EQ(written(RtfDocument("Numelio", {})), withLogo(fixture("empty.rtf")));
    EXPECT_EQ(written(HtmlDocument("Numelio", {}, "pt", "calc.bmp", "https://numelio.example")),
              fixture("empty.html"));
}

struct EscapeCase {
    const char* name;
    // What goes in, then what each format makes of it; the same line is put through both
    // functions.
    QString line, rtf, html;
};

void PrintTo(const EscapeCase& row, std::ostream* os) { *os << row.name; }

class Escapes : public testing::TestWithParam<EscapeCase> {};

TEST_P(Escapes, OnlyTheFormatsSpecialCharactersChange) {
    EXPECT_EQ(EscapeRtf(GetParam().line), GetParam().rtf);
    EXPECT_EQ(EscapeHtml(GetParam().line), GetParam().html);
}

// An ampersand is escaped even where it already begins an entity, so "&amp;" becomes "&amp;amp;"
// and a reader sees the line as typed. This also fixes the order in a replacement: & before < and
// >, and the backslash before the braces, or the marks just added would be escaped again.
INSTANTIATE_TEST_SUITE_P(
    Table, Escapes,
    testing::Values(EscapeCase{"Backslash", "\\", "\\\\", "\\"},
                    EscapeCase{"Braces", "{a}", "\\{a\\}", "{a}"},
                    EscapeCase{"Markup", "<i>&amp;</i>", "<i>&amp;</i>", "&lt;i&gt;&amp;amp;&lt;/i&gt;"},
                    EscapeCase{"QuotesUnchanged", "\"a\" 'b'", "\"a\" 'b'", "\"a\" 'b'"},
                    EscapeCase{"HighCharactersUnchanged", QStringLiteral("V\u00AF \u00D7 \u00F7 \u00E9"),
                               QStringLiteral("V\u00AF \u00D7 \u00F7 \u00E9"),
                               QStringLiteral("V\u00AF \u00D7 \u00F7 \u00E9")},
                    EscapeCase{"Empty", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct LogoCase {
    const char* name;
    QString chosen, logo;
};

void PrintTo(const LogoCase& row, std::ostream* os) { *os << row.name; }

class LogoName : public testing::TestWithParam<LogoCase> {};

TEST_P(LogoName, ReplacesTheLastFiveCharacters) { EXPECT_EQ(HtmlLogoName(GetParam().chosen), GetParam().logo); }

// Five characters are cut whatever they are, which fits ".html" in any letter case. From
// "calc.htm" the cut also takes the "c", giving "cal.bmp", and a name of five characters or fewer
// leaves just ".bmp".
INSTANTIATE_TEST_SUITE_P(
    Table, LogoName,
    testing::Values(LogoCase{"Html", "calc.html", "calc.bmp"}, LogoCase{"Htm", "calc.htm", "cal.bmp"},
                    LogoCase{"FullPath", "/home/ana/Export.HTML", "/home/ana/Export.bmp"},
                    LogoCase{"FiveCharacters", "a.htm", ".bmp"}, LogoCase{"Shorter", "ab", ".bmp"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveDialog, TitleFilterAndSuffixPerExport) {
    const auto& en = localisation::EnglishTexts();
    const ExportDialog rtf = ExportDialogParameters(ExportFormat::RTF, en);
    EXPECT_EQ(rtf.title, "Save as RTF (Word compatible)");
    EXPECT_EQ(rtf.filter, "Format RTF (*.rtf)");
    EXPECT_EQ(rtf.suffix, "rtf");
    const ExportDialog html = ExportDialogParameters(ExportFormat::HTML, en);
    EXPECT_EQ(html.title, "Save as HTML (Web format)");
    EXPECT_EQ(html.filter, "Format HTML (*.html)");
    EXPECT_EQ(html.suffix, "html");
    const ExportDialog txt = ExportDialogParameters(ExportFormat::TXT, en);
    EXPECT_EQ(txt.title, "Save as TXT (Plain Text)");
    EXPECT_EQ(txt.filter, "Format TXT (*.txt)");
    EXPECT_EQ(txt.suffix, "txt");

    const auto* pt = localisation::TextsForLanguage("PT");
    ASSERT_NE(pt, nullptr);
    const ExportDialog ptRtf = ExportDialogParameters(ExportFormat::RTF, *pt);
    // The title comes straight from the language's table, while the word in front of the filter,
    // "Format" or "Formato", changes with the language too.
    EXPECT_EQ(ptRtf.title, pt->MI_SalvarRTF);
    EXPECT_EQ(ptRtf.filter, "Formato RTF (*.rtf)");
}

// ---- the RTF picture

quint32 u16(const QByteArray& b, qsizetype i) { return quint8(b[i]) | quint32(quint8(b[i + 1])) << 8; }
// The low word comes first, as in the file format. The bytes pass through quint8 in u16 because a
// signed char of 0x80 or more would otherwise spread its sign over the upper bits.
quint32 u32(const QByteArray& b, qsizetype i) { return u16(b, i) | u16(b, i + 2) << 16; }

TEST(RtfPicture, HexLinesOf78Digits) {
    const QStringList& lines = RtfLogoLines();
    ASSERT_EQ(lines.size(), 414);
    // 78 digits are 39 bytes. The last line holds the rest, so it is checked separately.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) ASSERT_EQ(lines[i].size(), 78) << "line " << i;
    EXPECT_GT(lines.last().size(), 0);
    EXPECT_LT(lines.last().size(), 78);
    for (const QString& l : lines)
        for (QChar c : l) ASSERT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')) << l.toStdString();
}

TEST(RtfPicture, IsAMetafileStretchingThe133By40Logo) {
    const QByteArray wmf = QByteArray::fromHex(RtfLogoLines().join(QString()).toLatin1());
    // A metafile measures its sizes in 16-bit words, so an odd number of bytes could not be
    // described by its header.
    ASSERT_EQ(wmf.size() % 2, 0);
    // META_HEADER: memory metafile, 9-word header, version 0x300, size in words.
    ASSERT_GE(wmf.size(), 18);
    EXPECT_EQ(u16(wmf, 0), 1u);
    EXPECT_EQ(u16(wmf, 2), 9u);
    EXPECT_EQ(u16(wmf, 4), 0x0300u);
    EXPECT_EQ(u32(wmf, 6) * 2, quint32(wmf.size()));
    EXPECT_EQ(u16(wmf, 10), 0u);

    // Walk the records: the only drawing record is one META_STRETCHDIB; the last is META_EOF.
    QList<quint32> functions;
    quint32 larger = 0;
    qsizetype stretch = -1;
    // Starts after the 9-word header. A record begins with its size in words, 4 bytes, and its
    // function, 2 bytes; the size leads to the next record.
    for (qsizetype i = 18; i < wmf.size();) {
        ASSERT_LE(i + 6, wmf.size());
        const quint32 words = u32(wmf, i);
        // Three words are the size and the function alone. A smaller size, above all 0, would keep
        // the loop from moving forward.
        ASSERT_GE(words, 3u);
        ASSERT_LE(i + qsizetype(words) * 2, wmf.size());
        functions.append(u16(wmf, i + 4));
        // Keeps the start of the picture's record, from which the offsets further down are
        // counted.
        if (functions.last() == 0x0F43) stretch = i;
        larger = qMax(larger, words);
        i += qsizetype(words) * 2;
    }
    EXPECT_EQ(functions, (QList<quint32>{0x020B, 0x020C, 0x0F43, 0x0000}));
    // The header states the size of the largest record, which a reader may use to reserve its
    // buffer.
    EXPECT_EQ(u32(wmf, 12), larger);
    ASSERT_GE(stretch, 0);

    // SRCCOPY of the whole 133 x 40 source onto a 133 x 40 destination.
    EXPECT_EQ(u32(wmf, stretch + 6), 0x00CC0020u);
    // The record stores its parameters in reverse order of the drawing call, so a height comes
    // before its width.
    EXPECT_EQ(u16(wmf, stretch + 12), 40u);   // source height
    EXPECT_EQ(u16(wmf, stretch + 14), 133u);  // source width
    EXPECT_EQ(u16(wmf, stretch + 20), 40u);   // destination height
    EXPECT_EQ(u16(wmf, stretch + 22), 133u);  // destination width

    // The DIB: BITMAPINFOHEADER, 24 bits, uncompressed, rows padded to 400 bytes.
    const qsizetype dib = stretch + 28;
    EXPECT_EQ(u32(wmf, dib), 40u);
    EXPECT_EQ(u32(wmf, dib + 4), 133u);
    EXPECT_EQ(u32(wmf, dib + 8), 40u);
    EXPECT_EQ(u16(wmf, dib + 12), 1u);
    EXPECT_EQ(u16(wmf, dib + 14), 24u);
    EXPECT_EQ(u32(wmf, dib + 16), 0u);
    // A row is 133 * 3 = 399 bytes, padded to a multiple of 4 as 400; 40 rows make 16000.
    EXPECT_EQ(u32(wmf, dib + 20), 16000u);
    EXPECT_EQ(u32(wmf, stretch) * 2, quint32(28 + 40 + 16000));

    // A picture, not a blank: many colours, white margins, no stray alpha.
    QSet<quint32> cores;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 133; ++x) {
            // Steps over the 40-byte header. The last pixel of a row ends at byte 398, so the
            // padding byte 399 is not counted as a colour.
            const qsizetype p = dib + 40 + y * 400 + x * 3;
            cores.insert(quint32(quint8(wmf[p])) | quint32(quint8(wmf[p + 1])) << 8 | quint32(quint8(wmf[p + 2])) << 16);
        }
    EXPECT_GT(cores.size(), 20);
    EXPECT_TRUE(cores.contains(0xFFFFFF));
}

// ---- the HTML export's logo bitmap

TEST(LogoBitmap, IsA24BitBmpOnWhite) {
    // One pixel for each case of blending onto white: opaque, fully transparent, and two half
    // transparent ones.
    QImage logo(4, 1, QImage::Format_ARGB32);
    logo.setPixel(0, 0, qRgba(200, 10, 20, 255));
    // The colour under a zero alpha is black, so a save that merely dropped the alpha would show
    // black here instead of white.
    logo.setPixel(1, 0, qRgba(0, 0, 0, 0));
    logo.setPixel(2, 0, qRgba(0, 0, 0, 128));
    // (253 * 128 + 255 * 127) / 255 = 253.996, so cutting off the fraction would give 253.
    logo.setPixel(3, 0, qRgba(253, 253, 253, 128));  // 253.996 rounds up
    QTemporaryDir dir;
    const QString path = dir.filePath(HtmlLogoName("calc.html"));
    const platform::FileStatus status = SaveLogoBmp(logo, path);
    ASSERT_TRUE(status.ok()) << status.error.toStdString();

    const QByteArray bytes = readFileBytes(path);
    // 14 bytes of file header and 40 of bitmap header; the bit count sits 14 bytes into the
    // second, at offset 28.
    ASSERT_GE(bytes.size(), 54);
    EXPECT_TRUE(bytes.startsWith("BM"));
    EXPECT_EQ(u16(bytes, 28), 24u);  // biBitCount
    const QImage read(path, "BMP");
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.pixel(0, 0), qRgb(200, 10, 20));
    EXPECT_EQ(read.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(read.pixel(2, 0), qRgb(127, 127, 127));
    EXPECT_EQ(read.pixel(3, 0), qRgb(254, 254, 254));
}

TEST(LogoBitmap, FailuresAreReported) {
    QTemporaryDir dir;
    // A null image has nothing to write and must be reported, not saved as an empty file.
    EXPECT_FALSE(SaveLogoBmp(QImage(), dir.filePath("a.bmp")).ok());
    QImage logo(2, 2, QImage::Format_RGB32);
    logo.fill(Qt::red);
    // The folder does not exist and is not created; the error has to name the file.
    const platform::FileStatus status = SaveLogoBmp(logo, dir.filePath("missing/a.bmp"));
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(status.error.contains("a.bmp"));
}

TEST(DocumentFailure, IsReportedAndLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("calc.txt");
    ASSERT_TRUE(writeFileBytes(path, "old\r\n"));
    // This character has no place in the encoding the text is written in. The save has to find
    // that out before it touches the file, as the unchanged old content shows.
    EXPECT_FALSE(SaveDocument(path, TxtDocument("Numelio", {QStringLiteral("\u4E2D")})).ok());
    EXPECT_EQ(readFileBytes(path), QByteArray("old\r\n"));
}

}  // namespace
}  // namespace numelio::calculator
