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

const QString Sep = QString(72, u'=');

// The history the fixtures were written for: an integer quotient (backslash),
// a root, a product, and a line edited by hand in MEMORY.TXT holding braces
// and markup characters.
const QStringList Historico{
    "Number: 3", "7,0", "\\", "2,0", "=", "3,0", Sep, "Number: 2", QStringLiteral("V\u00AF"), "25,0", "=", "5,0", Sep,
    "Number: 1", "1,5", QStringLiteral("\u00D7"), "4,0", "=", "6,0", Sep,
    QStringLiteral("{edited} <b>A & B</b> \u00F7")};

QByteArray fixture(const char* nome) { return lerBytes(QStringLiteral(NUMELIO_FILES_FIXTURES "/") + nome); }

// The RTF fixtures hold the line "<logo>" where the picture's 414 lines go.
QByteArray comLogo(QByteArray rtf) {
    QByteArray logo;
    for (const QString& linha : LinhasLogoRTF()) logo += linha.toLatin1() + "\r\n";
    const qsizetype marca = rtf.indexOf("<logo>\r\n");
    EXPECT_GE(marca, 0);
    return rtf.replace(marca, 8, logo);
}

QByteArray escrito(const QStringList& documento) {
    QTemporaryDir dir;
    const QString path = dir.filePath("doc");
    const platform::FileStatus status = SalvarDocumento(path, documento);
    EXPECT_TRUE(status.ok()) << status.error.toStdString();
    return lerBytes(path);
}

TEST(Documents, MatchTheFixturesByteForByte) {
    EXPECT_EQ(escrito(DocumentoTXT("Numelio", Historico)), fixture("export.txt"));
    EXPECT_EQ(escrito(DocumentoRTF("Numelio", Historico)), comLogo(fixture("export.rtf")));
    EXPECT_EQ(escrito(DocumentoHTML("Numelio", Historico, "pt", "calc.bmp", "https://numelio.example")),
              fixture("export.html"));
}

TEST(Documents, EmptyHistory) {
    EXPECT_EQ(escrito(DocumentoTXT("Numelio", {})), fixture("empty.txt"));
    EXPECT_EQ(escrito(DocumentoRTF("Numelio", {})), comLogo(fixture("empty.rtf")));
    EXPECT_EQ(escrito(DocumentoHTML("Numelio", {}, "pt", "calc.bmp", "https://numelio.example")),
              fixture("empty.html"));
}

struct CasoEscape {
    const char* nome;
    QString linha, rtf, html;
};

void PrintTo(const CasoEscape& caso, std::ostream* os) { *os << caso.nome; }

class Escapes : public testing::TestWithParam<CasoEscape> {};

TEST_P(Escapes, OnlyTheFormatsSpecialCharactersChange) {
    EXPECT_EQ(EscaparRTF(GetParam().linha), GetParam().rtf);
    EXPECT_EQ(EscaparHTML(GetParam().linha), GetParam().html);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Escapes,
    testing::Values(CasoEscape{"Backslash", "\\", "\\\\", "\\"},
                    CasoEscape{"Braces", "{a}", "\\{a\\}", "{a}"},
                    CasoEscape{"Markup", "<i>&amp;</i>", "<i>&amp;</i>", "&lt;i&gt;&amp;amp;&lt;/i&gt;"},
                    CasoEscape{"QuotesUnchanged", "\"a\" 'b'", "\"a\" 'b'", "\"a\" 'b'"},
                    CasoEscape{"HighCharactersUnchanged", QStringLiteral("V\u00AF \u00D7 \u00F7 \u00E9"),
                               QStringLiteral("V\u00AF \u00D7 \u00F7 \u00E9"),
                               QStringLiteral("V\u00AF \u00D7 \u00F7 \u00E9")},
                    CasoEscape{"Empty", "", "", ""}),
    [](const auto& info) { return std::string(info.param.nome); });

struct CasoLogo {
    const char* nome;
    QString escolhido, logo;
};

void PrintTo(const CasoLogo& caso, std::ostream* os) { *os << caso.nome; }

