// Takes the picture of the main window that the metainfo shows, on the
// offscreen platform:
//
//   QT_QPA_PLATFORM=offscreen grab_screenshot DATA_DIR OUTPUT.png
//
// The window starts in a temporary working folder filled from DATA_DIR (the
// repository's data/), with English chosen, does 1 / 7 =, C and 2 √ on its keypad,
// and is grabbed once its start-up has run. Regenerate the kept picture with
//   cmake --build <build> --target grab_screenshot
//   QT_QPA_PLATFORM=offscreen <build>/shell/grab_screenshot data app/screenshots/main-window.png
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstdio>

#include "platform/working_folder.hpp"
#include "publ/advertisement_rotation.hpp"
#include "shell/tform1.hpp"

namespace {

bool copyTree(const QString& given, const QString& to) {
    const QString from = QFileInfo(given).absoluteFilePath();
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(source);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target)) return false;
    }
    return true;
}

void click(numelio::shell::TForm1& form, const char* name) {
    if (auto* key = form.findChild<QToolButton*>(QString::fromLatin1(name))) QTest::mouseClick(key, Qt::LeftButton);
    QTest::qWait(400);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: grab_screenshot DATA_DIR OUTPUT.png\n");
        return 2;
    }
    QTemporaryDir folder;
    if (!folder.isValid() || !copyTree(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/help"), folder.filePath("help")) ||
        !copyTree(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Publ"), folder.filePath("Publ"))) {
        std::fprintf(stderr, "grab_screenshot: cannot lay out the working folder\n");
        return 1;
    }
    QFile lc(folder.filePath(QStringLiteral("LC.INI")));
    if (!lc.open(QIODevice::WriteOnly) || lc.write("EN\r\nUS\r\n") != 8) return 1;
    lc.close();
    numelio::platform::setWorkingFolder(folder.path());

    numelio::shell::TForm1 form;
    form.setAdvertising(std::make_unique<numelio::publ::AdvertisementRotation>(form, form.advertisingPanel()));
    form.show();
    QTest::qWait(2500);  // the splash, the history load and the first advertisement
    for (const char* key : {"SpButton_01", "SpButton_OpDividir", "SpButton_07", "SpButton_Igual", "SpButton_C", "SpButton_02",
                            "SpButton_OpRaiz"})
        click(form, key);
    QTest::qWait(500);
    if (!form.grab().save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "grab_screenshot: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
