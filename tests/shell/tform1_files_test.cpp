// The main window with its files: MEMORY.TXT loaded a moment after start-up
// (with the limit question) and saved at close, the history exports through
// the real menus and save dialog, and the settings loaded before the window.
// Each case runs in an empty working folder of its own; message boxes and the
// save dialog are answered as a user answers them, by their buttons.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QToolButton>
#include <QUrl>
#include <memory>

#include <unistd.h>

#include "calculator/exports.hpp"
#include "localisation/main_texts.hpp"
#include "platform/text_files.hpp"
#include "settings/settings_record.hpp"
#include "app/deployment.hpp"
#include "shell/startup.hpp"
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

const QByteArray SeparatorBytes(72, '=');
const QString Separator(72, u'=');
const QString CounterSuffix = QStringLiteral(" Previous calculations");

// Each line followed by CR LF; lines given as Windows-1252 bytes.
QByteArray crlf(const QList<QByteArray>& lines) {
    QByteArray bytes;
    for (const QByteArray& l : lines)
        bytes += l + "\r\n";
    return bytes;
}

// Windows-1252 lines as text. The history's bytes above 127 (0xAF, 0xD7, 0xF7)
// are the same characters in Latin-1.
QStringList textLines(const QList<QByteArray>& lines) {
    QStringList r;
    for (const QByteArray& l : lines)
        r << QString::fromLatin1(l);
    return r;
}

