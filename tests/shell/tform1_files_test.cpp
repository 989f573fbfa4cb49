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
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QToolButton>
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

const QByteArray SeparadorBytes(72, '=');
const QString Separador(72, u'=');
const QString Ingles = QStringLiteral(" Previous calculations");

// Each line followed by CR LF; lines given as Windows-1252 bytes.
QByteArray crlf(const QList<QByteArray>& linhas) {
    QByteArray bytes;
    for (const QByteArray& l : linhas)
        bytes += l + "\r\n";
    return bytes;
}

// Windows-1252 lines as text. The history's bytes above 127 (0xAF, 0xD7, 0xF7)
// are the same characters in Latin-1.
QStringList textLines(const QList<QByteArray>& linhas) {
    QStringList r;
    for (const QByteArray& l : linhas)
        r << QString::fromLatin1(l);
    return r;
}

QByteArray readBytes(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeBytes(const QString& caminho, const QByteArray& bytes) {
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A stored history of three calculations: a root, an integer quotient (a
// backslash line) and a product.
const QList<QByteArray> HistoricoGuardado{
    "Number: 3", "V\xAF", "81,0", "=", "9,0", SeparadorBytes,
    "Number: 2", "7,0", "\\", "2,0", "=", "3,0", SeparadorBytes,
    "Number: 1", "1,5", "\xD7", "4,0", "=", "6,0", SeparadorBytes};
QByteArray storedMemory(const QByteArray& contagem = "3") {
    return crlf(QList<QByteArray>{contagem} + HistoricoGuardado);
}

// The history lines of one calculation, "|" between lines, SEP the separator.
QStringList splitLines(const QString& compacto) {
    if (compacto.isEmpty())
        return {};
    QStringList r = compacto.split(u'|');
    for (QString& l : r)
        if (l == u"SEP")
            l = Separador;
    return r;
}

QString keyName(const QString& simbolo) {
    static const QHash<QString, QString> nomes{
        {"0", "SpButton_001"}, {"1", "SpButton_01"},        {"2", "SpButton_02"},     {"3", "SpButton_03"},
        {"4", "SpButton_04"},  {"5", "SpButton_05"},        {"7", "SpButton_07"},     {"9", "SpButton_09"},
        {"+", "SpButton_OpSomar"}, {"x", "SpButton_OpMultiplicar"}, {"Div", "SpButton_OpDiv"},
        {"=", "SpButton_Igual"}, {"C", "SpButton_C"},       {"V", "SpButton_OpRaiz"},
    };
    return nomes.value(simbolo);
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
    void settingsLoadedAtShow();
    void lowerCaseLanguageFile();
    void unreadableLanguageFile_data();
    void unreadableLanguageFile();

private:
    // A new window, shown, with its splash presentation run to its end (the
    // eleven ticks of its timer), which starts the history load; nothing runs
    // the event loop here, so the load timer has not ticked yet. The window
    // reads CONFIG.INI as it first shows; the cases here mostly set the
    // settings record directly instead, and unless `lerConfig` their record is
    // put back after the start-up.
    void openWindow(bool lerConfig = false);
    // One tick of the load timer, as the event loop would deliver it; false
    // when the timer is not running.
    bool tick();
    bool ticks(int n) {
        for (int i = 0; i < n; ++i)
            if (!tick())
                return false;
        return true;
    }
    void enterKeys(const QString& sequencia);
    void closeWindow() { action("MM_fechar")->trigger(); }
    QAction* action(const char* nome) const;
    QTimer* loadTimer() const;
    QString counter() const;
    // The history box's text, as Select All and Copy from its pop-up menu give it.
    QStringList historyBoxLines() const;
    QString memoryFile() const { return QDir::current().filePath(QStringLiteral("MEMORY.TXT")); }

    std::unique_ptr<TForm1> form;
    const QString pastaOriginal = QDir::currentPath();
    std::unique_ptr<QTemporaryDir> pasta;
};

void TForm1FilesTest::initTestCase() {
    // Closing the window under test must not end anything.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TForm1FilesTest::init() {
    numelio::settings::Configuracao() = numelio::settings::TConfiguracao{};
    pasta = std::make_unique<QTemporaryDir>();
    QVERIFY(pasta->isValid());
    QVERIFY(QDir::setCurrent(pasta->path()));
}

void TForm1FilesTest::cleanup() {
    form.reset();
    QDir::setCurrent(pastaOriginal);
    pasta.reset();
    numelio::settings::Configuracao() = numelio::settings::TConfiguracao{};
}

void TForm1FilesTest::openWindow(bool lerConfig) {
    const numelio::settings::TConfiguracao registro = numelio::settings::Configuracao();
    form = std::make_unique<TForm1>();
    form->show();
    if (!lerConfig)
        numelio::settings::Configuracao() = registro;
    form->findChild<QTimer*>(QStringLiteral("Timer_Ini_Publ"))->stop();
    auto* apresentacao = form->findChild<QTimer*>(QStringLiteral("Timer_Fim_Apresentacao"));
    for (int i = 0; i < 11; ++i) {
        if (!apresentacao->isActive())
            qFatal("the presentation ended after %d ticks", i);
        QTimerEvent evento(apresentacao->timerId());
        QCoreApplication::sendEvent(apresentacao, &evento);
    }
    if (apresentacao->isActive())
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
    QTimerEvent evento(t->timerId());
    QCoreApplication::sendEvent(t, &evento);
    return true;
}

void TForm1FilesTest::enterKeys(const QString& sequencia) {
    for (const QString& simbolo : sequencia.split(u' ', Qt::SkipEmptyParts)) {
        if (simbolo == u"CLEAR") {
            QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Button_LimparCalculoAnterior")),
                              Qt::LeftButton);
            continue;
        }
        auto* key = form->findChild<QToolButton*>(keyName(simbolo));
        if (!key)
            qFatal("no key for %s", qPrintable(simbolo));
        QTest::mouseClick(key, Qt::LeftButton);
    }
}

QAction* TForm1FilesTest::action(const char* nome) const {
    auto* a = form->findChild<QAction*>(QLatin1String(nome));
    if (!a)
        qFatal("no action %s", nome);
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
        QCOMPARE(counter(), QStringLiteral("0") + Ingles);
    }
    QCOMPARE(historyBoxLines(), QStringList());

    QVERIFY(tick());
    QVERIFY(!t->isActive());
    QCOMPARE(historyBoxLines(), textLines(HistoricoGuardado));
    QCOMPARE(counter(), QStringLiteral("3") + Ingles);
    // The progress panel stands at 100 for its pause, then hides.
    auto* painel = form->findChild<QWidget*>(QStringLiteral("Panel_Barra"));
    QVERIFY(painel->isVisible());
    QCOMPARE(form->findChild<QProgressBar*>(QStringLiteral("ProgressBar_Barra"))->value(), 100);
    QTRY_VERIFY(!painel->isVisible());

    // The history is loaded once: later ticks of the same handler leave it alone.
    QVERIFY(writeBytes(memoryFile(), crlf({"1", "other"})));
    for (int i = 0; i < 3; ++i)
        QVERIFY(QMetaObject::invokeMethod(t, "timeout", Qt::DirectConnection));
    QVERIFY(!t->isActive());
    QCOMPARE(historyBoxLines(), textLines(HistoricoGuardado));
    QCOMPARE(counter(), QStringLiteral("3") + Ingles);

    // Calculations go on from the loaded count.
    enterKeys(QStringLiteral("C 2 + 3 ="));
    QCOMPARE(historyBoxLines().mid(0, 2), (QStringList{QStringLiteral("Number: 4"), QStringLiteral("2,0")}));
    QCOMPARE(counter(), QStringLiteral("4") + Ingles);
}

void TForm1FilesTest::loadByTheTimer() {
    QVERIFY(writeBytes(memoryFile(), storedMemory()));
    openWindow();
    QTRY_COMPARE(counter(), QStringLiteral("3") + Ingles);
    QVERIFY(!loadTimer()->isActive());
    QCOMPARE(historyBoxLines(), textLines(HistoricoGuardado));
}

void TForm1FilesTest::limitQuestion_data() {
    QTest::addColumn<QByteArray>("contagem");  // first line of MEMORY.TXT
    QTest::addColumn<int>("limite");           // LimparCalcAnt
    QTest::addColumn<int>("resposta");         // 0: no question expected
    QTest::addColumn<bool>("carregado");       // the stored history stays
    QTest::addColumn<QString>("proximo");      // number line of the next calculation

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
    QFETCH(QByteArray, contagem);
    QFETCH(int, limite);
    QFETCH(int, resposta);
    QFETCH(bool, carregado);
    QFETCH(QString, proximo);

    numelio::settings::Configuracao().LimparCalcAnt = limite;
    QVERIFY(writeBytes(memoryFile(), storedMemory(contagem)));
    openWindow();
    QVERIFY(ticks(5));
    {
        ModalAnswerer respondedor(
            resposta ? QList<ModalAction>{clickButton(QMessageBox::StandardButton(resposta))} : QList<ModalAction>{});
        QVERIFY(tick());
        if (resposta == 0) {
            QCOMPARE(respondedor.seen.size(), 0);
        } else {
            QCOMPARE(respondedor.seen.size(), 1);
            const SeenModal& pergunta = respondedor.seen.first();
            QCOMPARE(pergunta.className, QStringLiteral("QMessageBox"));
            QCOMPARE(pergunta.title, form->windowTitle());
            QCOMPARE(pergunta.text, numelio::localisation::EnglishTexts().TxtLimiteCalcAnt);
            QCOMPARE(pergunta.buttons, int(QMessageBox::Yes | QMessageBox::No));
        }
    }
    QCOMPARE(historyBoxLines(), carregado ? textLines(HistoricoGuardado) : QStringList());
    QCOMPARE(counter(), (carregado ? QString::fromLatin1(contagem) : QStringLiteral("0")) + Ingles);

    enterKeys(QStringLiteral("C 1 + 1 ="));
    QCOMPARE(historyBoxLines().value(0), proximo);
    QCOMPARE(counter(), proximo.mid(8) + Ingles);
}

// Calculations made before the load: afterwards the box reads as if the stored
// history had been loaded first, and the numbers follow the stored count.
void TForm1FilesTest::calculationsBeforeTheLoad_data() {
    QTest::addColumn<int>("incCalcAnt");
    QTest::addColumn<QString>("teclas");     // pressed before the load
    QTest::addColumn<QString>("antes");      // the new lines above the stored history
    QTest::addColumn<QString>("depois");     // and below it
    QTest::addColumn<bool>("guardado");      // the stored history is in the box
    QTest::addColumn<int>("qtd");

    QTest::newRow("at the top") << 0 << "2 + 3 = C 9 V"
                                << "Number: 5|V\u00AF|9,0|=|3,0|SEP|Number: 4|2,0|+|3,0|=|5,0|SEP" << "" << true << 5;
    QTest::newRow("at the end") << 1 << "2 + 3 = C 9 V" << ""
                                << "SEP|Number: 4|2,0|+|3,0|=|5,0|SEP|Number: 5|V\u00AF|9,0|=|3,0" << true << 5;
    QTest::newRow("cleared before the load") << 0 << "2 + 3 = CLEAR C 9 V" << "Number: 1|V\u00AF|9,0|=|3,0|SEP" << ""
                                             << false << 1;
}

void TForm1FilesTest::calculationsBeforeTheLoad() {
    QFETCH(int, incCalcAnt);
    QFETCH(QString, teclas);
    QFETCH(QString, antes);
    QFETCH(QString, depois);
    QFETCH(bool, guardado);
    QFETCH(int, qtd);

    numelio::settings::Configuracao().IncCalcAnt = quint8(incCalcAnt);
    QVERIFY(writeBytes(memoryFile(), storedMemory()));
    openWindow();
    QVERIFY(ticks(2));
    enterKeys(teclas);
    QVERIFY(ticks(4));
    QVERIFY(!loadTimer()->isActive());

    const QStringList esperado = splitLines(antes) + (guardado ? textLines(HistoricoGuardado) : QStringList()) + splitLines(depois);
    QCOMPARE(historyBoxLines(), esperado);
    QCOMPARE(counter(), QString::number(qtd) + Ingles);

    enterKeys(QStringLiteral("C 1 + 1 ="));
    const QString numero = QStringLiteral("Number: ") + QString::number(qtd + 1);
    QCOMPARE(incCalcAnt == 0 ? historyBoxLines().value(0) : historyBoxLines().value(esperado.size() + 1), numero);
}

void TForm1FilesTest::loadThatFails() {
    // A MEMORY.TXT that exists but cannot be read (here a folder).
    QVERIFY(QDir::current().mkdir(QStringLiteral("MEMORY.TXT")));
    numelio::settings::Configuracao().SalvarCalcAnterior = 0;
    openWindow();
    enterKeys(QStringLiteral("2 + 3 ="));
    QVERIFY(ticks(5));
    {
        ModalAnswerer respondedor({clickButton(QMessageBox::Ok)});
        QVERIFY(tick());
        QCOMPARE(respondedor.seen.size(), 1);
        QCOMPARE(respondedor.seen[0].className, QStringLiteral("QMessageBox"));
        QCOMPARE(respondedor.seen[0].title, form->windowTitle());
        QVERIFY2(respondedor.seen[0].text.contains(QStringLiteral("MEMORY.TXT")),
                 qPrintable(respondedor.seen[0].text));
    }
    // The box keeps what it showed, and closing does not try to replace a
    // history that was never loaded.
    QCOMPARE(historyBoxLines(), splitLines(QStringLiteral("Number: 1|2,0|+|3,0|=|5,0|SEP")));
    QCOMPARE(counter(), QStringLiteral("1") + Ingles);
    ModalAnswerer respondedor;
    closeWindow();
    QVERIFY(!form->isVisible());
    QCOMPARE(respondedor.seen.size(), 0);
    QVERIFY(QFileInfo(memoryFile()).isDir());
}

// ---- the save at close ------------------------------------------------------

void TForm1FilesTest::saveAtClose_data() {
    QTest::addColumn<int>("tiquesAntes");  // load ticks before the calculation
    QTest::newRow("after the load") << 6;
    QTest::newRow("closed before the load") << 2;
}

void TForm1FilesTest::saveAtClose() {
    QFETCH(int, tiquesAntes);
    numelio::settings::Configuracao().SalvarCalcAnterior = 0;
    QVERIFY(writeBytes(memoryFile(), storedMemory()));
    openWindow();
    QVERIFY(ticks(tiquesAntes));
    enterKeys(QStringLiteral("C 2 + 3 ="));
    closeWindow();
    QVERIFY(!form->isVisible());
    const QByteArray salvo =
        crlf(QList<QByteArray>{"4", "Number: 4", "2,0", "+", "3,0", "=", "5,0", SeparadorBytes} + HistoricoGuardado);
    QCOMPARE(readBytes(memoryFile()), salvo);
    // Shown and closed again, the window writes the same.
    form->show();
    closeWindow();
    QCOMPARE(readBytes(memoryFile()), salvo);

    // A new start loads it, and closing it again gives the file back byte for byte.
    form.reset();
    openWindow();
    QVERIFY(ticks(6));
    QCOMPARE(historyBoxLines(), textLines(QList<QByteArray>{"Number: 4", "2,0", "+", "3,0", "=", "5,0", SeparadorBytes} +
                            HistoricoGuardado));
    QCOMPARE(counter(), QStringLiteral("4") + Ingles);
    closeWindow();
    QCOMPARE(readBytes(memoryFile()), salvo);
}

void TForm1FilesTest::noSaveAtClose_data() {
    QTest::addColumn<bool>("existe");  // MEMORY.TXT before the start
    QTest::newRow("the file stays as it was") << true;
    QTest::newRow("no file is made") << false;
}

void TForm1FilesTest::noSaveAtClose() {
    QFETCH(bool, existe);
    QCOMPARE(numelio::settings::Configuracao().SalvarCalcAnterior, quint8(1));  // the default
    if (existe)
        QVERIFY(writeBytes(memoryFile(), storedMemory()));
    openWindow();
    QVERIFY(ticks(6));
    enterKeys(QStringLiteral("C 2 + 3 ="));
    QCOMPARE(counter(), QString::fromLatin1(existe ? "4" : "1") + Ingles);
    closeWindow();
    QVERIFY(!form->isVisible());
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden),
             existe ? QStringList{QStringLiteral("MEMORY.TXT")} : QStringList{});
    if (existe)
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
    ModalAnswerer respondedor({clickButton(QMessageBox::Retry), clickButton(QMessageBox::Discard)});
    closeWindow();
    QCOMPARE(respondedor.seen.size(), 2);
    for (const SeenModal& pergunta : respondedor.seen) {
        QCOMPARE(pergunta.title, form->windowTitle());
        QCOMPARE(pergunta.buttons, int(QMessageBox::Retry | QMessageBox::Save | QMessageBox::Discard));
        QVERIFY2(pergunta.text.contains(QStringLiteral("MEMORY.TXT")), qPrintable(pergunta.text));
    }
    QVERIFY(!form->isVisible());
    QVERIFY(QFileInfo(memoryFile()).isDir());
}