class LogoName : public testing::TestWithParam<CasoLogo> {};

TEST_P(LogoName, ReplacesTheLastFiveCharacters) { EXPECT_EQ(NomeLogoHTML(GetParam().escolhido), GetParam().logo); }

INSTANTIATE_TEST_SUITE_P(
    Table, LogoName,
    testing::Values(CasoLogo{"Html", "calc.html", "calc.bmp"}, CasoLogo{"Htm", "calc.htm", "cal.bmp"},
                    CasoLogo{"FullPath", "/home/ana/Export.HTML", "/home/ana/Export.bmp"},
                    CasoLogo{"FiveCharacters", "a.htm", ".bmp"}, CasoLogo{"Shorter", "ab", ".bmp"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(SaveDialog, TitleFilterAndSuffixPerExport) {
    const auto& en = localisation::TextosIngles();
    const DialogoExportacao rtf = ParametrosDialogoExportacao(FormatoExportacao::RTF, en);
    EXPECT_EQ(rtf.titulo, "Save as RTF (Word compatible)");
    EXPECT_EQ(rtf.filtro, "Format RTF (*.rtf)");
    EXPECT_EQ(rtf.sufixo, "rtf");
    const DialogoExportacao html = ParametrosDialogoExportacao(FormatoExportacao::HTML, en);
    EXPECT_EQ(html.titulo, "Save as HTML (Web format)");
    EXPECT_EQ(html.filtro, "Format HTML (*.html)");
    EXPECT_EQ(html.sufixo, "html");
    const DialogoExportacao txt = ParametrosDialogoExportacao(FormatoExportacao::TXT, en);
    EXPECT_EQ(txt.titulo, "Save as TXT (Plain Text)");
    EXPECT_EQ(txt.filtro, "Format TXT (*.txt)");
    EXPECT_EQ(txt.sufixo, "txt");

    const auto* pt = localisation::TextosDoIdioma("PT");
    ASSERT_NE(pt, nullptr);
    const DialogoExportacao ptRtf = ParametrosDialogoExportacao(FormatoExportacao::RTF, *pt);
    EXPECT_EQ(ptRtf.titulo, pt->MI_SalvarRTF);
    EXPECT_EQ(ptRtf.filtro, "Formato RTF (*.rtf)");
}

// ---- the RTF picture

quint32 u16(const QByteArray& b, qsizetype i) { return quint8(b[i]) | quint32(quint8(b[i + 1])) << 8; }
quint32 u32(const QByteArray& b, qsizetype i) { return u16(b, i) | u16(b, i + 2) << 16; }

TEST(RtfPicture, HexLinesOf78Digits) {
    const QStringList& linhas = LinhasLogoRTF();
    ASSERT_EQ(linhas.size(), 414);
    for (qsizetype i = 0; i + 1 < linhas.size(); ++i) ASSERT_EQ(linhas[i].size(), 78) << "line " << i;
    EXPECT_GT(linhas.last().size(), 0);
    EXPECT_LT(linhas.last().size(), 78);
    for (const QString& l : linhas)
        for (QChar c : l) ASSERT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')) << l.toStdString();
}

TEST(RtfPicture, IsAMetafileStretchingThe133By40Logo) {
    const QByteArray wmf = QByteArray::fromHex(LinhasLogoRTF().join(QString()).toLatin1());
    ASSERT_EQ(wmf.size() % 2, 0);
    // META_HEADER: memory metafile, 9-word header, version 0x300, size in words.
    ASSERT_GE(wmf.size(), 18);
    EXPECT_EQ(u16(wmf, 0), 1u);
    EXPECT_EQ(u16(wmf, 2), 9u);
    EXPECT_EQ(u16(wmf, 4), 0x0300u);
    EXPECT_EQ(u32(wmf, 6) * 2, quint32(wmf.size()));
    EXPECT_EQ(u16(wmf, 10), 0u);

    // Walk the records: the only drawing record is one META_STRETCHDIB; the last is META_EOF.
    QList<quint32> funcoes;
    quint32 maior = 0;
    qsizetype stretch = -1;
    for (qsizetype i = 18; i < wmf.size();) {
        ASSERT_LE(i + 6, wmf.size());
        const quint32 palavras = u32(wmf, i);
        ASSERT_GE(palavras, 3u);
        ASSERT_LE(i + qsizetype(palavras) * 2, wmf.size());
        funcoes.append(u16(wmf, i + 4));
        if (funcoes.last() == 0x0F43) stretch = i;
        maior = qMax(maior, palavras);
        i += qsizetype(palavras) * 2;
    }
    EXPECT_EQ(funcoes, (QList<quint32>{0x020B, 0x020C, 0x0F43, 0x0000}));
    EXPECT_EQ(u32(wmf, 12), maior);
    ASSERT_GE(stretch, 0);

    // SRCCOPY of the whole 133 x 40 source onto a 133 x 40 destination.
    EXPECT_EQ(u32(wmf, stretch + 6), 0x00CC0020u);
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
    EXPECT_EQ(u32(wmf, dib + 20), 16000u);
    EXPECT_EQ(u32(wmf, stretch) * 2, quint32(28 + 40 + 16000));

    // A picture, not a blank: many colours, white margins, no stray alpha.
    QSet<quint32> cores;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 133; ++x) {
            const qsizetype p = dib + 40 + y * 400 + x * 3;
            cores.insert(quint32(quint8(wmf[p])) | quint32(quint8(wmf[p + 1])) << 8 | quint32(quint8(wmf[p + 2])) << 16);
        }
    EXPECT_GT(cores.size(), 20);
    EXPECT_TRUE(cores.contains(0xFFFFFF));
}

// ---- the HTML export's logo bitmap

TEST(LogoBitmap, IsA24BitBmpOnWhite) {
    QImage logo(4, 1, QImage::Format_ARGB32);
    logo.setPixel(0, 0, qRgba(200, 10, 20, 255));
    logo.setPixel(1, 0, qRgba(0, 0, 0, 0));
    logo.setPixel(2, 0, qRgba(0, 0, 0, 128));
    logo.setPixel(3, 0, qRgba(253, 253, 253, 128));  // 253.996 rounds up
    QTemporaryDir dir;
    const QString path = dir.filePath(NomeLogoHTML("calc.html"));
    const platform::FileStatus status = SalvarLogoBMP(logo, path);
    ASSERT_TRUE(status.ok()) << status.error.toStdString();

    const QByteArray bytes = lerBytes(path);
    ASSERT_GE(bytes.size(), 54);
    EXPECT_TRUE(bytes.startsWith("BM"));
    EXPECT_EQ(u16(bytes, 28), 24u);  // biBitCount
    const QImage lido(path, "BMP");
    ASSERT_FALSE(lido.isNull());
    EXPECT_EQ(lido.pixel(0, 0), qRgb(200, 10, 20));
    EXPECT_EQ(lido.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(lido.pixel(2, 0), qRgb(127, 127, 127));
    EXPECT_EQ(lido.pixel(3, 0), qRgb(254, 254, 254));
}

TEST(LogoBitmap, FailuresAreReported) {
    QTemporaryDir dir;
    EXPECT_FALSE(SalvarLogoBMP(QImage(), dir.filePath("a.bmp")).ok());
    QImage logo(2, 2, QImage::Format_RGB32);
    logo.fill(Qt::red);
    const platform::FileStatus status = SalvarLogoBMP(logo, dir.filePath("missing/a.bmp"));
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(status.error.contains("a.bmp"));
}

TEST(DocumentFailure, IsReportedAndLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("calc.txt");
    ASSERT_TRUE(gravarBytes(path, "old\r\n"));
    EXPECT_FALSE(SalvarDocumento(path, DocumentoTXT("Numelio", {QStringLiteral("\u4E2D")})).ok());
    EXPECT_EQ(lerBytes(path), QByteArray("old\r\n"));
}

}  // namespace
}  // namespace numelio::calculator