QByteArray readBytes(const QString& fullPath) {
    QFile f(fullPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeBytes(const QString& fullPath, const QByteArray& bytes) {
    QFile f(fullPath);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A stored history of three calculations: a root, an integer quotient (a
// backslash line) and a product.
const QList<QByteArray> StoredHistory{
    "Number: 3", "V\xAF", "81,0", "=", "9,0", SeparatorBytes,
    "Number: 2", "7,0", "\\", "2,0", "=", "3,0", SeparatorBytes,
    "Number: 1", "1,5", "\xD7", "4,0", "=", "6,0", SeparatorBytes};
QByteArray storedMemory(const QByteArray& countLine = "3") {
    return crlf(QList<QByteArray>{countLine} + StoredHistory);
}

// The history lines of one calculation, "|" between lines, SEP the separator.
QStringList splitLines(const QString& compact) {
    if (compact.isEmpty())
        return {};
    QStringList r = compact.split(u'|');
    for (QString& l : r)
        if (l == u"SEP")
            l = Separator;
    return r;
}

QString keyName(const QString& symbol) {
    static const QHash<QString, QString> names{
        {"0", "SpButton_001"}, {"1", "SpButton_01"},        {"2", "SpButton_02"},     {"3", "SpButton_03"},
        {"4", "SpButton_04"},  {"5", "SpButton_05"},        {"7", "SpButton_07"},     {"9", "SpButton_09"},
        {"+", "SpButton_OpSomar"}, {"x", "SpButton_OpMultiplicar"}, {"Div", "SpButton_OpDiv"},
        {"=", "SpButton_Igual"}, {"C", "SpButton_C"},       {"V", "SpButton_OpRaiz"},
    };
    return names.value(symbol);
}

}  // namespace

class TForm1FilesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadOnTheSixthTick();
    void loadByTheTimer();
    void limitQuestion_data();
    void limitQuestion();
    void calculationsBeforeTheLoad_data();
    void calculationsBeforeTheLoad();
    void loadThatFails_data();
    void loadThatFails();
    void saveAtClose_data();
    void saveAtClose();
    void noSaveAtClose_data();
    void noSaveAtClose();
    void saveThatFails();
    void exportHistory_data();
    void exportHistory();
    void exportCancelledRemembersTheName();
    void exportThatFails();
    void exportedPageTravelsWithItsLogo();
    void exportDialogFolder();
    void settingsLoadedAtShow();
    void lowerCaseLanguageFile();
    void unreadableLanguageFile_data();
    void unreadableLanguageFile();

private:
    // A new window, shown, with its splash presentation run to its end (the
    // eleven ticks of its timer), which starts the history load; nothing runs
    // the event loop here, so the load timer has not ticked yet. The window
    // reads CONFIG.INI as it first shows; the cases here mostly set the
    // settings record directly instead, and unless `readConfig` their record is
    // put back after the start-up.
    void openWindow(bool readConfig = false);
    // One tick of the load timer, as the event loop would deliver it; false
    // when the timer is not running.
    bool tick();
    bool ticks(int n) {
        for (int i = 0; i < n; ++i)
            if (!tick())
                return false;
        return true;
    }
    void enterKeys(const QString& sequence);
    void closeWindow() { action("MM_fechar")->trigger(); }
    QAction* action(const char* name) const;
    QTimer* loadTimer() const;
    QString counter() const;
    // The history box's text, as Select All and Copy from its pop-up menu give it.
    QStringList historyBoxLines() const;
    QString memoryFile() const { return QDir::current().filePath(QStringLiteral("MEMORY.TXT")); }

    std::unique_ptr<TForm1> form;
    const QString originalFolder = QDir::currentPath();
    std::unique_ptr<QTemporaryDir> tempFolder;
};

void TForm1FilesTest::initTestCase() {
    // Closing the window under test must not end anything.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TForm1FilesTest::init() {
    numelio::settings::Configuracao() = numelio::settings::TConfiguracao{};
    tempFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(tempFolder->isValid());
    QVERIFY(QDir::setCurrent(tempFolder->path()));
}

void TForm1FilesTest::cleanup() {
    form.reset();
    QDir::setCurrent(originalFolder);
    tempFolder.reset();
    numelio::settings::Configuracao() = numelio::settings::TConfiguracao{};
}

void TForm1FilesTest::openWindow(bool readConfig) {
    const numelio::settings::TConfiguracao savedSettings = numelio::settings::Configuracao();
    form = std::make_unique<TForm1>();
    form->show();
    if (!readConfig)
        numelio::settings::Configuracao() = savedSettings;
    form->findChild<QTimer*>(QStringLiteral("Timer_Ini_Publ"))->stop();
    auto* presentation = form->findChild<QTimer*>(QStringLiteral("Timer_Fim_Apresentacao"));
    for (int i = 0; i < 11; ++i) {
        if (!presentation->isActive())
            qFatal("the presentation ended after %d ticks", i);
        QTimerEvent event(presentation->timerId());
        QCoreApplication::sendEvent(presentation, &event);
    }
    if (presentation->isActive())
        qFatal("the presentation did not end");
}

QTimer* TForm1FilesTest::loadTimer() const {
    auto* t = form->findChild<QTimer*>(QStringLiteral("Timer_CarregarMemoria"));
    if (!t)
        qFatal("no Timer_CarregarMemoria");
    return t;
}

bool TForm1FilesTest::tick() {
    QTimer* t = loadTimer();
    if (!t->isActive())
        return false;
    QTimerEvent event(t->timerId());
    QCoreApplication::sendEvent(t, &event);
    return true;
}

void TForm1FilesTest::enterKeys(const QString& sequence) {
    for (const QString& symbol : sequence.split(u' ', Qt::SkipEmptyParts)) {
        if (symbol == u"CLEAR") {
            QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Button_LimparCalculoAnterior")),
                              Qt::LeftButton);
            continue;
        }
        auto* key = form->findChild<QToolButton*>(keyName(symbol));
        if (!key)
            qFatal("no key for %s", qPrintable(symbol));
        QTest::mouseClick(key, Qt::LeftButton);
    }
}

QAction* TForm1FilesTest::action(const char* name) const {
    auto* a = form->findChild<QAction*>(QLatin1String(name));
    if (!a)
        qFatal("no action %s", name);
    return a;
}

QString TForm1FilesTest::counter() const {
    return form->findChild<QLabel*>(QStringLiteral("Label_MostrarCalculoAnterior"))->text();
}

QStringList TForm1FilesTest::historyBoxLines() const {
    QGuiApplication::clipboard()->clear();
    action("MenuItem_Selecionar")->trigger();
    action("MenuItem_Copiar")->trigger();
    const QString t = QGuiApplication::clipboard()->text();
    return t.isEmpty() ? QStringList() : t.split(u'\n');
}

// ---- the load ----------------------------------------------------------------

void TForm1FilesTest::loadOnTheSixthTick() {
    QVERIFY(writeBytes(memoryFile(), storedMemory()));
    openWindow();
    QTimer* t = loadTimer();
    QVERIFY(t->isActive());
    QCOMPARE(t->interval(), 100);
    for (int i = 1; i <= 5; ++i) {
        QVERIFY(tick());
        QVERIFY(t->isActive());
        QCOMPARE(counter(), QStringLiteral("0") + CounterSuffix);
    }
    QCOMPARE(historyBoxLines(), QStringList());

    QVERIFY(tick());
    QVERIFY(!t->isActive());
    QCOMPARE(historyBoxLines(), textLines(StoredHistory));
    QCOMPARE(counter(), QStringLiteral("3") + CounterSuffix);
    // The progress panel stands at 100 for its pause, then hides.
    auto* panel = form->findChild<QWidget*>(QStringLiteral("Panel_Barra"));
    QVERIFY(panel->isVisible());
    QCOMPARE(form->findChild<QProgressBar*>(QStringLiteral("ProgressBar_Barra"))->value(), 100);
    QTRY_VERIFY(!panel->isVisible());

    // The history is loaded once: later ticks of the same handler leave it alone.
    QVERIFY(writeBytes(memoryFile(), crlf({"1", "other"})));
    for (int i = 0; i < 3; ++i)
        QVERIFY(QMetaObject::invokeMethod(t, "timeout", Qt::DirectConnection));
    QVERIFY(!t->isActive());
    QCOMPARE(historyBoxLines(), textLines(StoredHistory));
    QCOMPARE(counter(), QStringLiteral("3") + CounterSuffix);

    // Calculations go on from the loaded count.
    enterKeys(QStringLiteral("C 2 + 3 ="));
    QCOMPARE(historyBoxLines().mid(0, 2), (QStringList{QStringLiteral("Number: 4"), QStringLiteral("2,0")}));
    QCOMPARE(counter(), QStringLiteral("4") + CounterSuffix);
}

void TForm1FilesTest::loadByTheTimer() {
    QVERIFY(writeBytes(memoryFile(), storedMemory()));
    openWindow();
    QTRY_COMPARE(counter(), QStringLiteral("3") + CounterSuffix);
    QVERIFY(!loadTimer()->isActive());
    QCOMPARE(historyBoxLines(), textLines(StoredHistory));
}

void TForm1FilesTest::limitQuestion_data() {
    QTest::addColumn<QByteArray>("countLine");  // first line of MEMORY.TXT
    QTest::addColumn<int>("limit");             // LimparCalcAnt
    QTest::addColumn<int>("answer");            // 0: no question expected
    QTest::addColumn<bool>("loaded");           // the stored history stays
    QTest::addColumn<QString>("nextNumber");    // number line of the next calculation

    QTest::newRow("below the limit: no question") << QByteArray("199") << 200 << 0 << true << "Number: 200";
    QTest::newRow("at the limit, No keeps it") << QByteArray("200") << 200 << int(QMessageBox::No) << true
                                               << "Number: 201";
    QTest::newRow("at the limit, Yes clears it") << QByteArray("200") << 200 << int(QMessageBox::Yes) << false
                                                 << "Number: 1";
    QTest::newRow("above a small limit, Yes") << QByteArray("7") << 5 << int(QMessageBox::Yes) << false
                                              << "Number: 1";
    QTest::newRow("above a small limit, No") << QByteArray("7") << 5 << int(QMessageBox::No) << true << "Number: 8";
}

void TForm1FilesTest::limitQuestion() {
    QFETCH(QByteArray, countLine);
    QFETCH(int, limit);
    QFETCH(int, answer);
    QFETCH(bool, loaded);
    QFETCH(QString, nextNumber);

    numelio::settings::Configuracao().LimparCalcAnt = limit;
    QVERIFY(writeBytes(memoryFile(), storedMemory(countLine)));
    openWindow();
    QVERIFY(ticks(5));
    {
        ModalAnswerer answerer(
            answer ? QList<ModalAction>{clickButton(QMessageBox::StandardButton(answer))} : QList<ModalAction>{});
        QVERIFY(tick());
        if (answer == 0) {
            QCOMPARE(answerer.seen.size(), 0);
        } else {
            QCOMPARE(answerer.seen.size(), 1);
            const SeenModal& question = answerer.seen.first();
            QCOMPARE(question.className, QStringLiteral("QMessageBox"));
            QCOMPARE(question.title, form->windowTitle());
            QCOMPARE(question.text, numelio::localisation::EnglishTexts().TxtLimiteCalcAnt);
            QCOMPARE(question.buttons, int(QMessageBox::Yes | QMessageBox::No));
        }
    }
    QCOMPARE(historyBoxLines(), loaded ? textLines(StoredHistory) : QStringList());
    QCOMPARE(counter(), (loaded ? QString::fromLatin1(countLine) : QStringLiteral("0")) + CounterSuffix);

    enterKeys(QStringLiteral("C 1 + 1 ="));
    QCOMPARE(historyBoxLines().value(0), nextNumber);
    QCOMPARE(counter(), nextNumber.mid(8) + CounterSuffix);
}

// Calculations made before the load: afterwards the box reads as if the stored
// history had been loaded first, and the numbers follow the stored count.
void TForm1FilesTest::calculationsBeforeTheLoad_data() {
    QTest::addColumn<int>("incCalcAnt");
    QTest::addColumn<QString>("keys");       // pressed before the load
    QTest::addColumn<QString>("above");      // the new lines above the stored history
    QTest::addColumn<QString>("below");      // and below it
    QTest::addColumn<bool>("storedShown");   // the stored history is in the box
    QTest::addColumn<int>("count");

    QTest::newRow("at the top") << 0 << "2 + 3 = C 9 V"
                                << "Number: 5|V\u00AF|9,0|=|3,0|SEP|Number: 4|2,0|+|3,0|=|5,0|SEP" << "" << true << 5;
    QTest::newRow("at the end") << 1 << "2 + 3 = C 9 V" << ""
                                << "SEP|Number: 4|2,0|+|3,0|=|5,0|SEP|Number: 5|V\u00AF|9,0|=|3,0" << true << 5;
    QTest::newRow("cleared before the load") << 0 << "2 + 3 = CLEAR C 9 V" << "Number: 1|V\u00AF|9,0|=|3,0|SEP" << ""
                                             << false << 1;
}

void TForm1FilesTest::calculationsBeforeTheLoad() {
    QFETCH(int, incCalcAnt);
    QFETCH(QString, keys);
    QFETCH(QString, above);
    QFETCH(QString, below);
    QFETCH(bool, storedShown);
    QFETCH(int, count);

    numelio::settings::Configuracao().IncCalcAnt = quint8(incCalcAnt);
    QVERIFY(writeBytes(memoryFile(), storedMemory()));
    openWindow();
    QVERIFY(ticks(2));
    enterKeys(keys);
    QVERIFY(ticks(4));
    QVERIFY(!loadTimer()->isActive());

    const QStringList expected = splitLines(above) + (storedShown ? textLines(StoredHistory) : QStringList()) + splitLines(below);
    QCOMPARE(historyBoxLines(), expected);
    QCOMPARE(counter(), QString::number(count) + CounterSuffix);

    enterKeys(QStringLiteral("C 1 + 1 ="));
    const QString numberLine = QStringLiteral("Number: ") + QString::number(count + 1);
    QCOMPARE(incCalcAnt == 0 ? historyBoxLines().value(0) : historyBoxLines().value(expected.size() + 1), numberLine);
}

void TForm1FilesTest::loadThatFails_data() {
    QTest::addColumn<bool>("readableAtClose");  // MEMORY.TXT becomes a file with a history before the close
    QTest::newRow("still unreadable: the close asks") << false;
    QTest::newRow("readable by then: the session is added") << true;
}

void TForm1FilesTest::loadThatFails() {
    QFETCH(bool, readableAtClose);
    // A MEMORY.TXT that exists but cannot be read (here a folder).
    QVERIFY(QDir::current().mkdir(QStringLiteral("MEMORY.TXT")));
    numelio::settings::Configuracao().SalvarCalcAnterior = 0;
    openWindow();
    enterKeys(QStringLiteral("2 + 3 ="));
    QVERIFY(ticks(5));
    {
        ModalAnswerer answerer({clickButton(QMessageBox::Ok)});
        QVERIFY(tick());
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen[0].className, QStringLiteral("QMessageBox"));
        QCOMPARE(answerer.seen[0].title, form->windowTitle());
        QVERIFY2(answerer.seen[0].text.contains(QStringLiteral("MEMORY.TXT")),
                 qPrintable(answerer.seen[0].text));
    }
    // The box keeps what it showed, and the calculations go on being kept.
    const QStringList session = splitLines(QStringLiteral("Number: 1|2,0|+|3,0|=|5,0|SEP"));
    QCOMPARE(historyBoxLines(), session);
    QCOMPARE(counter(), QStringLiteral("1") + CounterSuffix);
    if (readableAtClose) {
        QVERIFY(QDir::current().rmdir(QStringLiteral("MEMORY.TXT")));
        QVERIFY(writeBytes(memoryFile(), storedMemory()));
        // The close never replaces the history it could not load: it adds
        // this session's calculation, numbered after the file's count.
        ModalAnswerer answerer;
        closeWindow();
        QVERIFY(!form->isVisible());
        QCOMPARE(answerer.seen.size(), 0);
        QCOMPARE(readBytes(memoryFile()),
                 crlf(QList<QByteArray>{"4", "Number: 4", "2,0", "+", "3,0", "=", "5,0", SeparatorBytes} + StoredHistory));
        QCOMPARE(historyBoxLines(), session);
        return;
    }
    // The calculation cannot reach the file: the close asks, as for any failed save.
    ModalAnswerer answerer({clickButton(QMessageBox::Discard)});
    closeWindow();
    QVERIFY(!form->isVisible());
    QCOMPARE(answerer.seen.size(), 1);
    QVERIFY2(answerer.seen[0].text.contains(QStringLiteral("MEMORY.TXT")), qPrintable(answerer.seen[0].text));
    QVERIFY(QFileInfo(memoryFile()).isDir());
}