// ---- exports ----------------------------------------------------------------

void TForm1FilesTest::exportHistory_data() {
    QTest::addColumn<QString>("item");       // the menu item chosen, or a key in the history box
    QTest::addColumn<int>("formato");
    QTest::addColumn<QString>("nome");       // typed into the dialog
    QTest::addColumn<QString>("arquivo");    // the file written
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("sufixo");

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
    QFETCH(int, formato);
    QFETCH(QString, nome);
    QFETCH(QString, arquivo);
    QFETCH(QString, titulo);
    QFETCH(QString, filtro);

    openWindow();
    loadTimer()->stop();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    enterKeys(QStringLiteral("7 Div 2 = C 1 0 0 V C 2 x 3 ="));
    const QStringList historico = historyBoxLines();
    QCOMPARE(historico.size(), 20);
    const QString caminho = QDir::current().filePath(arquivo);

    ModalAnswerer respondedor({saveAs(QDir::current().filePath(nome)), clickButton(QMessageBox::Ok)});
    if (item.startsWith(u'F')) {
        auto* box = form->findChild<QWidget*>(QStringLiteral("Memo_CalculoAnterior"));
        box->setFocus();
        QTest::keyClick(box, item == u"F6" ? Qt::Key_F6 : Qt::Key_F8);
    } else {
        action(qPrintable(item))->trigger();
    }

    QCOMPARE(respondedor.seen.size(), 2);
    const SeenModal& dialogo = respondedor.seen[0];
    QCOMPARE(dialogo.className, QStringLiteral("QFileDialog"));
    QCOMPARE(dialogo.title, titulo);
    QCOMPARE(dialogo.nameFilters, QStringList{filtro});
    QTEST(dialogo.defaultSuffix, "sufixo");
    const SeenModal& aviso = respondedor.seen[1];
    QCOMPARE(aviso.className, QStringLiteral("QMessageBox"));
    QCOMPARE(aviso.text, QStringLiteral("Converted successfully."));
    QCOMPARE(aviso.title, form->windowTitle());

    using numelio::calculator::ExportFormat;
    QStringList documento;
    QStringList esperados{arquivo};
    switch (ExportFormat(formato)) {
    case ExportFormat::TXT:
        documento = numelio::calculator::TxtDocument(form->windowTitle(), historico);
        break;
    case ExportFormat::RTF:
        documento = numelio::calculator::RtfDocument(form->windowTitle(), historico);
        break;
    case ExportFormat::HTML: {
        const QString logo = numelio::calculator::HtmlLogoName(caminho);
        documento = numelio::calculator::HtmlDocument(form->windowTitle(), historico, QStringLiteral("en"), logo,
                                                       QString::fromLatin1(numelio::app::MakerWebSite));
        esperados << QFileInfo(logo).fileName();
        // The logo bitmap beside the page is the window's logo.
        const QImage bmp(logo, "BMP");
        QVERIFY(!bmp.isNull());
        QCOMPARE(bmp.size(), form->findChild<QLabel*>(QStringLiteral("Image_logo"))->pixmap().size());
        break;
    }
    }
    QByteArray bytes;
    QVERIFY(numelio::platform::encodeLines(documento, bytes).ok());
    QCOMPARE(readBytes(caminho), bytes);
    esperados.sort();
    QCOMPARE(QDir::current().entryList(QDir::Files), esperados);
}

