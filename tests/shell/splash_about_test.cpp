// The splash and about windows as the user sees them, and the translation of
// the main, splash and about windows through every switch between the three
// languages: every caption and message text equals its table cell afterwards.
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <memory>

#include "localisation/language.hpp"
#include "localisation/splash_about_texts.hpp"
#include "app/deployment.hpp"
#include "shell/tform1.hpp"
#include "shell/tform2.hpp"
#include "shell/tform3.hpp"

using numelio::localisation::Language;
using numelio::shell::TForm1;
using numelio::shell::TForm2;
using numelio::shell::TForm3;

namespace {

// Table cells are views that need not end in a null, so the length goes with the pointer. The
// bytes are read as UTF-8, which keeps accented letters whole.
QString q(std::string_view t) { return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())); }

// The result is unwrapped without a check, so pass only a code the table lookup knows. Both
// callers take theirs from the "to" column of languageChanges_data(), which holds "EN", "ES" and
// "PT".
Language languageFor(const QString& code) {
    return numelio::localisation::languageFromCode(code.toStdString()).value();
}

// True only when the file opened and took every byte. The name is resolved against the current
// folder, which init() has made the row's temporary one. The file is closed, and so flushed,
// before the caller goes on to build a window that reads it.
bool writeFile(const QString& name, const QByteArray& bytes) {
    QFile f(QDir::current().filePath(name));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The captions a window shows, by control name: labels, buttons, group box
// titles, menu titles and actions.
QString captionOf(const QObject* window, const QString& name) {
    // The search goes through all descendants, so controls nested in panels and actions owned by
    // the window are found by object name alone.
    const QObject* o = window->findChild<QObject*>(name);
    // A missing control gives a marker text instead of a null access, so the comparison in the
    // calling test fails and shows which name was not found.
    if (!o)
        return QStringLiteral("<missing %1>").arg(name);
    if (auto* l = qobject_cast<const QLabel*>(o))
        return l->text();
    // The base class covers both the push buttons and the tool buttons. None of the five classes
    // tried here derives from another, so their order makes no difference.
    if (auto* b = qobject_cast<const QAbstractButton*>(o))
        return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(o))
        return g->title();
    if (auto* m = qobject_cast<const QMenu*>(o))
        return m->title();
    if (auto* a = qobject_cast<const QAction*>(o))
        return a->text();
    // The control exists but is of a kind without a caption, such as a progress bar. The text
    // differs from the one for a missing control, so a failure tells the two apart.
    return QStringLiteral("<no caption %1>").arg(name);
}

// The splash/about table's cells for one language, with the deployment values
// the windows add, by control name.
QList<std::pair<QString, QString>> identityCells(Language l, bool about) {
    const numelio::localisation::SplashAboutTable& t = numelio::localisation::splashAboutTable(l);
    using numelio::app::CountryOfProduction;
    using numelio::app::RightsNotice;
    // Values are appended straight to the cell, so the separating space must be part of the cell:
    // "Release " plus the version, for instance. The product name and the year alone are the same
    // in every language.
    QList<std::pair<QString, QString>> r{
        {"Label_Versao", q(t.Label_Versao) + QStringLiteral(NUMELIO_VERSION)},
        {"Label_Ano_Software", q(t.Label_Ano_Software) + QStringLiteral("2026")},
        {"Label_Software", QStringLiteral("Numelio")},
        {"Label_Idioma1", q(t.Label_Idioma1)},
        {"Label_Idioma2", q(t.Label_Idioma2)},
        {"Label_Idioma3", q(t.Label_Idioma3)},
        {"Label_Convite", q(t.Label_Convite) + QString::fromLatin1(numelio::app::MakerWebSite)},
        {"Label_Direito", q(RightsNotice.in(l))},
        {"Label_Desenvolvedor", q(t.Label_Desenvolvedor) + QStringLiteral("The Numelio developers")},
        {"Label_Pais", q(CountryOfProduction.in(l))},
        {"Label_Ano", QStringLiteral("2026")},
    };
    // The splash is compared without these two, so callers must pass false for it and true for the
    // about window.
    if (about) {
        r << std::pair{QStringLiteral("Label_Licensa"), q(t.Label_Licensa)};
        r << std::pair{QStringLiteral("Button_Fechar"), q(t.Button_Fechar)};
    }
    return r;
}