// ---- the save at close ------------------------------------------------------

void TForm1FilesTest::saveAtClose_data() {
    QTest::addColumn<int>("ticksBefore");  // load ticks before the calculation
    QTest::newRow("after the load") << 6;
    QTest::newRow("closed before the load") << 2;
}

void TForm1FilesTest::saveAtClose() {
    QFETCH(int, ticksBefore);
    numelio::settings::Configuracao().SalvarCalcAnterior = 0;
    QVERIFY(writeBytes(memoryFile(), storedMemory()));
    openWindow();
    QVERIFY(ticks(ticksBefore));
    enterKeys(QStringLiteral("C 2 + 3 ="));
    closeWindow();
    QVERIFY(!form->isVisible());
    const QByteArray saved =
        crlf(QList<QByteArray>{"4", "Number: 4", "2,0", "+", "3,0", "=", "5,0", SeparatorBytes} + StoredHistory);
    QCOMPARE(readBytes(memoryFile()), saved);
    // Shown and closed again, the window writes the same.
    form->show();
    closeWindow();
    QCOMPARE(readBytes(memoryFile()), saved);

    // A new start loads it, and closing it again gives the file back byte for byte.
    form.reset();
    openWindow();
    QVERIFY(ticks(6));
    QCOMPARE(historyBoxLines(), textLines(QList<QByteArray>{"Number: 4", "2,0", "+", "3,0", "=", "5,0", SeparatorBytes} +
                            StoredHistory));
    QCOMPARE(counter(), QStringLiteral("4") + CounterSuffix);
    closeWindow();
    QCOMPARE(readBytes(memoryFile()), saved);
}

