// Windows that fit the screen: the rules of shell/screen_fit.hpp and of
// WINDOW.INI on their own, then the real windows on a small screen: a
// 1280 x 1024 screen at a scale factor of 2 (640 x 512 device-independent
// pixels, frames one pixel wide), set up for Qt's offscreen platform before
// the application starts.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "help/tform5.hpp"
#include "localisation/tform4.hpp"
#include "platform/text_files.hpp"
#include "settings/settings_record.hpp"
#include "settings/tform6.hpp"
#include "shell/screen_fit.hpp"
#include "shell/tform1.hpp"
#include "shell/tform2.hpp"
#include "shell/tform3.hpp"
#include "shell/window_placement_file.hpp"

using numelio::shell::TForm1;
using numelio::shell::WindowPlacement;

Q_DECLARE_METATYPE(QList<QRect>)

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

}  // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // The rules.
    void areaForFrame_data();
    void areaForFrame();
    void fitFrame_data();
    void fitFrame();
    void placementLines_data();
    void placementLines();

    // The real windows.
    void screenIsSmall();
    void mainWindowFits();
    void secondaryWindowsFit_data();
    void secondaryWindowsFit();
    void placementKept();
    void placementFallsBack_data();
    void placementFallsBack();
    void placementNotWrittenUnchanged();

private:
    template <class T>
    T* child(const char* name) const {
        auto* c = form->findChild<T*>(QLatin1String(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    void openWindow();
    void closeWindow() { child<QAction>("MM_fechar")->trigger(); }
    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    QString placementFile() const { return QDir::current().filePath(QStringLiteral("WINDOW.INI")); }

    std::unique_ptr<TForm1> form;
    const QString originalFolder = QDir::currentPath();
    std::unique_ptr<QTemporaryDir> folder;
};

void ScreenFitTest::init() {
    numelio::settings::Configuracao() = numelio::settings::TConfiguracao{};
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    QVERIFY(QDir::setCurrent(folder->path()));
}

void ScreenFitTest::cleanup() {
    form.reset();
    QDir::setCurrent(originalFolder);
    folder.reset();
}

void ScreenFitTest::openWindow() {
    form = std::make_unique<TForm1>();
    form->show();
    // The presentation's deferred work would open and close windows at moments
    // no case chooses.
    for (const char* timer : {"Timer_Ini_Publ", "Timer_Fim_Apresentacao", "Timer_CarregarMemoria"})
        child<QTimer>(timer)->stop();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

// ---- the rules --------------------------------------------------------------

void ScreenFitTest::areaForFrame_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QList<QRect>>("areas");
    QTest::addColumn<int>("expected");

    const QList<QRect> two{QRect(0, 0, 640, 480), QRect(640, 0, 1280, 1024)};
    QTest::newRow("inside the first") << QRect(10, 10, 100, 100) << two << 0;
    QTest::newRow("mostly on the second") << QRect(600, 10, 200, 100) << two << 1;
    QTest::newRow("just below the first, off every screen") << QRect(100, 600, 200, 100) << two << 0;
    QTest::newRow("right of the second, off every screen") << QRect(5000, 10, 200, 100) << two << 1;
    QTest::newRow("above and left of both") << QRect(-900, -900, 200, 100) << two << 0;
    QTest::newRow("no screen") << QRect(0, 0, 10, 10) << QList<QRect>{} << -1;
}

void ScreenFitTest::areaForFrame() {
    QFETCH(QRect, frame);
    QFETCH(QList<QRect>, areas);
    QTEST(numelio::shell::areaFor(frame, areas), "expected");
}

void ScreenFitTest::fitFrame_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("expected");

    // The area is 640 x 512 at (100, 50).
    QTest::newRow("inside stays") << QRect(120, 60, 300, 200) << QSize(100, 100) << QRect(120, 60, 300, 200);
    QTest::newRow("too wide and too high shrinks") << QRect(100, 50, 1560, 1038) << QSize(600, 300)
                                                   << QRect(100, 50, 640, 512);
    QTest::newRow("hanging over the right moves left") << QRect(600, 60, 300, 200) << QSize(100, 100)
                                                       << QRect(440, 60, 300, 200);
    QTest::newRow("above and left moves in") << QRect(-500, -20, 300, 200) << QSize(100, 100)
                                             << QRect(100, 50, 300, 200);
    QTest::newRow("off screen and too big") << QRect(3000, 3000, 900, 700) << QSize(200, 200)
                                            << QRect(100, 50, 640, 512);
    QTest::newRow("minimum larger than the area keeps the corner") << QRect(400, 300, 900, 700) << QSize(700, 600)
                                                                   << QRect(100, 50, 700, 600);
}

void ScreenFitTest::fitFrame() {
    QFETCH(QRect, frame);
    QFETCH(QSize, minimum);
    QTEST(numelio::shell::fitFrame(frame, minimum, QRect(100, 50, 640, 512)), "expected");
}

void ScreenFitTest::placementLines_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QRect>("rect");  // position and size
    QTest::addColumn<bool>("maximized");

    QTest::newRow("normal") << QStringList{"10", "20", "700", "400", "N"} << true << QRect(10, 20, 700, 400) << false;
    QTest::newRow("maximized, negative place") << QStringList{"-8", "-30", "780", "522", "S"} << true
                                               << QRect(-8, -30, 780, 522) << true;
    QTest::newRow("lines after the fifth ignored") << QStringList{"1", "2", "3", "4", "N", "x"} << true
                                                   << QRect(1, 2, 3, 4) << false;
    QTest::newRow("four lines") << QStringList{"10", "20", "700", "400"} << false << QRect() << false;
    QTest::newRow("empty") << QStringList{} << false << QRect() << false;
    QTest::newRow("not a number") << QStringList{"10", "x", "700", "400", "N"} << false << QRect() << false;
    QTest::newRow("spaces") << QStringList{"10", " 20", "700", "400", "N"} << false << QRect() << false;
    QTest::newRow("zero width") << QStringList{"10", "20", "0", "400", "N"} << false << QRect() << false;
    QTest::newRow("negative height") << QStringList{"10", "20", "700", "-4", "N"} << false << QRect() << false;
    QTest::newRow("far too big") << QStringList{"10", "20", "9999999", "400", "N"} << false << QRect() << false;
    QTest::newRow("state neither S nor N") << QStringList{"10", "20", "700", "400", "s"} << false << QRect() << false;
}