// Stands in for the browser. QDesktopServices calls the slot by its name, which is why the class
// needs Q_OBJECT and the slot must keep taking one QUrl. Each call adds an entry, so the list
// shows how often a link fired as well as where it led.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

}  // namespace

// Qt Test runs each private slot as a test, once for each row its _data slot supplies. init() and
// cleanup() run around every single row, so a row starts in an empty current folder and leaves no
// file to the next. Windows are locals of the tests and are gone before cleanup() removes the
// folder.
class SplashAboutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Shared rows for the two translation tests. Its name ends in _data, so Qt Test does not run
    // it as a test of its own.
    void languageChanges_data();
    void mainWindowTranslation();
    void mainWindowTranslation_data() { languageChanges_data(); }
    void splashAndAboutTranslation();
    void splashAndAboutTranslation_data() { languageChanges_data(); }
    void unknownCodeChangesNothing();
    void knownCells();
    void languageAtCreation_data();
    void languageAtCreation();
    void splash();
    void about();
    void licence();
    void linksOpenTheWebSite_data();
    void linksOpenTheWebSite();

private:
    // Read when the test object is built, before the first init() changes the current folder, so
    // it holds the folder to return to.
    const QString originalFolder = QDir::currentPath();
    std::unique_ptr<QTemporaryDir> folder;
};

void SplashAboutTest::initTestCase() {
    // Some tests close the only visible window. With Qt's default, that would ask the application
    // to quit while further tests are still to run.
    QApplication::setQuitOnLastWindowClosed(false);
}

void SplashAboutTest::init() {
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    QVERIFY(QDir::setCurrent(folder->path()));
}

void SplashAboutTest::cleanup() {
    // Leave the folder before deleting it: some systems refuse to remove a process's current
    // folder.
    QDir::setCurrent(originalFolder);
    folder.reset();
}

void SplashAboutTest::languageChanges_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // Three by three gives nine rows, including a language to itself, so setting the same language
    // twice is covered too.
    for (const char* from : {"EN", "ES", "PT"})
        for (const char* to : {"EN", "ES", "PT"})
            QTest::addRow("%s to %s", from, to) << QString::fromLatin1(from) << QString::fromLatin1(to);
}

// Every caption of the main table and every message text in the new language,
// the pop-up menus copying the main menu.
void SplashAboutTest::mainWindowTranslation() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    TForm1 form;
    // The first switch puts the window in a known language whatever it started with, so the second
    // one is exactly the change the row names.
    form.PTraduzir(from);
    form.PTraduzir(to);
    const numelio::localisation::MainWindowTable& t = numelio::localisation::mainWindowTable(languageFor(to));
    const std::pair<const char*, std::string_view> captions[] = {
        {"MM_Valor", t.MM_Valor},
        {"MI_Selecionar", t.MI_Selecionar},
        {"MI_Colar", t.MI_Colar},
        {"MI_Copiar", t.MI_Copiar},
        {"MM_MCalculoAnterior", t.MM_MCalculoAnterior},
        {"MI_SalvarRTF", t.MI_SalvarRTF},
        {"MI_SalvarHTML", t.MI_SalvarHTML},
        {"MI_SalvarTXT", t.MI_SalvarTXT},
        {"MM_Opcao", t.MM_Opcao},
        {"MI_Idioma", t.MI_Idioma},
        {"MI_Config", t.MI_Config},
        {"MM_ajuda", t.MM_ajuda},
        {"MI_Topicos", t.MI_Topicos},
        {"MI_sobre", t.MI_sobre},
        {"MM_fechar", t.MM_fechar},
        {"Label_Publicidade", t.Label_Publicidade},
        {"Label_TMostrarInteiro", t.Label_TMostrarInteiro},
        {"Label_TMostrarDecimal", t.Label_TMostrarDecimal},
        {"Button_LimparCalculoAnterior", t.Button_LimparCalculoAnterior},
        {"GroupBox_Tela", t.GroupBox_Tela},
        {"Label_CalculoAnterior", t.Label_CalculoAnterior},
        {"Label_Valor", t.Label_Valor},
        {"SpButton_OpDiv", t.SpButton_OpDiv},
        {"SpButton_OpResto", t.SpButton_OpResto},
        // The pop-up menus, copied from the main menu and the clear button.
        {"MenuItem_Selecionar", t.MI_Selecionar},
        {"MenuItem_VSelecionar", t.MI_Selecionar},
        {"MenuItem_Copiar", t.MI_Copiar},
        {"MenuItem_VCopiar", t.MI_Copiar},
        {"MenuItem_VColar", t.MI_Colar},
        {"MenuItem_SalvarRTF", t.MI_SalvarRTF},
        {"MenuItem_SalvarHTML", t.MI_SalvarHTML},
        {"MenuItem_SalvarTXT", t.MI_SalvarTXT},
        {"MenuItem_Limpar", t.Button_LimparCalculoAnterior},
    };
    // A failed QCOMPARE leaves the test function at once, so only the first wrong caption is
    // reported.
    for (const auto& [name, cell] : captions)
        QCOMPARE(captionOf(&form, QLatin1String(name)), q(cell));
    // Read after both switches; these texts belong to no control, so captionOf() cannot reach
    // them.
    const numelio::localisation::MainTexts& m = form.texts();
    const std::pair<QString, std::string_view> messages[] = {
        {m.TxtFormato, t.TxtFormato},
        {m.TxtConvertido, t.TxtConvertido},
        {m.TxtIdiomaHtml, t.TxtIdiomaHtml},
        {m.TxtCalcAnteriores, t.TxtCalcAnteriores},
        {m.TxtLimiteCalcAnt, t.TxtLimiteCalcAnt},
        {m.TxtNumero, t.TxtNumero},
        {m.TxtData, t.TxtData},
    };
    for (const auto& [message, cell] : messages)
        QCOMPARE(message, q(cell));
    // The history counter follows at once.
    QCOMPARE(captionOf(&form, QStringLiteral("Label_MostrarCalculoAnterior")), QStringLiteral("0") + q(t.TxtCalcAnteriores));
}