void TForm1FilesTest::noSaveAtClose_data() {
    QTest::addColumn<bool>("memoryExists");  // MEMORY.TXT before the start
    QTest::newRow("the file stays as it was") << true;
    QTest::newRow("no file is made") << false;
}

void TForm1FilesTest::noSaveAtClose() {
    QFETCH(bool, memoryExists);
    QCOMPARE(numelio::settings::Configuracao().SalvarCalcAnterior, quint8(1));  // the default
    if (memoryExists)
        QVERIFY(writeBytes(memoryFile(), storedMemory()));
    openWindow();
    QVERIFY(ticks(6));
    enterKeys(QStringLiteral("C 2 + 3 ="));
    QCOMPARE(counter(), QString::fromLatin1(memoryExists ? "4" : "1") + CounterSuffix);
    closeWindow();
    QVERIFY(!form->isVisible());
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden),
             memoryExists ? QStringList{QStringLiteral("MEMORY.TXT")} : QStringList{});
    if (memoryExists)
        QCOMPARE(readBytes(memoryFile()), storedMemory());
}

void TForm1FilesTest::saveThatFails() {
    numelio::settings::Configuracao().SalvarCalcAnterior = 0;
    openWindow();
    QVERIFY(ticks(6));
    enterKeys(QStringLiteral("2 + 3 ="));
    // MEMORY.TXT cannot be replaced: a folder has taken its name. The user is
    // asked; Retry asks again, and the window closes only when the user
    // chooses to close without saving.
    QVERIFY(QDir::current().mkdir(QStringLiteral("MEMORY.TXT")));
    ModalAnswerer answerer({clickButton(QMessageBox::Retry), clickButton(QMessageBox::Discard)});
    closeWindow();
    QCOMPARE(answerer.seen.size(), 2);
    for (const SeenModal& question : answerer.seen) {
        QCOMPARE(question.title, form->windowTitle());
        QCOMPARE(question.buttons, int(QMessageBox::Retry | QMessageBox::Save | QMessageBox::Discard));
        QVERIFY2(question.text.contains(QStringLiteral("MEMORY.TXT")), qPrintable(question.text));
    }
    QVERIFY(!form->isVisible());
    QVERIFY(QFileInfo(memoryFile()).isDir());
}