void ScreenFitTest::placementLines() {
    QFETCH(QStringList, lines);
    QFETCH(bool, valid);
    const std::optional<WindowPlacement> placement = numelio::shell::parseWindowPlacement(lines);
    QCOMPARE(placement.has_value(), valid);
    if (!valid)
        return;
    QTEST(QRect(placement->position, placement->size), "rect");
    QTEST(placement->maximized, "maximized");
    // Written back, the first five lines again.
    QCOMPARE(numelio::shell::windowPlacementLines(*placement), lines.mid(0, 5));
}

// ---- the real windows -----------------------------------------------------------

void ScreenFitTest::screenIsSmall() {
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    QCOMPARE(available(), QRect(0, 0, 640, 512));
}

// Designed at 780 x 500 and more with its menu bar and frame, the window opens
// inside the screen, the screens giving up height first, the keys still whole.
void ScreenFitTest::mainWindowFits() {
    openWindow();
    QVERIFY2(available().contains(form->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                        .arg(form->frameGeometry().x())
                                                                        .arg(form->frameGeometry().y())
                                                                        .arg(form->frameGeometry().width())
                                                                        .arg(form->frameGeometry().height())));
    QWidget* client = form->centralWidget();
    QVERIFY(client->width() < TForm1::DesignWidth);
    QVERIFY(client->height() < TForm1::DesignHeight);
    const QRect inside(QPoint(0, 0), client->size());
    for (const char* name : {"GroupBox_Tela", "IpHtmlPanel_Publicidade", "Label_Publicidade",
                             "Button_LimparCalculoAnterior", "SpButton_Mmais", "SpButton_OpResto"})
        QVERIFY2(inside.contains(child<QWidget>(name)->geometry()), name);
    // The keys kept their design height; the screens gave up theirs.
    QCOMPARE(child<QToolButton>("SpButton_07")->height(), 56);
    QVERIFY(child<QWidget>("GroupBox_Tela")->height() < 248);
    // And it can be made smaller still, down to its minimum.
    form->resize(1, 1);
    QCOMPARE(client->size(), QSize(624, 318));
}