void SplashAboutTest::splashAndAboutTranslation() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    TForm2 splash;
    TForm3 aboutWindow;
    splash.PTraduzir(from);
    aboutWindow.PTraduzir(from);
    splash.PTraduzir(to);
    aboutWindow.PTraduzir(to);
    // Both windows are checked against the same cells, so a text they share cannot differ between
    // them.
    for (const auto& [name, cell] : identityCells(languageFor(to), false))
        QCOMPARE(captionOf(&splash, name), cell);
    for (const auto& [name, cell] : identityCells(languageFor(to), true))
        QCOMPARE(captionOf(&aboutWindow, name), cell);
}

// Any code but "EN", "ES" and "PT" leaves the texts as they are; the main
// window's pop-up menus still copy the main menu.
void SplashAboutTest::unknownCodeChangesNothing() {
    TForm1 form;
    TForm2 splash;
    TForm3 aboutWindow;
    // The main window is Portuguese and the other two Spanish, so a fall back to English, or to
    // any one language, would show in at least one of them.
    form.PTraduzir(QStringLiteral("PT"));
    splash.PTraduzir(QStringLiteral("ES"));
    aboutWindow.PTraduzir(QStringLiteral("ES"));
    // A text found in no table. It can reach the pop-up menu only by being copied from the main
    // menu, and it stays only if the main menu is not translated again.
    form.findChild<QAction*>(QStringLiteral("MI_Copiar"))->setText(QStringLiteral("Copiar!"));
    // Codes must match exactly: lower case, an unknown pair, an empty code and a trailing space
    // are all refused. The windows are kept from one code to the next, so each must leave the
    // state untouched.
    for (const QString& code : {QStringLiteral("pt"), QStringLiteral("XX"), QString(), QStringLiteral("EN ")}) {
        form.PTraduzir(code);
        splash.PTraduzir(code);
        aboutWindow.PTraduzir(code);
        QCOMPARE(captionOf(&form, QStringLiteral("MM_ajuda")), QStringLiteral("Ajuda"));
        QCOMPARE(captionOf(&form, QStringLiteral("MenuItem_VCopiar")), QStringLiteral("Copiar!"));
        QCOMPARE(captionOf(&splash, QStringLiteral("Label_Idioma1")), QStringLiteral("Ingl\u00e9s"));
        QCOMPARE(captionOf(&aboutWindow, QStringLiteral("Button_Fechar")), QStringLiteral("Cerrar"));
    }
}