// ---- exports ----------------------------------------------------------------

void TForm1FilesTest::exportHistory_data() {
    QTest::addColumn<QString>("item");       // the menu item chosen, or a key in the history box
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");       // typed into the dialog
    QTest::addColumn<QString>("file");       // the file written
    QTest::addColumn<QString>("expectedTitle");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");

    using numelio::calculator::ExportFormat;
    const QString txt = QStringLiteral("Save as TXT (Plain Text)");
    const QString rtf = QStringLiteral("Save as RTF (Word compatible)");
    const QString html = QStringLiteral("Save as HTML (Web format)");
    QTest::newRow("TXT, main menu") << "MI_SalvarTXT" << int(ExportFormat::TXT) << "calc" << "calc.txt" << txt
                                    << "Format TXT (*.txt)" << "txt";
    QTest::newRow("TXT, F8 in the history") << "F8" << int(ExportFormat::TXT) << "notes.txt" << "notes.txt"
                                            << txt << "Format TXT (*.txt)" << "txt";
    QTest::newRow("RTF, pop-up menu") << "MenuItem_SalvarRTF" << int(ExportFormat::RTF) << "calc" << "calc.rtf"
                                      << rtf << "Format RTF (*.rtf)" << "rtf";
    QTest::newRow("RTF, F6 in the history") << "F6" << int(ExportFormat::RTF) << "a.rtf" << "a.rtf" << rtf
                                            << "Format RTF (*.rtf)" << "rtf";
    QTest::newRow("HTML, main menu") << "MI_SalvarHTML" << int(ExportFormat::HTML) << "calc" << "calc.html"
                                     << html << "Format HTML (*.html)" << "html";
    QTest::newRow("HTML, pop-up menu, .htm") << "MenuItem_SalvarHTML" << int(ExportFormat::HTML) << "page.htm"
                                             << "page.htm" << html << "Format HTML (*.html)" << "html";
}

