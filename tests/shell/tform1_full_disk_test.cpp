// The main window's saves when the disk fills up part way: MEMORY.TXT at close
// and the three exports. A file size limit on this process stands for the full
// disk (the system writes part of the data, then refuses the rest). Each save
// must show the error in a message box, naming the file, and leave the old file
// whole with no temporary file beside it.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include <csignal>
#include <sys/resource.h>

#include "localisation/main_texts.hpp"
#include "platform/folder_lock.hpp"
#include "settings/settings_record.hpp"
#include "shell/tform1.hpp"
#include "tests/support/modal_answerer.hpp"

using numelio::shell::TForm1;
using numelio::testing::clickButton;
using numelio::testing::ModalAnswerer;
using numelio::testing::saveAs;
using numelio::testing::SeenModal;

namespace {

QByteArray readBytes(const QString& fullPath) {
    QFile f(fullPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeBytes(const QString& fullPath, const QByteArray& bytes) {
    QFile f(fullPath);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file size limit for this process while it lives (the soft limit only, so
// that it can be lifted again).
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeCap() { ::setrlimit(RLIMIT_FSIZE, &previous_); }
    bool active() const { return active_; }

private:
    rlimit previous_{};
    bool active_ = false;
};

constexpr rlim_t SmallLimit = 4096;

}  // namespace

class TForm1FullDiskTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        // Past the limit the system refuses the write instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
    }
    void init() {
        numelio::settings::Configuracao() = numelio::settings::TConfiguracao{};
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        QVERIFY(QDir::setCurrent(folder->path()));
    }
    void cleanup() {
        form.reset();
        QDir::setCurrent(originalFolder);
        folder.reset();
        numelio::settings::Configuracao() = numelio::settings::TConfiguracao{};
    }

    void memoryAtClose();
    void exportDocument_data();
    void exportDocument();

private:
    // A window whose history has passed the limit: a product of a number of
    // 3000 digits, pasted into the entry.
    void openWithBigHistory();
    QAction* action(const char* name) const {
        auto* a = form->findChild<QAction*>(QLatin1String(name));
        if (!a)
            qFatal("no action %s", name);
        return a;
    }
    QStringList files() const {
        QStringList l = QDir::current().entryList(QDir::Files | QDir::Hidden);
        // The folder's lock file, made by the first save, holds no data.
        l.removeAll(QLatin1String(numelio::platform::FolderLock::FileName));
        l.sort();
        return l;
    }

    std::unique_ptr<TForm1> form;
    const QString originalFolder = QDir::currentPath();
    std::unique_ptr<QTemporaryDir> folder;
};

void TForm1FullDiskTest::openWithBigHistory() {
    // The settings of the test stand, whatever the window reads at start-up.
    const numelio::settings::TConfiguracao savedSettings = numelio::settings::Configuracao();
    form = std::make_unique<TForm1>();
    form->show();
    numelio::settings::Configuracao() = savedSettings;
    // The splash presentation ends (its timer driven here), then the stored
    // history is loaded.
    form->findChild<QTimer*>(QStringLiteral("Timer_Ini_Publ"))->stop();
    auto* presentation = form->findChild<QTimer*>(QStringLiteral("Timer_Fim_Apresentacao"));
    for (int i = 0; i < 11 && presentation->isActive(); ++i) {
        QTimerEvent event(presentation->timerId());
        QCoreApplication::sendEvent(presentation, &event);
    }
    QVERIFY(!presentation->isActive());
    auto* historyLoad = form->findChild<QTimer*>(QStringLiteral("Timer_CarregarMemoria"));
    QVERIFY(historyLoad);
    QTRY_VERIFY_WITH_TIMEOUT(!historyLoad->isActive(), 5000);

    QGuiApplication::clipboard()->setText(QString(3000, u'7'));
    action("MI_Colar")->trigger();
    for (const char* key : {"SpButton_OpMultiplicar", "SpButton_02", "SpButton_Igual"})
        QTest::mouseClick(form->findChild<QToolButton*>(QLatin1String(key)), Qt::LeftButton);
    QVERIFY(!form->findChild<QLabel*>(QStringLiteral("Label_MostrarCalculoAnterior"))->text().startsWith(u'0'));
}

void TForm1FullDiskTest::memoryAtClose() {
    numelio::settings::Configuracao().SalvarCalcAnterior = 0;
    const QByteArray oldBytes = "1\r\nNumber: 1\r\n2,0\r\n+\r\n3,0\r\n=\r\n5,0\r\n";
    QVERIFY(writeBytes(QStringLiteral("MEMORY.TXT"), oldBytes));
    openWithBigHistory();

    // The user is asked, the file and the reason named; a question left
    // without an answer keeps the window open.
    {
        ModalAnswerer answerer({clickButton(QMessageBox::Ok)});
        {
            FileSizeCap limit(SmallLimit);
            QVERIFY(limit.active());
            action("MM_fechar")->trigger();
        }
        QVERIFY(form->isVisible());
        QCOMPARE(answerer.seen.size(), 1);
        const SeenModal& error = answerer.seen[0];
        QCOMPARE(error.className, QStringLiteral("QMessageBox"));
        QCOMPARE(error.title, form->windowTitle());
        QCOMPARE(error.icon, QMessageBox::Warning);
        QVERIFY2(error.text.contains(QStringLiteral("MEMORY.TXT")), qPrintable(error.text));
        QCOMPARE(readBytes(QStringLiteral("MEMORY.TXT")), oldBytes);
        QCOMPARE(files(), QStringList{QStringLiteral("MEMORY.TXT")});
    }
    // Closing without saving, by the user's choice.
    {
        ModalAnswerer answerer({clickButton(QMessageBox::Discard)});
        {
            FileSizeCap limit(SmallLimit);
            action("MM_fechar")->trigger();
        }
        QCOMPARE(answerer.seen.size(), 1);
        QVERIFY(!form->isVisible());
        QCOMPARE(readBytes(QStringLiteral("MEMORY.TXT")), oldBytes);
        QCOMPARE(files(), QStringList{QStringLiteral("MEMORY.TXT")});
    }

    // With room again, the next close saves the whole history.
    form->show();
    {
        ModalAnswerer noAnswers;
        action("MM_fechar")->trigger();
        QCOMPARE(noAnswers.seen.size(), 0);
    }
    const QByteArray saved = readBytes(QStringLiteral("MEMORY.TXT"));
    QVERIFY(saved.startsWith("2\r\nNumber: 2\r\n"));
    QVERIFY(saved.size() > qsizetype(SmallLimit));
}

void TForm1FullDiskTest::exportDocument_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("oldFiles");  // files there before, each kept whole
    QTest::addColumn<QString>("nameInError");   // the file the message names