// A few cells written out, so that the tables themselves are checked.
void SplashAboutTest::knownCells() {
    TForm3 aboutWindow;
    aboutWindow.PTraduzir(QStringLiteral("EN"));
    // The version macro has to be a string literal, as it is joined to the text before it at
    // compile time.
    QCOMPARE(captionOf(&aboutWindow, QStringLiteral("Label_Versao")), QStringLiteral("Release " NUMELIO_VERSION));
    QCOMPARE(captionOf(&aboutWindow, QStringLiteral("Label_Convite")), QStringLiteral("Visit our website: https://numelio.example"));
    QCOMPARE(captionOf(&aboutWindow, QStringLiteral("Label_Desenvolvedor")), QStringLiteral("Developer: The Numelio developers"));
    QCOMPARE(captionOf(&aboutWindow, QStringLiteral("Label_Licensa")), QStringLiteral("License to Use"));
    aboutWindow.PTraduzir(QStringLiteral("ES"));
    QCOMPARE(captionOf(&aboutWindow, QStringLiteral("Label_Ano_Software")), QStringLiteral("A\u00f1o de Desarrollo 2026"));
    QCOMPARE(captionOf(&aboutWindow, QStringLiteral("Label_Convite")), QStringLiteral("Visite nuestro sitio web: https://numelio.example"));
    aboutWindow.PTraduzir(QStringLiteral("PT"));
    QCOMPARE(captionOf(&aboutWindow, QStringLiteral("Label_Versao")), QStringLiteral("Vers\u00e3o " NUMELIO_VERSION));
    QCOMPARE(captionOf(&aboutWindow, QStringLiteral("Label_Idioma3")), QStringLiteral("Portugu\u00eas"));
    QCOMPARE(captionOf(&aboutWindow, QStringLiteral("Label_Licensa")), QStringLiteral("Licen\u00e7a de Uso"));
    QCOMPARE(captionOf(&aboutWindow, QStringLiteral("Button_Fechar")), QStringLiteral("Fechar"));
}

// The expected text is the label for English as written in the chosen language, so one label tells
// the three apart: "English", "Inglés" or "Inglês".
void SplashAboutTest::languageAtCreation_data() {
    QTest::addColumn<QByteArray>("lcIni");  // empty: no file
    QTest::addColumn<QString>("language1");
    QTest::newRow("no file: English") << QByteArray() << "English";
    QTest::newRow("XX, BR: English") << QByteArray("XX\r\nBR\r\n") << "English";
    QTest::newRow("ES, XX: Spanish, line 2 plays no part") << QByteArray("ES\r\nXX\r\n") << "Ingl\u00e9s";
    // The only row whose file has no line ending, so a last line without one must still be read.
    QTest::newRow("PT alone: Portuguese") << QByteArray("PT") << "Ingl\u00eas";
    QTest::newRow("pt: English") << QByteArray("pt\r\nBR\r\n") << "English";
    QTest::newRow("name=value: its value") << QByteArray("idioma=ES\r\nBR\r\n") << "Ingl\u00e9s";
}

void SplashAboutTest::languageAtCreation() {
    QFETCH(QByteArray, lcIni);
    // The file has to be there before the windows are built: PTraduzir() is not called here, so
    // the language can come only from their construction.
    if (!lcIni.isEmpty())
        QVERIFY(writeFile(QStringLiteral("LC.INI"), lcIni));
    TForm2 splash;
    TForm3 aboutWindow;
    QTEST(captionOf(&splash, QStringLiteral("Label_Idioma1")), "language1");
    QTEST(captionOf(&aboutWindow, QStringLiteral("Label_Idioma1")), "language1");
}