void TForm1FilesTest::exportHistory() {
    QFETCH(QString, item);
    QFETCH(int, format);
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(QString, expectedTitle);
    QFETCH(QString, filter);

    openWindow();
    loadTimer()->stop();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    enterKeys(QStringLiteral("7 Div 2 = C 1 0 0 V C 2 x 3 ="));
    const QStringList history = historyBoxLines();
    QCOMPARE(history.size(), 20);
    const QString fullPath = QDir::current().filePath(file);

    ModalAnswerer answerer({saveAs(QDir::current().filePath(name)), clickButton(QMessageBox::Ok)});
    if (item.startsWith(u'F')) {
        auto* box = form->findChild<QWidget*>(QStringLiteral("Memo_CalculoAnterior"));
        box->setFocus();
        QTest::keyClick(box, item == u"F6" ? Qt::Key_F6 : Qt::Key_F8);
    } else {
        action(qPrintable(item))->trigger();
    }

    QCOMPARE(answerer.seen.size(), 2);
    const SeenModal& dialog = answerer.seen[0];
    QCOMPARE(dialog.className, QStringLiteral("QFileDialog"));
    QCOMPARE(dialog.title, expectedTitle);
    QCOMPARE(dialog.nameFilters, QStringList{filter});
    QTEST(dialog.defaultSuffix, "suffix");
    const SeenModal& notice = answerer.seen[1];
    QCOMPARE(notice.className, QStringLiteral("QMessageBox"));
    QCOMPARE(notice.text, QStringLiteral("Converted successfully."));
    QCOMPARE(notice.title, form->windowTitle());

    using numelio::calculator::ExportFormat;
    QStringList document;
    QStringList expectedFiles{file};
    switch (ExportFormat(format)) {
    case ExportFormat::TXT:
        document = numelio::calculator::TxtDocument(form->windowTitle(), history);
        break;
    case ExportFormat::RTF:
        document = numelio::calculator::RtfDocument(form->windowTitle(), history);
        break;
    case ExportFormat::HTML: {
        const QString logo = numelio::calculator::HtmlLogoName(fullPath);
        // The page names its logo relative to itself.
        document = numelio::calculator::HtmlDocument(form->windowTitle(), history, QStringLiteral("en"),
                                                       QFileInfo(logo).fileName(),
                                                       QString::fromLatin1(numelio::app::MakerWebSite));
        expectedFiles << QFileInfo(logo).fileName();
        // The logo bitmap beside the page is the window's logo.
        const QImage bmp(logo, "BMP");
        QVERIFY(!bmp.isNull());
        QCOMPARE(bmp.size(), form->findChild<QLabel*>(QStringLiteral("Image_logo"))->pixmap().size());
        break;
    }
    }
    QByteArray bytes;
    QVERIFY(numelio::platform::encodeLines(document, bytes).ok());
    QCOMPARE(readBytes(fullPath), bytes);
    expectedFiles.sort();
    QCOMPARE(QDir::current().entryList(QDir::Files), expectedFiles);
}

