// The HTML view's pictures: only PNG, JPEG, GIF, BMP and XPM are decoded, each
// by its own decoder and only when the bytes begin as the extension says; no
// other decoder (built in or a plug-in) is ever given a page's picture.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include "widgets/html_view.hpp"

using numelio::widgets::TSupImagemIpHtml;

namespace {

QByteArray encoded(const char* format, int side = 4) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// An XPM picture of 1 x 1 with `colours` colours of three characters each.
QByteArray xpmDeclaring(int colours) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    auto key = [](int c) {
        const char k[3] = {alphabet[c % 62], alphabet[c / 62 % 62], alphabet[c / 3844 % 62]};
        return QByteArray(k, 3);
    };
    QByteArray xpm = "/* XPM */\nstatic char* p[] = {\n\"1 1 " + QByteArray::number(colours) + " 3\",\n";
    for (int c = 0; c < colours; ++c)
        xpm += "\"" + key(c) + " c #" + QByteArray::number(0x100000 + c, 16) + "\",\n";
    return xpm + "\"" + key(0) + "\"};\n";
}

// A GIF of 1 x 1 (Qt writes none).
const QByteArray Gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                     "\x02\x02\x44\x01\x00;",
                     35);

}  // namespace

class HtmlViewTest : public QObject {
    Q_OBJECT
private slots:
    void pictureFormats_data();
    void pictureFormats();
    void pngTextIsNotKept();
};

void HtmlViewTest::pictureFormats_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("decoded");
    QTest::newRow("png") << encoded("PNG") << "a.png" << true;
    QTest::newRow("png, capital extension") << encoded("PNG") << "a.PNG" << true;
    QTest::newRow("jpg") << encoded("JPG") << "a.jpg" << true;
    QTest::newRow("jpeg") << encoded("JPG") << "a.jpeg" << true;
    QTest::newRow("gif") << Gif << "a.gif" << true;
    QTest::newRow("bmp") << encoded("BMP") << "a.bmp" << true;
    QTest::newRow("xpm") << encoded("XPM") << "a.xpm" << true;
    QTest::newRow("xpm of 90 colours") << xpmDeclaring(90) << "a.xpm" << true;
    // The colour table is what costs: a picture declaring more is refused.
    QTest::newRow("xpm of 5000 colours") << xpmDeclaring(5000) << "a.xpm" << false;
    // Bytes of another format under a known extension: no decoder guesses.
    QTest::newRow("jpg named png") << encoded("JPG") << "a.png" << false;
    QTest::newRow("png named jpg") << encoded("PNG") << "a.jpg" << false;
    QTest::newRow("ico named png") << encoded("ICO") << "a.png" << false;
    QTest::newRow("ppm named bmp") << encoded("PPM") << "a.bmp" << false;
    QTest::newRow("tiff named png") << QByteArray("II*\0\x08\0\0\0", 8) << "a.png" << false;
    // Formats Qt or a plug-in could read, never given the bytes.
    QTest::newRow("ico") << encoded("ICO") << "a.ico" << false;
    QTest::newRow("ppm") << encoded("PPM") << "a.ppm" << false;
    QTest::newRow("xbm") << encoded("XBM") << "a.xbm" << false;
    QTest::newRow("svg") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>") << "a.svg"
                         << false;
    QTest::newRow("tiff") << QByteArray("II*\0\x08\0\0\0", 8) << "a.tif" << false;
    QTest::newRow("webp") << QByteArray("RIFF\x1a\0\0\0WEBPVP8 ", 16) << "a.webp" << false;
    QTest::newRow("no extension") << encoded("PNG") << "a" << false;
}

void HtmlViewTest::pictureFormats() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(bool, decoded);
    QVERIFY(!bytes.isEmpty());
    const QImage image = TSupImagemIpHtml::decodePicture(bytes, name);
    QCOMPARE(!image.isNull(), decoded);
    QCOMPARE(!TSupImagemIpHtml::pictureFormat(bytes, name).isEmpty(), decoded || name.endsWith(u".xpm"));
    // Every picture of the table that decodes is 4 x 4, but for the
    // hand-made GIF and XPM of 1 x 1.
    const bool tiny = bytes.startsWith("GIF") || bytes.contains("\"1 1 ");
    if (decoded) QCOMPARE(image.size(), tiny ? QSize(1, 1) : QSize(4, 4));
}

void HtmlViewTest::pngTextIsNotKept() {
    // 7.5 MB of text (just below what libpng inflates) in a PNG of a few
    // kilobytes: decoded, the picture holds its pixels and none of the text.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.setText(QStringLiteral("Comment"), QString(7500000, u'a'));
    image.setText(QStringLiteral("Title"), QStringLiteral("short"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "PNG"));
    QVERIFY(bytes.size() < 1024 * 1024);
    QVERIFY(!QImage::fromData(bytes, "PNG").text(QStringLiteral("Comment")).isEmpty());  // Qt alone keeps it
    const QImage decoded = TSupImagemIpHtml::decodePicture(bytes, QStringLiteral("a.png"));
    QCOMPARE(decoded.size(), QSize(4, 4));
    QCOMPARE(decoded.pixelColor(3, 3), QColor(Qt::red));
    QCOMPARE(decoded.textKeys(), QStringList());
}

QTEST_MAIN(HtmlViewTest)
#include "html_view_test.moc"