void ScreenFitTest::secondaryWindowsFit_data() {
    QTest::addColumn<QString>("item");       // the menu item that opens it, or empty for the splash
    QTest::addColumn<QString>("className");

    QTest::newRow("splash") << "" << "numelio::shell::TForm2";
    QTest::newRow("help") << "MI_Topicos" << "numelio::help::TForm5";
    QTest::newRow("about") << "MI_sobre" << "numelio::shell::TForm3";
    QTest::newRow("settings") << "MI_Config" << "numelio::settings::TForm6";
    QTest::newRow("language") << "MI_Idioma" << "numelio::localisation::TForm4";
}

// Each opens centred on the main window, yet whole on the screen; the help and
// about windows, designed at 624 x 416 and 585 x 390, are brought inside it too.
void ScreenFitTest::secondaryWindowsFit() {
    QFETCH(QString, item);
    QFETCH(QString, className);
    openWindow();
    // At its smallest in the screen's bottom right corner, so that a window
    // centred on it would hang over the screen's bottom edge.
    form->resize(1, 1);
    form->move(available().bottomRight() - QPoint(form->frameGeometry().width(), form->frameGeometry().height()));
    if (!item.isEmpty())
        child<QAction>(qPrintable(item))->trigger();
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && QLatin1String(w->metaObject()->className()) == className)
            window = w;
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY2(available().contains(window->frameGeometry()), qPrintable(className));
}

// Moved and resized, the window's place and size go to WINDOW.INI at close
// (CR LF lines) and come back at the next start.
void ScreenFitTest::placementKept() {
    openWindow();
    form->resize(630, 400);
    form->move(3, 40);
    const QRect frame = form->frameGeometry();
    const QSize size = form->size();
    closeWindow();
    QVERIFY(!form->isVisible());
    QCOMPARE(fileBytes(placementFile()), QStringLiteral("3\r\n40\r\n%1\r\n%2\r\nN\r\n")
                                             .arg(size.width())
                                             .arg(size.height())
                                             .toLatin1());
    form.reset();
    openWindow();
    QCOMPARE(form->frameGeometry(), frame);
    QCOMPARE(form->size(), size);
}

void ScreenFitTest::placementFallsBack_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QRect>("expected");  // the frame; empty: as with no file at all

    QTest::newRow("damaged") << QByteArray("12\r\nwide\r\n") << QRect();
    QTest::newRow("empty") << QByteArray() << QRect();
    QTest::newRow("a folder in its place") << QByteArray("folder") << QRect();
    // Off every screen: back on it, at the nearest place.
    QTest::newRow("off the screen") << QByteArray("5000\r\n4000\r\n630\r\n400\r\nN\r\n") << QRect(640 - 632, 512 - 402, 632, 402);
    QTest::newRow("too big for the screen") << QByteArray("0\r\n0\r\n2000\r\n1500\r\nN\r\n") << QRect(0, 0, 640, 512);
}

void ScreenFitTest::placementFallsBack() {
    QFETCH(QByteArray, stored);
    QFETCH(QRect, expected);
    // The place with no file.
    openWindow();
    const QRect defaultFrame = form->frameGeometry();
    form.reset();
    if (stored == "folder")
        QVERIFY(QDir::current().mkdir(QStringLiteral("WINDOW.INI")));
    else
        QVERIFY(numelio::platform::writeBytes(placementFile(), stored).ok());
    openWindow();
    QCOMPARE(form->frameGeometry(), expected.isEmpty() ? defaultFrame : expected);
    QVERIFY(available().contains(form->frameGeometry()));
}

// A window neither moved nor resized leaves the folder as it was.
void ScreenFitTest::placementNotWrittenUnchanged() {
    openWindow();
    child<QTimer>("Timer_CarregarMemoria")->stop();
    numelio::settings::Configuracao().SalvarCalcAnterior = 0;
    closeWindow();
    QVERIFY(!form->isVisible());
    QVERIFY(!QFile::exists(placementFile()));
}

// The screen is set up before the application starts.
int main(int argc, char* argv[]) {
    QTemporaryDir setup;
    if (!setup.isValid())
        return 1;
    const QString config = setup.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1280, "height": 1024}],)"
                   R"( "windowFrameMargins": true})") < 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    ScreenFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "screen_fit_test.moc"