    QTest::newRow("TXT") << "MI_SalvarTXT" << "calc.txt" << QStringList{"calc.txt"} << "calc.txt";
    QTest::newRow("RTF") << "MI_SalvarRTF" << "calc.rtf" << QStringList{"calc.rtf"} << "calc.rtf";
    // The logo bitmap is written first and does not fit.
    QTest::newRow("HTML") << "MI_SalvarHTML" << "calc.html" << QStringList{"calc.bmp", "calc.html"} << "calc.bmp";
}

void TForm1FullDiskTest::exportDocument() {
    QFETCH(QString, item);
    QFETCH(QString, name);
    QFETCH(QStringList, oldFiles);
    QFETCH(QString, nameInError);

    for (const QString& file : oldFiles)
        QVERIFY(writeBytes(file, "old " + file.toLatin1() + "\r\n"));
    openWithBigHistory();

    ModalAnswerer answerer({saveAs(QDir::current().filePath(name)), clickButton(QMessageBox::Ok)});
    {
        FileSizeCap limit(SmallLimit);
        QVERIFY(limit.active());
        action(qPrintable(item))->trigger();
    }
    QCOMPARE(answerer.seen.size(), 2);
    QCOMPARE(answerer.seen[0].className, QStringLiteral("QFileDialog"));
    const SeenModal& error = answerer.seen[1];
    QCOMPARE(error.className, QStringLiteral("QMessageBox"));
    QCOMPARE(error.icon, QMessageBox::Critical);
    QVERIFY(error.text != numelio::localisation::EnglishTexts().TxtConvertido);
    QVERIFY2(error.text.contains(nameInError), qPrintable(error.text));
    for (const QString& file : oldFiles)
        QCOMPARE(readBytes(file), "old " + file.toLatin1() + "\r\n");
    QCOMPARE(files(), oldFiles);
}

QTEST_MAIN(TForm1FullDiskTest)
#include "tform1_full_disk_test.moc"
