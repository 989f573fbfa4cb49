// Draws the pictures of the help pages and writes them as PNG files into the
// given folder (data/help):
//
//   make_help_pictures data/help
//
// window.png and keypad.png are the real main window rendered offscreen (run
// with QT_QPA_PLATFORM=offscreen; the window starts in an empty temporary
// folder, so no settings or history of the machine show), and windowES.png,
// keypadES.png, windowPT.png, keypadPT.png the same window in Spanish and
// Portuguese for those pages; settings.png, settingsES.png and settingsPT.png
// the settings window in each language. Built only on request:
//   cmake --build <build> --target make_help_pictures
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include "settings/tform6.hpp"
#include "shell/tform1.hpp"

namespace {

bool save(const QImage& image, const QString& path) {
    if (image.save(path, "PNG", 9)) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_help_pictures OUTPUT_FOLDER\n");
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    bool ok = true;
    // The window in each language, as LC.INI in the empty working folder
    // names it: English as window.png and keypad.png, the others with their
    // language code (windowES.png, keypadPT.png, ...).
    const struct {
        const char* suffix;
        QByteArray lcIni;
    } languages[] = {{"", "EN\r\nEU\r\n"}, {"ES", "ES\r\nES\r\n"}, {"PT", "PT\r\nBR\r\n"}};
    for (const auto& language : languages) {
        QTemporaryDir work;
        if (!work.isValid() || !QDir::setCurrent(work.path())) return 1;
        QFile lc(QStringLiteral("LC.INI"));
        if (!lc.open(QIODevice::WriteOnly) || lc.write(language.lcIni) != language.lcIni.size()) return 1;
        lc.close();

        numelio::shell::TForm1 form;
        form.show();
        if (!QTest::qWaitForWindowExposed(&form)) return 1;
        QTest::qWait(200);
        QWidget* client = form.centralWidget();
        const QImage whole = client->grab().toImage();
        const QImage keypad = client->grab(QRect(4, 296, 644, 184)).toImage();
        form.close();

        // The settings window, opened in the same language.
        numelio::settings::TForm6 settings;
        settings.show();
        if (!QTest::qWaitForWindowExposed(&settings)) return 1;
        QTest::qWait(100);
        const QImage settingsWindow = settings.grab().toImage();
        settings.close();
        QDir::setCurrent(QDir::tempPath());

        const QString suffix = QString::fromLatin1(language.suffix);
        ok = save(whole.scaled(390, 250, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                  out + "/window" + suffix + ".png") && ok;
        ok = save(keypad.scaled(424, 118, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                  out + "/keypad" + suffix + ".png") && ok;
        ok = save(settingsWindow.scaledToWidth(300, Qt::SmoothTransformation), out + "/settings" + suffix + ".png") &&
             ok;
    }
    return ok ? 0 : 1;
}