void TForm1FilesTest::exportCancelledRemembersTheName() {
    openWindow();
    loadTimer()->stop();
    enterKeys(QStringLiteral("2 + 3 ="));
    {
        ModalAnswerer respondedor({cancelDialog()});
        action("MI_SalvarTXT")->trigger();
        QCOMPARE(respondedor.seen.size(), 1);  // the dialog, and no message
        QCOMPARE(respondedor.seen[0].className, QStringLiteral("QFileDialog"));
    }
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden), QStringList());

    {
        ModalAnswerer respondedor({saveAs(QDir::current().filePath(QStringLiteral("first.txt"))),
                                 clickButton(QMessageBox::Ok)});
        action("MI_SalvarTXT")->trigger();
        QCOMPARE(respondedor.seen.size(), 2);
    }
    const QByteArray primeiro = readBytes(QStringLiteral("first.txt"));
    // The next export offers the name chosen last; cancelling it writes nothing.
    enterKeys(QStringLiteral("C 1 + 1 ="));
    {
        ModalAnswerer respondedor({cancelDialog()});
        action("MenuItem_SalvarRTF")->trigger();
        QCOMPARE(respondedor.seen.size(), 1);
        QCOMPARE(respondedor.seen[0].text, QStringLiteral("first.txt"));
        QCOMPARE(respondedor.seen[0].title, QStringLiteral("Save as RTF (Word compatible)"));
    }
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("first.txt")});
    QCOMPARE(readBytes(QStringLiteral("first.txt")), primeiro);
}