void SplashAboutTest::splash() {
    TForm2 splash;
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(splash.isWindow());
    QCOMPARE(splash.size(), QSize(390, 260));
    QCOMPARE(splash.palette().color(QPalette::Window), QColor(Qt::white));
    auto* bar = splash.findChild<QProgressBar*>(QStringLiteral("ProgressBar_Carregar"));
    QVERIFY(bar);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(bar->value(), 0);
    // The bar starts two pixels left of the window and ends at its last column: -2 + 392 - 1 = 389
    // in a width of 390. Its rows run from 122 to 135, so the invitation begins directly below at
    // 136.
    QCOMPARE(bar->geometry(), QRect(-2, 122, 392, 14));
    QCOMPARE(splash.findChild<QLabel*>(QStringLiteral("Label_Convite"))->geometry(), QRect(2, 136, 388, 16));
    QCOMPARE(splash.findChild<QLabel*>(QStringLiteral("Image_logo"))->geometry(), QRect(248, 216, 136, 40));
    // Centred on the screen.
    splash.show();
    const QRect screenArea = splash.screen()->availableGeometry();
    // One pixel of difference is allowed because centres are whole numbers, and an odd amount of
    // spare space cannot be split evenly.
    QVERIFY(qAbs(splash.geometry().center().x() - screenArea.center().x()) <= 1);
    QVERIFY(qAbs(splash.geometry().center().y() - screenArea.center().y()) <= 1);
    // The bar moves only when told.
    QTest::qWait(0);
    // Pending events have just been handled, so a timer or deferred call that moved the bar by
    // itself at once would show here.
    QCOMPARE(splash.progress(), 0);
    splash.setProgress(40);
    QCOMPARE(bar->value(), 40);
    // Closing it reports it.
    QSignalSpy closedSpy(&splash, &TForm2::closed);
    splash.close();
    QCOMPARE(closedSpy.size(), 1);
}

void SplashAboutTest::about() {
    TForm3 aboutWindow;
    QVERIFY(aboutWindow.isWindow());
    QVERIFY(!(aboutWindow.windowFlags() & Qt::FramelessWindowHint));
    QCOMPARE(aboutWindow.minimumSize(), QSize(585, 390));
    aboutWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&aboutWindow));
    auto* memo = aboutWindow.findChild<QPlainTextEdit*>(QStringLiteral("Memo_Licensa"));
    auto* closeButton = aboutWindow.findChild<QPushButton*>(QStringLiteral("Button_Fechar"));
    // Two pixels stay free at each side and 54 below: in 585 x 390 the box is 581 wide and 390 -
    // 54 - 144 = 192 high. At 785 x 490 the same margins give 781 x 292.
    QCOMPARE(memo->geometry(), QRect(2, 144, 581, 390 - 54 - 144));
    QCOMPARE(closeButton->size(), QSize(67, 29));
    QVERIFY(closeButton->font().bold());
    // The licence box and the bottom line follow the window's edges.
    aboutWindow.resize(785, 490);
    QCOMPARE(memo->geometry(), QRect(2, 144, 781, 490 - 54 - 144));
    // QRect's bottom() and right() name the last pixel inside, hence the extra 1: a margin of 12
    // in a height of 490 puts the button's last row at 477.
    QCOMPARE(closeButton->geometry().bottom(), 490 - 12 - 1);
    QCOMPARE(aboutWindow.findChild<QLabel*>(QStringLiteral("Image_logo"))->geometry().right(), 785 - 2 - 1);
    // Close sets the outcome; the window stays until the main window's watch.
    QSignalSpy closedSpy(&aboutWindow, &TForm3::closed);
    // The outcome stays 0 until the user asks to close. The button only sets it to 1, while hiding
    // and the closed signal belong to close(), so whoever shows this window has to watch both.
    QCOMPARE(aboutWindow.outcome(), 0);
    QTest::mouseClick(closeButton, Qt::LeftButton);
    QCOMPARE(aboutWindow.outcome(), 1);
    QVERIFY(aboutWindow.isVisible());
    QCOMPARE(closedSpy.size(), 0);
    // The close box hides it and reports it.
    aboutWindow.close();
    QVERIFY(!aboutWindow.isVisible());
    QCOMPARE(closedSpy.size(), 1);
}

