// The main window's save of MEMORY.TXT at close when the file cannot be
// written: a folder in its place, a file that cannot be written, a file size
// limit on the process, a really full file system (a small tmpfs). In every
// case the question names the file and the reason and offers Retry (the
// default), Save As… and Close without saving; nothing is lost and the window
// stays open until the user decides. At the end of a desktop session nobody is
// asked: the history goes to a file of its own beside MEMORY.TXT, and the next
// start says so.
#include <cstdio>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtGui/private/qguiapplication_p.h>
#include <memory>

#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "localisation/close_save_texts.hpp"
#include "platform/folder_lock.hpp"
#include "settings/settings_record.hpp"
#include "shell/tform1.hpp"
#include "tests/support/modal_answerer.hpp"

using numelio::shell::TForm1;
using numelio::testing::cancelDialog;
using numelio::testing::clickButton;
using numelio::testing::ModalAction;
using numelio::testing::ModalAnswerer;
using numelio::testing::saveAs;
using numelio::testing::SeenModal;

namespace {

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QString q(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

enum class Fault { FolderInItsPlace, UnwritableFile, FileSizeLimit, FullDisk };

const QByteArray OldHistory = "1\r\nNumber: 1\r\n2,0\r\n+\r\n3,0\r\n=\r\n5,0\r\n";
constexpr rlim_t SizeLimit = 4096;

// Clicks a button of the close's question, after checking that Retry is its
// default.
ModalAction answer(QMessageBox::StandardButton button, bool* retryWasDefault = nullptr) {
    return [button, retryWasDefault](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box && retryWasDefault)
            *retryWasDefault = box->defaultButton() && box->defaultButton() == box->button(QMessageBox::Retry);
        clickButton(button)(w);
    };
}

}  // namespace

class TForm1CloseSaveTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void faults_data();
    void faults();
    void closedBeforeTheLoadWithAnUnreadableFile();
    void questionInTheWindowsLanguage_data();
    void questionInTheWindowsLanguage();
    void sessionEnd_data();
    void sessionEnd();
    void keepsWhatAnotherProcessWroteMeanwhile();
    void showsWhatAnotherProcessAdds();
    void twoWindowsOnOneFolder_data();
    void twoWindowsOnOneFolder();

private:
    // A shown window whose history holds the stored calculation and a product
    // of a 3000-digit number (about 8 KB): past the size limit and past the
    // room left on the full disk.
    void openWithBigHistory(bool load = true);
    // A main window shown as at start-up, its history loaded (when `load`).
    std::unique_ptr<TForm1> openWindow(bool load);
    // The fault in the working folder; false (with `why`) where this machine
    // cannot make it.
    bool apply(Fault fault, QString& why);
    void lift(Fault fault);
    void closeWindow() { action("MM_fechar")->trigger(); }
    QAction* action(const char* name) const {
        auto* a = form->findChild<QAction*>(QLatin1String(name));
        if (!a)
            qFatal("no action %s", name);
        return a;
    }
    QString memory() const { return QDir::current().filePath(QStringLiteral("MEMORY.TXT")); }
    QStringList files() const {
        QStringList l = QDir::current().entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
        l.removeAll(QStringLiteral("filler"));
        // The folder's lock file, made by the first save, holds no data.
        l.removeAll(QLatin1String(numelio::platform::FolderLock::FileName));
        return l;
    }
    void checkQuestion(const SeenModal& seen, const QString& reason) const;

    std::unique_ptr<TForm1> form;
    const QString originalFolder = QDir::currentPath();
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<QTemporaryDir> elsewhere;  // where Save As… writes
    bool ownMounts_ = false;                   // this process has a mount namespace of its own
    QString mounted_;                          // a mount to undo at cleanup
    rlimit oldLimit_{};
};

void TForm1CloseSaveTest::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    // Past the size limit the system refuses the write instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &oldLimit_);
    // Root writes any file whatever its mode: the unwritable file and the full
    // disk are made with mounts seen by this process only.
    if (::geteuid() == 0)
        ownMounts_ = ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

void TForm1CloseSaveTest::init() {
    numelio::settings::Configuracao() = numelio::settings::TConfiguracao{};
    numelio::settings::Configuracao().SalvarCalcAnterior = 0;  // the history is saved at close
    folder = std::make_unique<QTemporaryDir>();
    elsewhere = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid() && elsewhere->isValid());
    QVERIFY(QDir::setCurrent(folder->path()));
}

