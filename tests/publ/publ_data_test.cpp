// The house advertisements installed with the program (data/Publ) as a user
// sees them in the advertisement panel at its default size: every page fits
// the panel's width, and every picture shows whole, its caption clear of the
// picture's edges.
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "widgets/html_view.hpp"
#include "platform/text_files.hpp"

using numelio::widgets::TSupImagemIpHtml;

namespace {

const QString DataPubl = QStringLiteral(NUMELIO_DATA_DIR "/Publ");

// The panel's default size in the main window.
constexpr int PanelWidth = 120;
constexpr int PanelHeight = 460;

bool whiteish(QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200; }

}  // namespace

class PublDataTest : public QObject {
    Q_OBJECT
private slots:
    void pictures_data();
    void pictures();
    void pages_data();
    void pages();
};

void PublDataTest::pictures_data() {
    QTest::addColumn<QString>("path");
    QDirIterator it(DataPubl + "/Img", {"*.png"}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
    }
}

// Within the middle band of rows, each column near the left and right edges
// is either the picture's rule (light all the way down) or plate (no light
// pixel): a caption that runs into the edge leaves light pixels in part of a
// column.
void PublDataTest::pictures() {
    QFETCH(QString, path);
    const QImage image(path);
    QVERIFY(!image.isNull());
    TSupImagemIpHtml panel;
    panel.setFrameShape(QFrame::StyledPanel);
    panel.resize(PanelWidth, PanelHeight);
    const int room = panel.viewport()->width() - 2 * int(panel.document()->documentMargin());
    QVERIFY2(image.width() <= room, qPrintable(QStringLiteral("%1 px wide, %2 px of room").arg(image.width()).arg(room)));
    const int top = image.height() / 5, bottom = image.height() - image.height() / 5;
    for (int x = 0; x < image.width(); ++x) {
        if (x >= 8 && x < image.width() - 8) continue;
        int light = 0;
        for (int y = top; y < bottom; ++y) light += whiteish(image.pixel(x, y)) ? 1 : 0;
        QVERIFY2(light == 0 || light == bottom - top,
                 qPrintable(QStringLiteral("column %1: the caption runs into the edge").arg(x)));
    }
}

void PublDataTest::pages_data() {
    QTest::addColumn<QString>("page");
    QDirIterator it(DataPubl, {"*.html"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString page = it.next();
        QTest::newRow(qPrintable(QDir(DataPubl).relativeFilePath(page))) << page;
    }
}

// Each page in the panel at its default size: no horizontal scrolling, and
// every picture it names exists.
void PublDataTest::pages() {
    QFETCH(QString, page);
    QStringList lines;
    QVERIFY(numelio::platform::readLines(page, lines).ok());
    const QString text = lines.join(u'\n');
    const QRegularExpression img(QStringLiteral("<img[^>]*src=\"([^\"]*)\""), QRegularExpression::CaseInsensitiveOption);
    for (auto m = img.globalMatch(text); m.hasNext();) {
        const QString src = m.next().captured(1);
        // Named relative to the working folder (the folder above Publ).
        const QString file = QDir(NUMELIO_DATA_DIR).filePath(QString(src).replace(u'\\', u'/'));
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(src));
    }
    TSupImagemIpHtml panel;
    panel.setFrameShape(QFrame::StyledPanel);
    panel.resize(PanelWidth, PanelHeight);
    panel.setImageSupplier([](const QString& path) {
        // Pictures as the rotation supplies them: from the working folder.
        const QString relative = QDir(DataPubl).relativeFilePath(path);
        const QStringList parts = QDir::fromNativeSeparators(relative).split(u'/');
        const QString name = parts.isEmpty() ? QString() : parts.last();
        return QImage(DataPubl + "/Img/" + name);
    });
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.showFile(page);
    QTest::qWait(20);
    QCOMPARE(panel.horizontalScrollBar()->maximum(), 0);
}

QTEST_MAIN(PublDataTest)
#include "publ_data_test.moc"