void SplashAboutTest::licence() {
    TForm3 aboutWindow;
    aboutWindow.show();
    aboutWindow.activateWindow();
    // A widget has the focus only in an active window, so the focus check below needs this wait.
    QVERIFY(QTest::qWaitForWindowActive(&aboutWindow));
    auto* memo = aboutWindow.findChild<QPlainTextEdit*>(QStringLiteral("Memo_Licensa"));
    QVERIFY(memo->hasFocus());
    QVERIFY(memo->isReadOnly());
    QVERIFY(!memo->accessibleName().isEmpty());
    const QString licenceText = memo->toPlainText();
    // English first, then the Spanish and Portuguese translations, each saying
    // that the English text is the one that applies.
    const qsizetype en = licenceText.indexOf(QStringLiteral("MIT License"));
    const qsizetype es = licenceText.indexOf(QStringLiteral("Licencia MIT"));
    const qsizetype pt = licenceText.indexOf(QStringLiteral("Licen\u00e7a MIT"));
    // indexOf() gives -1 for a missing text. Starting from exactly 0, the two comparisons that
    // follow therefore prove both that the translations are present and that they come in this
    // order.
    QVERIFY(en == 0);
    QVERIFY(es > en);
    QVERIFY(pt > es);
    QVERIFY(licenceText.contains(QStringLiteral("Copyright (c) 2026 The Numelio developers")));
    QVERIFY(licenceText.contains(QStringLiteral("solo a t\u00edtulo informativo")));
    QVERIFY(licenceText.contains(QStringLiteral("apenas para fins informativos")));
    // The same text in every language.
    aboutWindow.PTraduzir(QStringLiteral("PT"));
    QCOMPARE(memo->toPlainText(), licenceText);
    // The English part is the LICENSE file at the repository's root.
    QFile licenceFile(QStringLiteral(NUMELIO_SOURCE_DIR "/LICENSE"));
    // The path is fixed at compile time, so the temporary current folder does not matter. The
    // bytes are read without line-ending conversion, and the memo's text uses plain LF, so the
    // file must use LF too.
    QVERIFY(licenceFile.open(QIODevice::ReadOnly));
    QVERIFY(licenceText.startsWith(QString::fromUtf8(licenceFile.readAll())));

    // Escape closes the window as Close does.
    QCOMPARE(aboutWindow.outcome(), 0);
    // The key goes to the licence box, which holds the focus, so the box must not keep Escape to
    // itself.
    QTest::keyClick(memo, Qt::Key_Escape);
    QCOMPARE(aboutWindow.outcome(), 1);
}

void SplashAboutTest::linksOpenTheWebSite_data() {
    QTest::addColumn<bool>("isAbout");
    QTest::addColumn<QString>("control");
    QTest::newRow("splash, invitation") << false << "Label_Convite";
    QTest::newRow("splash, logo") << false << "Image_logo";
    QTest::newRow("about, invitation") << true << "Label_Convite";
    QTest::newRow("about, logo") << true << "Image_logo";
}

// A click, or Enter on the focused link in the about window, opens the
// maker's web site; the window stays.
void SplashAboutTest::linksOpenTheWebSite() {
    QFETCH(bool, isAbout);
    QFETCH(QString, control);
    std::unique_ptr<QWidget> window;
    if (isAbout)
        window = std::make_unique<TForm3>();
    else
        window = std::make_unique<TForm2>();
    window->show();
    UrlRecorder recorder;
    const QUrl site(QString::fromLatin1(numelio::app::MakerWebSite));
    // From here on, addresses of this scheme go to the recorder and no browser starts. The handler
    // is global to the application, so it must be in place before the first click.
    QDesktopServices::setUrlHandler(site.scheme(), &recorder, "open");
    auto* link = window->findChild<QLabel*>(control);
    // The point is relative to the label, near its left end, and not the centre that mouseClick()
    // would take by default.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(10, 5));
    // Only the about window's links are tried from the keyboard, which adds a second entry to the
    // recorder.
    if (isAbout) {
        link->setFocus();
        QTest::keyClick(link, Qt::Key_Return);
    }
    // Removed before the comparisons: a failing one returns at once and would leave the global
    // handler pointing at a destroyed recorder.
    QDesktopServices::unsetUrlHandler(site.scheme());
    // The list holds two equal addresses for the about window, one from the click and one from
    // Return, and one for the splash. An activation that fired twice would fail as surely as one
    // that did nothing.
    QCOMPARE(recorder.opened, QList<QUrl>(isAbout ? 2 : 1, site));
    QVERIFY(window->isVisible());
}

QTEST_MAIN(SplashAboutTest)
#include "splash_about_test.moc"