void TForm1FilesTest::exportThatFails() {
    // The logo bitmap of calc.html cannot be written: a folder has its name.
    QVERIFY(QDir::current().mkdir(QStringLiteral("calc.bmp")));
    openWindow();
    loadTimer()->stop();
    enterKeys(QStringLiteral("2 + 3 ="));
    ModalAnswerer respondedor({saveAs(QDir::current().filePath(QStringLiteral("calc.html"))),
                             clickButton(QMessageBox::Ok)});
    action("MI_SalvarHTML")->trigger();
    QCOMPARE(respondedor.seen.size(), 2);
    const SeenModal& erro = respondedor.seen[1];
    QCOMPARE(erro.className, QStringLiteral("QMessageBox"));
    QVERIFY2(erro.text.contains(QStringLiteral("calc.bmp")), qPrintable(erro.text));
    QVERIFY(erro.text != numelio::localisation::EnglishTexts().TxtConvertido);
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden), QStringList());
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
    ModalAnswerer respondedor({clickButton(QMessageBox::Ok)});
    openWindow(true);
    QTRY_COMPARE(respondedor.seen.size(), 1);
    QCOMPARE(respondedor.seen[0].className, QStringLiteral("QMessageBox"));
    QVERIFY2(respondedor.seen[0].text.contains(QStringLiteral("CONFIG.INI")), qPrintable(respondedor.seen[0].text));
    QVERIFY(numelio::settings::Configuracao() == numelio::settings::TConfiguracao{});
}