void TForm1CloseSaveTest::cleanup() {
    form.reset();
    ::setrlimit(RLIMIT_FSIZE, &oldLimit_);
    QDir::setCurrent(originalFolder);
    if (!mounted_.isEmpty()) {
        ::umount2(QFile::encodeName(mounted_).constData(), MNT_DETACH);
        mounted_.clear();
    }
    if (folder)
        ::chmod(QFile::encodeName(QDir(folder->path()).filePath(QStringLiteral("MEMORY.TXT"))).constData(), 0644);
    folder.reset();
    elsewhere.reset();
    numelio::settings::Configuracao() = numelio::settings::TConfiguracao{};
}

std::unique_ptr<TForm1> TForm1CloseSaveTest::openWindow(bool load) {
    const numelio::settings::TConfiguracao settings = numelio::settings::Configuracao();
    auto window = std::make_unique<TForm1>();
    window->show();
    numelio::settings::Configuracao() = settings;
    window->findChild<QTimer*>(QStringLiteral("Timer_Ini_Publ"))->stop();
    auto* presentation = window->findChild<QTimer*>(QStringLiteral("Timer_Fim_Apresentacao"));
    for (int i = 0; i < 11 && presentation->isActive(); ++i) {
        QTimerEvent tick(presentation->timerId());
        QCoreApplication::sendEvent(presentation, &tick);
    }
    if (presentation->isActive())
        qWarning("the presentation did not end");
    auto* loadTimer = window->findChild<QTimer*>(QStringLiteral("Timer_CarregarMemoria"));
    if (load && !QTest::qWaitFor([&] { return !loadTimer->isActive(); }, 5000))
        qWarning("the history was not loaded");
    return window;
}

void TForm1CloseSaveTest::openWithBigHistory(bool load) {
    form = openWindow(load);
    QVERIFY(!form->findChild<QTimer*>(QStringLiteral("Timer_Fim_Apresentacao"))->isActive());
    if (load)
        QVERIFY(!form->findChild<QTimer*>(QStringLiteral("Timer_CarregarMemoria"))->isActive());
    QGuiApplication::clipboard()->setText(QString(3000, u'7'));
    action("MI_Colar")->trigger();
    for (const char* key : {"SpButton_OpMultiplicar", "SpButton_02", "SpButton_Igual"})
        QTest::mouseClick(form->findChild<QToolButton*>(QLatin1String(key)), Qt::LeftButton);
}

bool TForm1CloseSaveTest::apply(Fault fault, QString& why) {
    switch (fault) {
    case Fault::FolderInItsPlace:
        QFile::remove(memory());
        return QDir::current().mkdir(QStringLiteral("MEMORY.TXT"));
    case Fault::UnwritableFile: {
        const QByteArray path = QFile::encodeName(memory());
        if (::geteuid() != 0)
            return ::chmod(path.constData(), 0444) == 0;
        if (!ownMounts_) {
            why = QStringLiteral("no mount namespace of its own");
            return false;
        }
        // The file mounted read-only over itself.
        if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            why = QStringLiteral("read-only bind mount refused");
            return false;
        }
        mounted_ = memory();
        return true;
    }
    case Fault::FileSizeLimit: {
        rlimit limit = oldLimit_;
        limit.rlim_cur = SizeLimit;
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    case Fault::FullDisk:
        // Mounted before the window opens (see faults()).
        return true;
    }
    return false;
}

void TForm1CloseSaveTest::lift(Fault fault) {
    switch (fault) {
    case Fault::FolderInItsPlace:
        QDir::current().rmdir(QStringLiteral("MEMORY.TXT"));
        break;
    case Fault::UnwritableFile:
        if (!mounted_.isEmpty()) {
            ::umount2(QFile::encodeName(mounted_).constData(), MNT_DETACH);
            mounted_.clear();
        } else {
            ::chmod(QFile::encodeName(memory()).constData(), 0644);
        }
        break;
    case Fault::FileSizeLimit:
        ::setrlimit(RLIMIT_FSIZE, &oldLimit_);
        break;
    case Fault::FullDisk:
        QFile::remove(QDir::current().filePath(QStringLiteral("filler")));
        break;
    }
}

void TForm1CloseSaveTest::checkQuestion(const SeenModal& seen, const QString& reason) const {
    QCOMPARE(seen.className, QStringLiteral("QMessageBox"));
    QCOMPARE(seen.title, form->windowTitle());
    QCOMPARE(seen.buttons, int(QMessageBox::Retry | QMessageBox::Save | QMessageBox::Discard));
    QVERIFY2(seen.text.contains(QStringLiteral("MEMORY.TXT")), qPrintable(seen.text));
    QVERIFY2(seen.text.contains(reason, Qt::CaseInsensitive), qPrintable(seen.text));
}