void TForm1FilesTest::exportCancelledRemembersTheName() {
    openWindow();
    loadTimer()->stop();
    enterKeys(QStringLiteral("2 + 3 ="));
    {
        ModalAnswerer answerer({cancelDialog()});
        action("MI_SalvarTXT")->trigger();
        QCOMPARE(answerer.seen.size(), 1);  // the dialog, and no message
        QCOMPARE(answerer.seen[0].className, QStringLiteral("QFileDialog"));
    }
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden), QStringList());

    {
        ModalAnswerer answerer({saveAs(QDir::current().filePath(QStringLiteral("first.txt"))),
                                 clickButton(QMessageBox::Ok)});
        action("MI_SalvarTXT")->trigger();
        QCOMPARE(answerer.seen.size(), 2);
    }
    const QByteArray firstBytes = readBytes(QStringLiteral("first.txt"));
    // The next export offers the name chosen last; cancelling it writes nothing.
    enterKeys(QStringLiteral("C 1 + 1 ="));
    {
        ModalAnswerer answerer({cancelDialog()});
        action("MenuItem_SalvarRTF")->trigger();
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen[0].text, QStringLiteral("first.txt"));
        QCOMPARE(answerer.seen[0].title, QStringLiteral("Save as RTF (Word compatible)"));
    }
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("first.txt")});
    QCOMPARE(readBytes(QStringLiteral("first.txt")), firstBytes);
}

void TForm1FilesTest::exportThatFails() {
    // The logo bitmap of calc.html cannot be written: a folder has its name.
    QVERIFY(QDir::current().mkdir(QStringLiteral("calc.bmp")));
    openWindow();
    loadTimer()->stop();
    enterKeys(QStringLiteral("2 + 3 ="));
    ModalAnswerer answerer({saveAs(QDir::current().filePath(QStringLiteral("calc.html"))),
                             clickButton(QMessageBox::Ok)});
    action("MI_SalvarHTML")->trigger();
    QCOMPARE(answerer.seen.size(), 2);
    const SeenModal& error = answerer.seen[1];
    QCOMPARE(error.className, QStringLiteral("QMessageBox"));
    QVERIFY2(error.text.contains(QStringLiteral("calc.bmp")), qPrintable(error.text));
    QVERIFY(error.text != numelio::localisation::EnglishTexts().TxtConvertido);
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden), QStringList());
}

// An HTML export moved to another folder (or mailed with its picture) still
// finds its logo: the page names it relative to itself, as a URL path, also
// when the name has spaces, non-ASCII letters or characters special in URLs.
void TForm1FilesTest::exportedPageTravelsWithItsLogo() {
    openWindow();
    loadTimer()->stop();
    enterKeys(QStringLiteral("2 + 3 ="));
    const QString name = QStringLiteral("Cálculo #1 & 50%.html");
    QVERIFY(QDir::current().mkdir(QStringLiteral("saved here")));
    const QString saved = QDir::current().filePath(QStringLiteral("saved here/") + name);
    {
        ModalAnswerer answerer({saveAs(saved), clickButton(QMessageBox::Ok)});
        action("MI_SalvarHTML")->trigger();
        QCOMPARE(answerer.seen.size(), 2);
        QCOMPARE(answerer.seen[1].text, QStringLiteral("Converted successfully."));
    }
    const QByteArray page = readBytes(saved);
    QVERIFY(!page.contains("saved here"));
    const QRegularExpressionMatch src = QRegularExpression(QStringLiteral("<img src=\"([^\"]*)\"")).match(QString::fromLatin1(page));
    QVERIFY(src.hasMatch());
    // Page and picture moved together to another folder.
    QVERIFY(QDir::current().mkdir(QStringLiteral("moved")));
    const QString moved = QDir::current().filePath(QStringLiteral("moved/") + name);
    QVERIFY(QFile::rename(saved, moved));
    const QString logoName = QFileInfo(numelio::calculator::HtmlLogoName(saved)).fileName();
    QVERIFY(QFile::rename(QDir::current().filePath(QStringLiteral("saved here/") + logoName),
                          QDir::current().filePath(QStringLiteral("moved/") + logoName)));
    const QString resolved = QUrl::fromLocalFile(moved).resolved(QUrl(src.captured(1))).toLocalFile();
    QCOMPARE(resolved, QDir::current().filePath(QStringLiteral("moved/") + logoName));
    QVERIFY(!QImage(resolved, "BMP").isNull());
}

// The save dialog opens in the user's documents the first time (not in the
// working folder), then in the folder the last export went to.
void TForm1FilesTest::exportDialogFolder() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        if (oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    openWindow();
    loadTimer()->stop();
    enterKeys(QStringLiteral("2 + 3 ="));
    QStringList folders;
    auto recordFolder = [&folders](ModalAction then) {
        return [&folders, then](QWidget* w) {
            if (auto* dialog = qobject_cast<QFileDialog*>(w))
                folders << dialog->directory().absolutePath();
            then(w);
        };
    };
    const QString elsewhere = QDir::current().filePath(QStringLiteral("exports"));
    QVERIFY(QDir().mkpath(elsewhere));
    {
        ModalAnswerer answerer({recordFolder(saveAs(elsewhere + QStringLiteral("/a.txt"))), clickButton(QMessageBox::Ok)});
        action("MI_SalvarTXT")->trigger();
    }
    {
        ModalAnswerer answerer({recordFolder(cancelDialog())});
        action("MI_SalvarRTF")->trigger();
    }
    QCOMPARE(folders, (QStringList{QDir(home.filePath(QStringLiteral("Documents"))).absolutePath(), elsewhere}));
    QVERIFY(QFile::exists(elsewhere + QStringLiteral("/a.txt")));
}