// A language file named in lower case is the language file, as the batch
// program finds it: the window speaks its language and asks for none.
void TForm1FilesTest::lowerCaseLanguageFile() {
    QVERIFY(writeBytes(QDir::current().filePath(QStringLiteral("lc.ini")), "PT\r\nBR\r\n"));
    ModalAnswerer respondedor;
    openWindow();
    QCOMPARE(form->findChild<QMenu*>(QStringLiteral("MM_ajuda"))->title(), QStringLiteral("Ajuda"));
    QCOMPARE(form->codigoPubl(), QStringLiteral("-br"));
    QVERIFY(!form->findChild<QWidget*>(QStringLiteral("TForm4")));
    QCOMPARE(respondedor.seen.size(), 0);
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
    ModalAnswerer respondedor({clickButton(QMessageBox::Ok)});
    openWindow();
    respondedor.waitFor(1);
    QCOMPARE(respondedor.seen.size(), 1);
    QCOMPARE(respondedor.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(respondedor.seen[0].title, form->windowTitle());
    QVERIFY2(respondedor.seen[0].text.contains(QStringLiteral("LC.INI")), qPrintable(respondedor.seen[0].text));
    QCOMPARE(form->findChild<QMenu*>(QStringLiteral("MM_ajuda"))->title(), QStringLiteral("Help"));
    QCOMPARE(form->codigoPubl(), QStringLiteral("-ou-en"));
    QVERIFY(form->findChild<QWidget*>(QStringLiteral("TForm4")));
    QFile::setPermissions(lcIni, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QTEST_MAIN(TForm1FilesTest)
#include "tform1_files_test.moc"