void TForm1CloseSaveTest::faults_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("reason");  // words of the reason the question gives
    QTest::newRow("folder in its place") << Fault::FolderInItsPlace << "folder";
    QTest::newRow("unwritable file") << Fault::UnwritableFile << "writ";
    QTest::newRow("file size limit") << Fault::FileSizeLimit << "File too large";
    QTest::newRow("full disk") << Fault::FullDisk << "No space left";
}

void TForm1CloseSaveTest::faults() {
    QFETCH(Fault, fault);
    QFETCH(QString, reason);
    if (fault == Fault::FullDisk) {
        // A 64 KiB file system as the working folder, nearly filled.
        if (!ownMounts_)
            QSKIP("no mount namespace of its own: no small file system here");
        const QByteArray path = QFile::encodeName(folder->path());
        if (::mount("tmpfs", path.constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP("tmpfs mount refused");
        mounted_ = folder->path();
        QVERIFY(QDir::setCurrent(folder->path()));
        QVERIFY(writeBytes(QDir::current().filePath(QStringLiteral("filler")), QByteArray(56 * 1024, 'x')));
    }
    QVERIFY(writeBytes(memory(), OldHistory));
    openWithBigHistory();
    QString why;
    if (!apply(fault, why))
        QSKIP(qPrintable(why));
    const QStringList before = files();

    // Retry while the fault lasts asks again; Save As… then cancelled keeps
    // the window open. Nothing changed on disk.
    {
        bool retryWasDefault = false;
        ModalAnswerer answers({answer(QMessageBox::Retry, &retryWasDefault), answer(QMessageBox::Save), cancelDialog()});
        closeWindow();
        QVERIFY(retryWasDefault);
        QCOMPARE(answers.seen.size(), 3);
        checkQuestion(answers.seen[0], reason);
        checkQuestion(answers.seen[1], reason);
        QCOMPARE(answers.seen[2].className, QStringLiteral("QFileDialog"));
        QCOMPARE(answers.seen[2].text, QStringLiteral("MEMORY.TXT"));
    }
    QVERIFY(form->isVisible());
    QCOMPARE(files(), before);
    if (fault != Fault::FolderInItsPlace)
        QCOMPARE(readBytes(memory()), OldHistory);

    // Save As… to another folder: the history in MEMORY.TXT's layout, and the
    // window closes. Under the size limit that write fails too: the question
    // comes back naming the other file, and the user closes without saving.
    const QString copy = QDir(elsewhere->path()).filePath(QStringLiteral("kept.txt"));
    const bool saveAsFails = fault == Fault::FileSizeLimit;
    {
        QList<ModalAction> list{answer(QMessageBox::Save), saveAs(copy)};
        if (saveAsFails)
            list << answer(QMessageBox::Discard);
        ModalAnswerer answers(list);
        closeWindow();
        QCOMPARE(answers.seen.size(), saveAsFails ? 3 : 2);
        if (saveAsFails) {
            QVERIFY2(answers.seen[2].text.contains(QStringLiteral("kept.txt")), qPrintable(answers.seen[2].text));
            QVERIFY2(answers.seen[2].text.contains(reason), qPrintable(answers.seen[2].text));
        }
    }
    QVERIFY(!form->isVisible());
    const QByteArray kept = readBytes(copy);
    if (saveAsFails) {
        QCOMPARE(QDir(elsewhere->path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    } else {
        QVERIFY2(kept.startsWith("2\r\nNumber: 2\r\n"), kept.left(40).constData());
        QVERIFY(kept.endsWith("Number: 1\r\n2,0\r\n+\r\n3,0\r\n=\r\n5,0\r\n"));
        QVERIFY(kept.size() > qsizetype(SizeLimit));
    }
    QCOMPARE(files(), before);

    // Shown again: Close without saving closes and leaves the old file.
    form->show();
    {
        ModalAnswerer answers({answer(QMessageBox::Discard)});
        closeWindow();
        QCOMPARE(answers.seen.size(), 1);
    }
    QVERIFY(!form->isVisible());
    QCOMPARE(files(), before);

    // Shown again: the fault is mended while the question is up, and Retry
    // saves what Save As… saved.
    form->show();
    {
        ModalAnswerer answers({[&](QWidget* w) {
            lift(fault);
            clickButton(QMessageBox::Retry)(w);
        }});
        closeWindow();
        QCOMPARE(answers.seen.size(), 1);
    }
    QVERIFY(!form->isVisible());
    const QByteArray saved = readBytes(memory());
    if (saveAsFails) {
        QVERIFY(saved.startsWith("2\r\nNumber: 2\r\n"));
        QVERIFY(saved.size() > qsizetype(SizeLimit));
    } else {
        QCOMPARE(saved, kept);
    }
}

// Closing before the stored history was loaded, with MEMORY.TXT unreadable:
// Retry reads it again (and is asked about again), and Save As… keeps this
// run's calculations.
void TForm1CloseSaveTest::closedBeforeTheLoadWithAnUnreadableFile() {
    QVERIFY(QDir::current().mkdir(QStringLiteral("MEMORY.TXT")));
    openWithBigHistory(false);
    auto* loadTimer = form->findChild<QTimer*>(QStringLiteral("Timer_CarregarMemoria"));
    QVERIFY(loadTimer->isActive());
    const QString copy = QDir(elsewhere->path()).filePath(QStringLiteral("kept.txt"));
    {
        ModalAnswerer answers({answer(QMessageBox::Retry), answer(QMessageBox::Save), cancelDialog()});
        closeWindow();
        QCOMPARE(answers.seen.size(), 3);
        checkQuestion(answers.seen[0], QStringLiteral("directory"));
        checkQuestion(answers.seen[1], QStringLiteral("directory"));
    }
    // Still waiting for its load, as before the close.
    QVERIFY(form->isVisible());
    QVERIFY(loadTimer->isActive());
    {
        ModalAnswerer answers({answer(QMessageBox::Save), saveAs(copy)});
        closeWindow();
        QCOMPARE(answers.seen.size(), 2);
    }
    QVERIFY(!form->isVisible());
    const QByteArray kept = readBytes(copy);
    QVERIFY2(kept.startsWith("1\r\nNumber: 1\r\n777.777"), kept.left(40).constData());
    QVERIFY(QFileInfo(memory()).isDir());
}

void TForm1CloseSaveTest::questionInTheWindowsLanguage_data() {
    QTest::addColumn<QByteArray>("lcIni");
    QTest::addColumn<int>("language");
    QTest::newRow("English") << QByteArray("EN\r\nUS\r\n") << int(numelio::localisation::Language::EN);
    QTest::newRow("Spanish") << QByteArray("ES\r\nMX\r\n") << int(numelio::localisation::Language::ES);
    QTest::newRow("Portuguese") << QByteArray("PT\r\nBR\r\n") << int(numelio::localisation::Language::PT);
}

void TForm1CloseSaveTest::questionInTheWindowsLanguage() {
    QFETCH(QByteArray, lcIni);
    QFETCH(int, language);
    const numelio::localisation::CloseSaveTable& t =
        numelio::localisation::closeSaveTable(numelio::localisation::Language(language));
    QVERIFY(writeBytes(QDir::current().filePath(QStringLiteral("LC.INI")), lcIni));
    openWithBigHistory();
    QVERIFY(QDir::current().mkdir(QStringLiteral("MEMORY.TXT")));
    QStringList captions;
    QString dialogTitle;
    {
        ModalAnswerer answers({[&](QWidget* w) {
                                   auto* box = qobject_cast<QMessageBox*>(w);
                                   for (auto b : {QMessageBox::Retry, QMessageBox::Save, QMessageBox::Discard})
                                       captions << (box && box->button(b) ? box->button(b)->text() : QString());
                                   clickButton(QMessageBox::Save)(w);
                               },
                               [&](QWidget* w) {
                                   dialogTitle = w->windowTitle();
                                   cancelDialog()(w);
                               }});
        closeWindow();
        QCOMPARE(answers.seen.size(), 2);
        QVERIFY(answers.seen[0].text.startsWith(q(t.question).section(u'\n', 0, 0)));
    }
    QCOMPARE(captions, (QStringList{q(t.retry), q(t.saveAs), q(t.closeWithoutSaving)}));
    QCOMPARE(dialogTitle, q(t.saveAsTitle));
    QVERIFY(form->isVisible());
    ModalAnswerer discard({answer(QMessageBox::Discard)});
    closeWindow();
    QVERIFY(!form->isVisible());
}

void TForm1CloseSaveTest::sessionEnd_data() {
    QTest::addColumn<bool>("fails");
    QTest::newRow("MEMORY.TXT written") << false;
    QTest::newRow("a folder in its place: a rescue file") << true;
}

// The session's end (QGuiApplication::commitDataRequest) asks nobody.
void TForm1CloseSaveTest::sessionEnd() {
    QFETCH(bool, fails);
    QVERIFY(writeBytes(memory(), OldHistory));
    openWithBigHistory();
    if (fails) {
        QVERIFY(QFile::remove(memory()));
        QVERIFY(QDir::current().mkdir(QStringLiteral("MEMORY.TXT")));
    }
    {
        ModalAnswerer answers;
        auto* app = static_cast<QGuiApplicationPrivate*>(QObjectPrivate::get(qApp));
        app->commitData();
        QCOMPARE(answers.seen.size(), 0);
    }
    const QStringList rescued = QDir::current().entryList({QStringLiteral("MEMORY-*")}, QDir::Files);
    QByteArray saved;
    if (!fails) {
        QVERIFY(rescued.isEmpty());
        saved = readBytes(memory());
    } else {
        QCOMPARE(rescued.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^MEMORY-unsaved-\\d{8}-\\d{6}\\.TXT$"))
                     .match(rescued[0])
                     .hasMatch(),
                 qPrintable(rescued[0]));
        saved = readBytes(QDir::current().filePath(rescued[0]));
    }
    QVERIFY2(saved.startsWith("2\r\nNumber: 2\r\n"), saved.left(40).constData());
    QVERIFY(saved.endsWith("Number: 1\r\n2,0\r\n+\r\n3,0\r\n=\r\n5,0\r\n"));

    // The next start says where the history went, once.
    form.reset();
    for (int start = 0; start < 2; ++start) {
        ModalAnswerer answers({clickButton(QMessageBox::Ok)});
        form = std::make_unique<TForm1>();
        form->show();
        QTest::qWait(50);
        if (fails && start == 0) {
            QCOMPARE(answers.seen.size(), 1);
            const QString kept = rescued[0].mid(0, 7) + rescued[0].mid(15);
            QVERIFY2(answers.seen[0].text.contains(kept), qPrintable(answers.seen[0].text));
            QCOMPARE(readBytes(QDir::current().filePath(kept)), saved);
        } else {
            QCOMPARE(answers.seen.size(), 0);
        }
        form.reset();
    }
}

// Another process (a second window, a batch run) added an entry to MEMORY.TXT
// while this window was open: the close keeps it, numbers this window's entry
// after it, and the window shows what it wrote.
void TForm1CloseSaveTest::keepsWhatAnotherProcessWroteMeanwhile() {
    QVERIFY(writeBytes(memory(), OldHistory));
    openWithBigHistory();
    const QByteArray other = "Number: 2\r\n1,0\r\n+\r\n1,0\r\n=\r\n2,0\r\n" + QByteArray(72, '=') + "\r\n";
    QVERIFY(writeBytes(memory(), "2\r\n" + other + OldHistory.mid(3)));
    {
        ModalAnswerer noAnswers;
        closeWindow();
        QCOMPARE(noAnswers.seen.size(), 0);
    }
    QVERIFY(!form->isVisible());
    const QByteArray saved = readBytes(memory());
    QVERIFY2(saved.startsWith("3\r\nNumber: 3\r\n777.777"), saved.left(40).constData());
    QVERIFY2(saved.endsWith(other + OldHistory.mid(3)), saved.right(120).constData());
    QCOMPARE(saved.count("Number: "), 3);
    auto* counter = form->findChild<QLabel*>(QStringLiteral("Label_MostrarCalculoAnterior"));
    QVERIFY(counter);
    QVERIFY2(counter->text().startsWith(QStringLiteral("3 ")), qPrintable(counter->text()));
}

// While the window is open, another process adds an entry to MEMORY.TXT (by a
// rename, as every writer does): a moment later the history box shows it,
// with this window's own entry numbered after it, and the close writes what
// the box shows.
void TForm1CloseSaveTest::showsWhatAnotherProcessAdds() {
    QVERIFY(writeBytes(memory(), OldHistory));
    openWithBigHistory();
    auto* counter = form->findChild<QLabel*>(QStringLiteral("Label_MostrarCalculoAnterior"));
    QVERIFY(counter);
    QVERIFY2(counter->text().startsWith(QStringLiteral("2 ")), qPrintable(counter->text()));
    const QByteArray other = "Number: 2\r\n1,0\r\n+\r\n1,0\r\n=\r\n2,0\r\n" + QByteArray(72, '=') + "\r\n";
    const QString next = QDir::current().filePath(QStringLiteral("next"));
    QVERIFY(writeBytes(next, "2\r\n" + other + OldHistory.mid(3)));
    QVERIFY(std::rename(QFile::encodeName(next).constData(), QFile::encodeName(memory()).constData()) == 0);
    QTRY_VERIFY_WITH_TIMEOUT(counter->text().startsWith(QStringLiteral("3 ")), 5000);

    QAccessibleInterface* box =
        QAccessible::queryAccessibleInterface(form->findChild<QWidget*>(QStringLiteral("Memo_CalculoAnterior")));
    QVERIFY(box && box->textInterface());
    const QString shown = box->textInterface()->text(0, box->textInterface()->characterCount());
    const qsizetype own = shown.indexOf(QStringLiteral("Number: 3"));
    const qsizetype others = shown.indexOf(QStringLiteral("Number: 2"));
    const qsizetype old = shown.indexOf(QStringLiteral("Number: 1"));
    QVERIFY2(own == 0 && own < others && others < old, qPrintable(shown.left(200)));

    {
        ModalAnswerer noAnswers;
        closeWindow();
        QCOMPARE(noAnswers.seen.size(), 0);
    }
    const QByteArray saved = readBytes(memory());
    QVERIFY2(saved.startsWith("3\r\nNumber: 3\r\n777.777"), saved.left(40).constData());
    QVERIFY(saved.endsWith(other + OldHistory.mid(3)));
    QCOMPARE(saved.count("Number: "), 3);
}

void TForm1CloseSaveTest::twoWindowsOnOneFolder_data() {
    QTest::addColumn<bool>("firstClosesFirst");
    QTest::newRow("first closed first") << true;
    QTest::newRow("second closed first") << false;
}

// The menu entry clicked twice: two windows on one working folder, each with
// its own calculations, closed in either order. Every calculation ends up in
// MEMORY.TXT, each once, numbered without gaps.
void TForm1CloseSaveTest::twoWindowsOnOneFolder() {
    QFETCH(bool, firstClosesFirst);
    QVERIFY(writeBytes(memory(), OldHistory));
    std::unique_ptr<TForm1> first = openWindow(true);
    std::unique_ptr<TForm1> second = openWindow(true);
    for (TForm1* window : {first.get(), second.get()})
        QVERIFY(!window->findChild<QTimer*>(QStringLiteral("Timer_CarregarMemoria"))->isActive());
    // Each from a clear entry (typing after "=" would continue the result).
    auto calculate = [](TForm1* window, std::initializer_list<const char*> keys) {
        QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("SpButton_C")), Qt::LeftButton);
        for (const char* key : keys)
            QTest::mouseClick(window->findChild<QToolButton*>(QLatin1String(key)), Qt::LeftButton);
    };
    calculate(first.get(), {"SpButton_07", "SpButton_OpSomar", "SpButton_01", "SpButton_Igual"});
    calculate(second.get(), {"SpButton_09", "SpButton_OpSomar", "SpButton_09", "SpButton_Igual"});
    calculate(first.get(), {"SpButton_04", "SpButton_OpMultiplicar", "SpButton_04", "SpButton_Igual"});
    TForm1* closedFirst = firstClosesFirst ? first.get() : second.get();
    TForm1* closedLast = firstClosesFirst ? second.get() : first.get();
    {
        ModalAnswerer noAnswers;
        closedFirst->findChild<QAction*>(QStringLiteral("MM_fechar"))->trigger();
        closedLast->findChild<QAction*>(QStringLiteral("MM_fechar"))->trigger();
        QCOMPARE(noAnswers.seen.size(), 0);
    }
    const QByteArray saved = readBytes(memory());
    QVERIFY2(saved.startsWith("4\r\nNumber: 4\r\n"), saved.left(40).constData());
    for (const char* result : {"\r\n=\r\n8,0\r\n", "\r\n=\r\n18,0\r\n", "\r\n=\r\n16,0\r\n", "\r\n=\r\n5,0\r\n"})
        QVERIFY2(saved.count(result) == 1, (QByteArray(result).trimmed() + " in: " + saved).constData());
    for (const char* number : {"Number: 4\r\n", "Number: 3\r\n", "Number: 2\r\n", "Number: 1\r\n"})
        QVERIFY2(saved.count(number) == 1, number);
    QVERIFY(saved.endsWith(OldHistory.mid(3)));
}

QTEST_MAIN(TForm1CloseSaveTest)
#include "tform1_close_save_test.moc"