// ---- settings ---------------------------------------------------------------

// The window loads CONFIG.INI as it first shows and lays itself out from it.
void TForm1FilesTest::settingsLoadedAtShow() {
    QVERIFY(writeBytes(QStringLiteral("CONFIG.INI"), crlf({".S,11", "50", "30", "200", "0SSNS", "NNN", ""})));
    openWindow(true);
    loadTimer()->stop();
    QCOMPARE(numelio::settings::Configuracao().SimboloD, QChar(u'.'));
    QCOMPARE(numelio::settings::Configuracao().TelaCalcAnt, quint8(30));
    QCOMPARE(form->findChild<QToolButton*>(QStringLiteral("SpButton_Separador"))->text(), QStringLiteral("."));
    // 30 % of the group box's 248 pixels less 58.
    QCOMPARE(form->findChild<QWidget*>(QStringLiteral("Memo_CalculoAnterior"))->height(), 57);
    enterKeys(QStringLiteral("1 2 3 4 x 2 ="));
    QCOMPARE(historyBoxLines().mid(1, 5), (QStringList{"1,234.0", QStringLiteral("\u00D7"), "2.0", "=", "2,468.0"}));

    // A settings file that cannot be read: its error once the window is up,
    // and the defaults.
    form.reset();
    QVERIFY(QFile::remove(QStringLiteral("CONFIG.INI")));
    QVERIFY(QDir::current().mkdir(QStringLiteral("CONFIG.INI")));
    ModalAnswerer answerer({clickButton(QMessageBox::Ok)});
    openWindow(true);
    QTRY_COMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].className, QStringLiteral("QMessageBox"));
    QVERIFY2(answerer.seen[0].text.contains(QStringLiteral("CONFIG.INI")), qPrintable(answerer.seen[0].text));
    QVERIFY(numelio::settings::Configuracao() == numelio::settings::TConfiguracao{});
}

// A language file named in lower case is the language file, as the batch
// program finds it: the window speaks its language and asks for none.
void TForm1FilesTest::lowerCaseLanguageFile() {
    QVERIFY(writeBytes(QDir::current().filePath(QStringLiteral("lc.ini")), "PT\r\nBR\r\n"));
    ModalAnswerer answerer;
    openWindow();
    QCOMPARE(form->findChild<QMenu*>(QStringLiteral("MM_ajuda"))->title(), QStringLiteral("Ajuda"));
    QCOMPARE(form->codigoPubl(), QStringLiteral("-br"));
    QVERIFY(!form->findChild<QWidget*>(QStringLiteral("TForm4")));
    QCOMPARE(answerer.seen.size(), 0);
}

// An LC.INI that exists but cannot be read is reported as the other files
// are, naming the file, then counts as missing: English, and the language
// window after the presentation.
void TForm1FilesTest::unreadableLanguageFile_data() {
    QTest::addColumn<bool>("folder");
    QTest::newRow("a folder in its place") << true;
    QTest::newRow("no read permission") << false;
}

void TForm1FilesTest::unreadableLanguageFile() {
    QFETCH(bool, folder);
    const QString lcIni = QDir::current().filePath(QStringLiteral("LC.INI"));
    if (folder) {
        QVERIFY(QDir::current().mkdir(QStringLiteral("LC.INI")));
    } else {
        if (::geteuid() == 0)
            QSKIP("root reads any file");
        QVERIFY(writeBytes(lcIni, "PT\r\nBR\r\n"));
        QVERIFY(QFile::setPermissions(lcIni, QFileDevice::WriteOwner));
    }
    ModalAnswerer answerer({clickButton(QMessageBox::Ok)});
    openWindow();
    answerer.waitFor(1);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(answerer.seen[0].title, form->windowTitle());
    QVERIFY2(answerer.seen[0].text.contains(QStringLiteral("LC.INI")), qPrintable(answerer.seen[0].text));
    QCOMPARE(form->findChild<QMenu*>(QStringLiteral("MM_ajuda"))->title(), QStringLiteral("Help"));
    QCOMPARE(form->codigoPubl(), QStringLiteral("-ou-en"));
    QVERIFY(form->findChild<QWidget*>(QStringLiteral("TForm4")));
    QFile::setPermissions(lcIni, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QTEST_MAIN(TForm1FilesTest)
#include "tform1_files_test.moc"
