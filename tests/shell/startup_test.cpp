// The program's run through the real main window: the start-up sequence, the
// splash presentation, the advertisements' start, the secondary windows
// opened, watched and destroyed, and the shutdown. Timers are driven by the
// test, one tick at a time, as the event loop would deliver them.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QToolButton>
#include <memory>

#include "help/tform5.hpp"
#include "localisation/tform4.hpp"
#include "settings/settings_record.hpp"
#include "settings/tform6.hpp"
#include "app/deployment.hpp"
#include "shell/startup.hpp"
#include "shell/tform1.hpp"
#include "shell/tform2.hpp"
#include "shell/tform3.hpp"

using numelio::localisation::TForm4;
using numelio::help::TForm5;
using numelio::settings::TForm6;
using numelio::shell::TForm1;
using numelio::shell::TForm2;
using numelio::shell::TForm3;

namespace {

// A whole settings file: "." as the decimal symbol, 30 % for the history.
const QByteArray ConfigDotAnd30 = ".S,11\r\n50\r\n30\r\n200\r\n0SSNS\r\nNNN\r\n\r\n";

bool writeFile(const QString& name, const QByteArray& bytes) {
    QFile f(QDir::current().filePath(name));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Records what the main window asks of the advertisement rotation, and
// whether MEMORY.TXT existed at each call.
class RecordedRotation : public numelio::publ::Advertising {
public:
    explicit RecordedRotation(QStringList& rotationCalls) : rotationCalls_(rotationCalls) {}
    void activate(const QString& address, const QString& fullPath, const QString& code) override {
        rotationCalls_ << QStringLiteral("activate %1 %2 %3").arg(address, fullPath, code);
    }
    void stopTimers() override { rotationCalls_ << QStringLiteral("stopTimers") + memoryFile(); }
    void BufferExcluir() override { rotationCalls_ << QStringLiteral("BufferExcluir") + memoryFile(); }

private:
    static QString memoryFile() {
        return QFile::exists(QDir::current().filePath(QStringLiteral("MEMORY.TXT"))) ? QStringLiteral(" memory")
                                                                                    : QString();
    }
    QStringList& rotationCalls_;
};

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startupOrder();
    void presentation_data();
    void presentation();
    void splashClosedByTheLoader();
    void presentationDuringDownload();
    void defaultActivation();
    void codigoPubl_data();
    void codigoPubl();
    void oneWindowPerKind_data();
    void oneWindowPerKind();
    void aboutClose();
    void aboutCloseBox();
    void openAndCloseQuickly();
    void helpByTheF1Key();
    void escapeLeavesWithoutSaving_data();
    void escapeLeavesWithoutSaving();
    void settingsSaved_data();
    void settingsSaved();
    void languageSaved();
    void languageCancelled();
    void languageSavedDuringThePresentation();
    void shutdown();

private:
    template <typename T>
    T* child(const char* name) const {
        T* w = form->findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no object named %s", name);
        return w;
    }
    QTimer* timer(const char* name) const { return child<QTimer>(name); }
    // One tick of a running timer, as the event loop would deliver it.
    static bool tick(QTimer* t) {
        if (!t->isActive())
            return false;
        QTimerEvent event(t->timerId());
        QCoreApplication::sendEvent(t, &event);
        return true;
    }
    // Windows destroyed with deleteLater are gone after this.
    static void deleteDeferred() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    template <typename T>
    qsizetype countOf() const {
        deleteDeferred();
        return form->findChildren<T*>().size();
    }
    void openWindow();
    // Ticks the presentation timer until the presentation ends; the number
    // of ticks, or -1 when it did not end within 20.
    int endPresentation();

    std::unique_ptr<TForm1> form;
    QStringList rotationCalls;  // calls to the advertisement rotation
    const QString originalFolder = QDir::currentPath();
    std::unique_ptr<QTemporaryDir> folder;
};

void StartupTest::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
}

void StartupTest::init() {
    numelio::settings::Configuracao() = numelio::settings::TConfiguracao{};
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    QVERIFY(QDir::setCurrent(folder->path()));
    rotationCalls.clear();
}

void StartupTest::cleanup() {
    form.reset();
    deleteDeferred();
    QDir::setCurrent(originalFolder);
    folder.reset();
    numelio::settings::Configuracao() = numelio::settings::TConfiguracao{};
}

void StartupTest::openWindow() {
    form = std::make_unique<TForm1>();
    form->setAdvertising(std::make_unique<RecordedRotation>(rotationCalls));
    form->show();
}

int StartupTest::endPresentation() {
    QTimer* t = timer("Timer_Fim_Apresentacao");
    for (int i = 0; i < 20; ++i)
        if (!tick(t))
            return i;
    return -1;
}

// ---- start-up --------------------------------------------------------------

// Each step of the first showing, in order, with what the window shows right
// after it: the language, the history's share, the separator key, the splash
// windows, EmApresentacao, CodigoPubl, the advertisements' start timer and
// whether the window is minimized.
void StartupTest::startupOrder() {
    QVERIFY(writeFile(QStringLiteral("LC.INI"), "ES\r\nBR\r\n"));
    QVERIFY(writeFile(QStringLiteral("CONFIG.INI"), ConfigDotAnd30));
    form = std::make_unique<TForm1>();
    QStringList steps;
    form->setStartupObserver([&](const QString& step) {
        const int history = form->findChild<QWidget*>(QStringLiteral("Memo_CalculoAnterior"))->height();
        steps << QStringLiteral("%1 | %2 %3 %4 %5 %6 %7 %8 %9")
                      .arg(step, form->findChild<QMenu*>(QStringLiteral("MM_ajuda"))->title())
                      .arg(history == 57 ? QStringLiteral("30%") : QStringLiteral("-"))
                      .arg(form->findChild<QToolButton*>(QStringLiteral("SpButton_Separador"))->text())
                      .arg(form->findChildren<TForm2*>().size())
                      .arg(int(form->emApresentacao()))
                      .arg(form->codigoPubl().isEmpty() ? QStringLiteral("-") : form->codigoPubl())
                      .arg(int(form->findChild<QTimer*>(QStringLiteral("Timer_Ini_Publ"))->isActive()))
                      .arg(form->isMinimized() ? QStringLiteral("min") : QStringLiteral("normal"));
    });
    form->showMinimized();
    const QStringList expectedSteps{
        "ContCarregarMemoria | Help - , 0 0 - 0 min",
        "Dimensoes_Iniciais | Help - , 0 0 - 0 min",
        "PTraduz_LC_INI | Ayuda - , 0 0 - 0 min",
        "open flags | Ayuda - , 0 0 - 0 min",
        "Carregar_CONFIG_INI | Ayuda - , 0 0 - 0 min",
        "GroupBox_TelaResize | Ayuda 30% , 0 0 - 0 min",
        "SpButton_Separador | Ayuda 30% . 0 0 - 0 min",
        "calculator state | Ayuda 30% . 0 0 - 0 min",
        "window normal | Ayuda 30% . 0 0 - 0 normal",
        "TForm2 | Ayuda 30% . 1 0 - 0 normal",
        "EmApresentacao | Ayuda 30% . 1 1 - 0 normal",
        "EnderecoPubl | Ayuda 30% . 1 1 - 0 normal",
        "CodigoPubl | Ayuda 30% . 1 1 -br 0 normal",
        "Timer_Ini_Publ | Ayuda 30% . 1 1 -br 1 normal",
        "Memo_Valor | Ayuda 30% . 1 1 -br 1 normal",
    };
    QCOMPARE(steps, expectedSteps);
    QCOMPARE(form->enderecoPubl(), QString::fromLatin1(numelio::app::AdvertisingServer));
    QCOMPARE(form->caminhoPubl(), QStringLiteral("va01/va01"));
    QCOMPARE(form->focusWidget(), form->findChild<QWidget*>(QStringLiteral("Memo_Valor")));
    // The splash is shown, its bar at 0; the history waits for its end.
    auto* splash = form->findChild<TForm2*>();
    QVERIFY(splash->isVisible());
    QCOMPARE(splash->progress(), 0);
    QVERIFY(!timer("Timer_CarregarMemoria")->isActive());
    QVERIFY(timer("Timer_Fim_Apresentacao")->isActive());
    QCOMPARE(timer("Timer_Fim_Apresentacao")->interval(), 900);

    // Showing the window again runs nothing a second time.
    steps.clear();
    form->hide();
    form->show();
    QCOMPARE(steps, QStringList());
}

// ---- the splash presentation -----------------------------------------------

void StartupTest::presentation_data() {
    QTest::addColumn<QByteArray>("lcIni");
    QTest::addColumn<bool>("languageWindowFollows");
    QTest::newRow("no LC.INI: the language window follows") << QByteArray() << true;
    QTest::newRow("PT and BR: nothing follows") << QByteArray("PT\r\nBR\r\n") << false;
    QTest::newRow("ES and XX: the language window follows") << QByteArray("ES\r\nXX\r\n") << true;
}

void StartupTest::presentation() {
    QFETCH(QByteArray, lcIni);
    QFETCH(bool, languageWindowFollows);
    if (!lcIni.isEmpty())
        QVERIFY(writeFile(QStringLiteral("LC.INI"), lcIni));
    openWindow();
    QTimer* t = timer("Timer_Fim_Apresentacao");
    QPointer<TForm2> splash = form->findChild<TForm2*>();
    QVERIFY(splash);
    // Ten ticks bring the bar from 0 to 100 in steps of 10.
    for (int i = 1; i <= 10; ++i) {
        QVERIFY(tick(t));
        QCOMPARE(splash->progress(), 10 * i);
        QVERIFY(splash->isVisible());
        QVERIFY(!timer("Timer_CarregarMemoria")->isActive());
        QCOMPARE(countOf<TForm4>(), 0);
    }
    // The eleventh sees 100 and ends the presentation, once.
    QVERIFY(tick(t));
    QVERIFY(!t->isActive());
    deleteDeferred();
    QVERIFY(splash.isNull());
    QVERIFY(timer("Timer_CarregarMemoria")->isActive());
    QCOMPARE(countOf<TForm4>(), qsizetype(languageWindowFollows));
    if (languageWindowFollows) {
        auto* language = form->findChild<TForm4*>();
        QVERIFY(language->isVisible());
        QCOMPARE(language->windowTitle(), form->findChild<QAction*>(QStringLiteral("MI_Idioma"))->text());
        QVERIFY(timer("Timer_Fechar_Form4")->isActive());
    }
}

// The online loader closes the splash itself: the next tick ends the
// presentation. It moves the bar too, never past 100.
void StartupTest::splashClosedByTheLoader() {
    QVERIFY(writeFile(QStringLiteral("LC.INI"), "EN\r\nOU\r\n"));
    openWindow();
    QTimer* t = timer("Timer_Fim_Apresentacao");
    QVERIFY(tick(t));
    form->advanceSplash(33);
    QCOMPARE(form->findChild<TForm2*>()->progress(), 43);
    form->advanceSplash(70);
    QCOMPARE(form->findChild<TForm2*>()->progress(), 100);
    form->closeSplash();
    QCOMPARE(countOf<TForm2>(), 0);
    form->advanceSplash(10);  // no splash: nothing to move
    QVERIFY(tick(t));
    QVERIFY(!t->isActive());
    QVERIFY(timer("Timer_CarregarMemoria")->isActive());
}

// While an activation downloads, the presentation timer leaves the splash to
// the loader: its ticks neither move the bar nor end the presentation.
void StartupTest::presentationDuringDownload() {
    QVERIFY(writeFile(QStringLiteral("LC.INI"), "EN\r\nOU\r\n"));
    openWindow();
    QTimer* t = timer("Timer_Fim_Apresentacao");
    QVERIFY(tick(t));
    form->setAdvertisementsDownloading(true);
    form->advanceSplash(90);
    for (int i = 0; i < 3; ++i)
        QVERIFY(tick(t));
    QCOMPARE(form->findChild<TForm2*>()->progress(), 100);
    QVERIFY(t->isActive());
    QVERIFY(!timer("Timer_CarregarMemoria")->isActive());
    form->setAdvertisementsDownloading(false);
    QVERIFY(tick(t));
    QVERIFY(!t->isActive());
    QCOMPARE(countOf<TForm2>(), 0);
    QVERIFY(timer("Timer_CarregarMemoria")->isActive());
}

// Without a rotation set, the activation only hands the splash to the
// presentation timer: a presentation ends by the timer, also when the
// timer had already stopped.
void StartupTest::defaultActivation() {
    QVERIFY(writeFile(QStringLiteral("LC.INI"), "EN\r\nOU\r\n"));
    form = std::make_unique<TForm1>();
    form->show();
    QTimer* presentationTimer = timer("Timer_Fim_Apresentacao");
    presentationTimer->stop();
    QVERIFY(form->emApresentacao());
    QTimer* adStart = timer("Timer_Ini_Publ");
    QCOMPARE(adStart->interval(), 100);
    QVERIFY(tick(adStart));
    QVERIFY(!adStart->isActive());  // one shot
    QVERIFY(!form->emApresentacao());
    QVERIFY(presentationTimer->isActive());
    QCOMPARE(endPresentation(), 11);
    QCOMPARE(countOf<TForm2>(), 0);
    // Once the presentation flag is clear, an activation leaves the timer alone.
    QVERIFY(QMetaObject::invokeMethod(adStart, "timeout", Qt::DirectConnection));
    QVERIFY(!presentationTimer->isActive());
}

// ---- CodigoPubl --------------------------------------------------------------

void StartupTest::codigoPubl_data() {
    QTest::addColumn<QByteArray>("lcIni");  // empty: no file
    QTest::addColumn<QString>("code");
    QTest::newRow("no file") << QByteArray() << "-ou-en";
    QTest::newRow("empty file") << QByteArray("") << "-ou-en";
    QTest::newRow("one line") << QByteArray("PT\r\n") << "-ou-en";
    QTest::newRow("PT, BR") << QByteArray("PT\r\nBR\r\n") << "-br";
    QTest::newRow("ES, OU") << QByteArray("ES\r\nOU\r\n") << "-ou-es";
    QTest::newRow("EN, OU, LF only") << QByteArray("EN\nOU") << "-ou-en";
    QTest::newRow("lower case lines are whole lines") << QByteArray("pt\r\nbr\r\n") << "-br";
    QTest::newRow("lower case ou is a country") << QByteArray("es\r\nou\r\n") << "-ou";
    // A line that is not a plain code never reaches the server's address.
    QTest::newRow("name=value line kept out of the address") << QByteArray("L=PT\r\nOU\r\n") << "-ou-en";
    QTest::newRow("path characters kept out of the address") << QByteArray("PT\r\n../x\r\n") << "-ou-en";
    QTest::newRow("invalid country still named") << QByteArray("ES\r\nXX\r\n") << "-xx";
    QTest::newRow("third line ignored") << QByteArray("PT\r\nBR\r\nUS\r\n") << "-br";
}

void StartupTest::codigoPubl() {
    QFETCH(QByteArray, lcIni);
    QFETCH(QString, code);
    if (QTest::currentDataTag() != QLatin1String("no file"))
        QVERIFY(writeFile(QStringLiteral("LC.INI"), lcIni));
    openWindow();
    QCOMPARE(form->codigoPubl(), code);
    // The activation receives the server, the index path and the suffix.
    QVERIFY(tick(timer("Timer_Ini_Publ")));
    QCOMPARE(rotationCalls, QStringList{QStringLiteral("activate %1 va01/va01 %2")
                                       .arg(QString::fromLatin1(numelio::app::AdvertisingServer), code)});
}

// ---- the secondary windows -------------------------------------------------

void StartupTest::oneWindowPerKind_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("watch");  // empty: none
    QTest::newRow("about") << "MI_sobre" << "Timer_Fechar_Form3";
    QTest::newRow("language") << "MI_Idioma" << "Timer_Fechar_Form4";
    QTest::newRow("help") << "MI_Topicos" << "";
    QTest::newRow("settings") << "MI_Config" << "Timer_Fechar_Form6";
}

// Choosing an item twice opens one window, titled with the item's caption in
// the main window's language; the second choice only focuses it. The close
// box hides it, and the next choice opens a fresh one.
void StartupTest::oneWindowPerKind() {
    QFETCH(QString, item);
    QFETCH(QString, watch);
    QVERIFY(writeFile(QStringLiteral("LC.INI"), "PT\r\nBR\r\n"));
    openWindow();
    auto* action = form->findChild<QAction*>(item);
    QVERIFY(action);
    // The secondary windows the main window holds.
    auto windows = [&] {
        deleteDeferred();
        QList<QWidget*> r;
        for (QWidget* w : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (qobject_cast<TForm3*>(w) || qobject_cast<TForm4*>(w) || qobject_cast<TForm5*>(w) ||
                qobject_cast<TForm6*>(w))
                r << w;
        return r;
    };
    action->trigger();
    QCOMPARE(windows().size(), 1);
    QPointer<QWidget> first = windows().constFirst();
    QVERIFY(first->isVisible());
    QCOMPARE(first->windowTitle(), action->text());
    QVERIFY(first->windowTitle().contains(QRegularExpression(QStringLiteral("Sobre|Idioma|Ajuda|Configura"))));
    if (!watch.isEmpty()) {
        QVERIFY(form->findChild<QTimer*>(watch)->isActive());
        QCOMPARE(form->findChild<QTimer*>(watch)->interval(), 1000);
    }
    action->trigger();
    QCOMPARE(windows(), QList<QWidget*>{first.data()});

    first->close();
    QVERIFY(!first->isVisible());
    if (!watch.isEmpty()) {
        // The watch keeps running without effect.
        QVERIFY(tick(form->findChild<QTimer*>(watch)));
        QVERIFY(first);
    }
    action->trigger();
    QCOMPARE(windows().size(), 1);
    QVERIFY(first.isNull());
    QVERIFY(windows().constFirst()->isVisible());
}

void StartupTest::aboutClose() {
    openWindow();
    form->findChild<QAction*>(QStringLiteral("MI_sobre"))->trigger();
    QPointer<TForm3> about = form->findChild<TForm3*>();
    QCOMPARE(about->outcome(), 0);
    QTimer* watch = timer("Timer_Fechar_Form3");
    QVERIFY(tick(watch));
    QVERIFY(about->isVisible());
    QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("Button_Fechar")), Qt::LeftButton);
    QCOMPARE(about->outcome(), 1);
    QVERIFY(about->isVisible());  // until the watch sees it
    QVERIFY(tick(watch));
    QVERIFY(!watch->isActive());
    deleteDeferred();
    QVERIFY(about.isNull());
    // "About the Program" opens a fresh one.
    form->findChild<QAction*>(QStringLiteral("MI_sobre"))->trigger();
    QCOMPARE(countOf<TForm3>(), 1);
    QCOMPARE(form->findChild<TForm3*>()->outcome(), 0);
    QVERIFY(watch->isActive());
}

void StartupTest::aboutCloseBox() {
    openWindow();
    QAction* aboutItem = form->findChild<QAction*>(QStringLiteral("MI_sobre"));
    aboutItem->trigger();
    QPointer<TForm3> first = form->findChild<TForm3*>();
    QVERIFY(first->close());
    QVERIFY(!first->isVisible());
    QVERIFY(first);  // hidden, kept until the next opening
    aboutItem->trigger();
    QCOMPARE(countOf<TForm3>(), 1);
    QVERIFY(first.isNull());
    QVERIFY(form->findChild<TForm3*>()->isVisible());
}

// Close pressed and the close box used before the watch ticked, then the
// window reopened at once: the pending outcome is acted on, one window
// remains. The same for a saved settings window.
void StartupTest::openAndCloseQuickly() {
    openWindow();
    QAction* aboutItem = form->findChild<QAction*>(QStringLiteral("MI_sobre"));
    for (int round = 0; round < 3; ++round) {
        aboutItem->trigger();
        auto* about = form->findChild<TForm3*>();
        QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("Button_Fechar")), Qt::LeftButton);
        about->close();
        aboutItem->trigger();
        QCOMPARE(countOf<TForm3>(), 1);
        QCOMPARE(form->findChild<TForm3*>()->outcome(), 0);
        QVERIFY(form->findChild<TForm3*>()->isVisible());
    }

    // Settings saved with a new decimal symbol and closed by the close box
    // within the second: reopening applies the save first.
    QVERIFY(writeFile(QStringLiteral("CONFIG.INI"), ConfigDotAnd30));
    QAction* configItem = form->findChild<QAction*>(QStringLiteral("MI_Config"));
    configItem->trigger();
    auto* config = form->findChild<TForm6*>();
    QTest::mouseClick(config->findChild<QPushButton*>(QStringLiteral("Button6_Salvar")), Qt::LeftButton);
    QCOMPARE(config->outcome(), 1);
    config->close();
    configItem->trigger();
    QCOMPARE(countOf<TForm6>(), 1);
    QCOMPARE(child<QToolButton>("SpButton_Separador")->text(), QStringLiteral("."));
    QVERIFY(!form->findChild<TForm6*>()->outcome());

    // The main window destroyed with windows open leaves nothing behind.
    aboutItem->trigger();
    form.reset();
    deleteDeferred();
}

void StartupTest::helpByTheF1Key() {
    openWindow();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_F1);
    QCOMPARE(countOf<TForm5>(), 1);
    QTest::keyClick(form.get(), Qt::Key_F1, Qt::ControlModifier);
    QCOMPARE(countOf<TForm3>(), 1);
}

void StartupTest::escapeLeavesWithoutSaving_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("watch");    // empty: none
    QTest::addColumn<QString>("changed");  // a control changed before Esc (empty: none)
    QTest::newRow("about") << "MI_sobre" << "Timer_Fechar_Form3" << "";
    QTest::newRow("language") << "MI_Idioma" << "Timer_Fechar_Form4" << "ComboBox_Idioma";
    QTest::newRow("help") << "MI_Topicos" << "" << "";
    QTest::newRow("settings") << "MI_Config" << "Timer_Fechar_Form6" << "CheckBox6_SalvarCalcAnterior";
}

// Esc in a secondary window leaves it as "Exit, Not Save" (or "Close") does:
// the window goes at the watch's next tick, nothing is written and the main
// window keeps its language and settings.
void StartupTest::escapeLeavesWithoutSaving() {
    QFETCH(QString, item);
    QFETCH(QString, watch);
    QFETCH(QString, changed);
    QVERIFY(writeFile(QStringLiteral("CONFIG.INI"), ConfigDotAnd30));
    QVERIFY(writeFile(QStringLiteral("LC.INI"), "ES\r\nOU\r\n"));
    openWindow();
    QCOMPARE(endPresentation(), 11);
    form->findChild<QAction*>(item)->trigger();
    QWidget* window = nullptr;
    for (QWidget* w : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<TForm3*>(w) || qobject_cast<TForm4*>(w) || qobject_cast<TForm5*>(w) || qobject_cast<TForm6*>(w))
            window = w;
    QVERIFY(window);
    QPointer<QWidget> opened = window;
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    if (auto* box = window->findChild<QComboBox*>(changed))
        box->setCurrentIndex(box->currentIndex() == 0 ? 1 : 0);
    if (auto* check = window->findChild<QCheckBox*>(changed))
        check->toggle();
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused && focused->window() == window);
    QTest::keyClick(focused, Qt::Key_Escape);
    if (watch.isEmpty()) {
        QVERIFY(!window->isVisible());
    } else {
        QVERIFY(tick(timer(qPrintable(watch))));
        deleteDeferred();
        QVERIFY(opened.isNull());
    }
    auto bytes = [](const char* name) {
        QFile f(QDir::current().filePath(QLatin1String(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QCOMPARE(bytes("CONFIG.INI"), ConfigDotAnd30);
    QCOMPARE(bytes("LC.INI"), QByteArray("ES\r\nOU\r\n"));
    QCOMPARE(form->findChild<QMenu*>(QStringLiteral("MM_ajuda"))->title(), QStringLiteral("Ayuda"));
    QCOMPARE(child<QToolButton>("SpButton_Separador")->text(), QStringLiteral("."));
    QCOMPARE(countOf<TForm2>(), 0);
}

// ---- the watches' outcomes ----------------------------------------------------

void StartupTest::settingsSaved_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<int>("history");
    QTest::newRow("saved: reloaded and applied") << "Button6_Salvar" << 1 << "." << 57;
    QTest::newRow("left without saving: nothing changes") << "Button6_NSalvar" << 2 << "," << 114;
}

void StartupTest::settingsSaved() {
    QFETCH(QString, button);
    QFETCH(int, outcome);
    openWindow();
    // The file the settings window will show and save.
    QVERIFY(writeFile(QStringLiteral("CONFIG.INI"), ConfigDotAnd30));
    form->findChild<QAction*>(QStringLiteral("MI_Config"))->trigger();
    QPointer<TForm6> config = form->findChild<TForm6*>();
    QTimer* watch = timer("Timer_Fechar_Form6");
    QVERIFY(tick(watch));
    QVERIFY(config);
    QTest::mouseClick(config->findChild<QPushButton*>(button), Qt::LeftButton);
    QCOMPARE(config->outcome(), outcome);
    QCOMPARE(child<QToolButton>("SpButton_Separador")->text(), QStringLiteral(","));
    QVERIFY(tick(watch));
    QVERIFY(!watch->isActive());
    deleteDeferred();
    QVERIFY(config.isNull());
    QTEST(child<QToolButton>("SpButton_Separador")->text(), "separator");
    QTEST(child<QWidget>("Memo_CalculoAnterior")->height(), "history");
}

void StartupTest::languageSaved() {
    QVERIFY(writeFile(QStringLiteral("LC.INI"), "EN\r\nOU\r\n"));
    openWindow();
    QCOMPARE(endPresentation(), 11);
    QCOMPARE(countOf<TForm2>(), 0);
    QVERIFY(tick(timer("Timer_Ini_Publ")));
    rotationCalls.clear();

    // The window preselects the stored choice, which it then saves again: the
    // main window has not read it yet.
    QVERIFY(writeFile(QStringLiteral("LC.INI"), "PT\r\nBR\r\n"));
    form->findChild<QAction*>(QStringLiteral("MI_Idioma"))->trigger();
    QPointer<TForm4> second = form->findChild<TForm4*>();
    QTest::mouseClick(second->findChild<QPushButton*>(QStringLiteral("Button_Salvar")), Qt::LeftButton);
    QVERIFY(second->saveRequested());
    QCOMPARE(form->findChild<QMenu*>(QStringLiteral("MM_ajuda"))->title(), QStringLiteral("Help"));

    QVERIFY(tick(timer("Timer_Fechar_Form4")));
    QVERIFY(!timer("Timer_Fechar_Form4")->isActive());
    deleteDeferred();
    QVERIFY(second.isNull());
    // The main window speaks Portuguese, a new splash starts from 0 and the
    // advertisements restart for the new locale.
    QCOMPARE(form->findChild<QMenu*>(QStringLiteral("MM_ajuda"))->title(), QStringLiteral("Ajuda"));
    QCOMPARE(form->findChild<QAction*>(QStringLiteral("MenuItem_VColar"))->text(), QStringLiteral("Colar"));
    QCOMPARE(form->codigoPubl(), QStringLiteral("-br"));
    QCOMPARE(countOf<TForm2>(), 1);
    auto* splash = form->findChild<TForm2*>();
    QVERIFY(splash->isVisible());
    QCOMPARE(splash->progress(), 0);
    QCOMPARE(splash->findChild<QLabel*>(QStringLiteral("Label_Versao"))->text().left(7), QStringLiteral("Vers\u00e3o "));
    QVERIFY(form->emApresentacao());
    QVERIFY(tick(timer("Timer_Ini_Publ")));
    QCOMPARE(rotationCalls, QStringList{QStringLiteral("activate %1 va01/va01 -br")
                                       .arg(QString::fromLatin1(numelio::app::AdvertisingServer))});
    // The recorded rotation does not end the presentation; the timer, once
    // handed the splash, runs it up from 0.
    QVERIFY(!timer("Timer_Fim_Apresentacao")->isActive());
    form->enablePresentationTimer();
    QCOMPARE(endPresentation(), 11);
    QCOMPARE(countOf<TForm2>(), 0);
    QCOMPARE(countOf<TForm4>(), 0);  // the language is valid: no window follows
}

void StartupTest::languageCancelled() {
    QVERIFY(writeFile(QStringLiteral("LC.INI"), "ES\r\nOU\r\n"));
    openWindow();
    QCOMPARE(endPresentation(), 11);
    QVERIFY(tick(timer("Timer_Ini_Publ")));
    form->findChild<QAction*>(QStringLiteral("MI_Idioma"))->trigger();
    auto* language = form->findChild<TForm4*>();
    QVERIFY(writeFile(QStringLiteral("LC.INI"), "PT\r\nBR\r\n"));  // written by someone else meanwhile
    QTest::mouseClick(language->findChild<QPushButton*>(QStringLiteral("Button_N_Salvar")), Qt::LeftButton);
    QVERIFY(tick(timer("Timer_Fechar_Form4")));
    QCOMPARE(countOf<TForm4>(), 0);
    QVERIFY(!timer("Timer_Fechar_Form4")->isActive());
    QCOMPARE(form->findChild<QMenu*>(QStringLiteral("MM_ajuda"))->title(), QStringLiteral("Ayuda"));
    QCOMPARE(countOf<TForm2>(), 0);
    QCOMPARE(form->codigoPubl(), QStringLiteral("-ou-es"));
    QVERIFY(!timer("Timer_Ini_Publ")->isActive());
}

// A language saved while the first splash still shows replaces it: one splash,
// run up from 0 by the presentation still running.
void StartupTest::languageSavedDuringThePresentation() {
    openWindow();
    QTimer* t = timer("Timer_Fim_Apresentacao");
    for (int i = 0; i < 4; ++i)
        QVERIFY(tick(t));
    QVERIFY(writeFile(QStringLiteral("LC.INI"), "ES\r\nAR\r\n"));
    form->applySavedLanguage();
    QCOMPARE(countOf<TForm2>(), 1);
    QCOMPARE(form->findChild<TForm2*>()->progress(), 0);
    QCOMPARE(form->codigoPubl(), QStringLiteral("-ar"));
    QCOMPARE(form->findChild<QMenu*>(QStringLiteral("MM_ajuda"))->title(), QStringLiteral("Ayuda"));
    QCOMPARE(endPresentation(), 11);
    QCOMPARE(countOf<TForm2>(), 0);
    QVERIFY(timer("Timer_CarregarMemoria")->isActive());
    QCOMPARE(countOf<TForm4>(), 0);
}

// ---- shutdown ------------------------------------------------------------------

// Closing the main window stops the rotation, empties its buffer files, then
// saves the history.
void StartupTest::shutdown() {
    QVERIFY(writeFile(QStringLiteral("LC.INI"), "EN\r\nOU\r\n"));
    openWindow();
    numelio::settings::Configuracao().SalvarCalcAnterior = 0;  // save at close
    for (const char* key : {"SpButton_02", "SpButton_OpSomar", "SpButton_03", "SpButton_Igual"})
        QTest::mouseClick(child<QToolButton>(key), Qt::LeftButton);
    form->findChild<QAction*>(QStringLiteral("MI_sobre"))->trigger();
    form->findChild<QAction*>(QStringLiteral("MM_fechar"))->trigger();
    QVERIFY(!form->isVisible());
    QCOMPARE(rotationCalls, (QStringList{QStringLiteral("stopTimers"), QStringLiteral("BufferExcluir")}));
    QVERIFY(QFile::exists(QStringLiteral("MEMORY.TXT")));
    // Nothing deferred runs after the close.
    for (const char* name : {"Timer_Fim_Apresentacao", "Timer_Ini_Publ", "Timer_CarregarMemoria",
                             "Timer_Fechar_Form3"})
        QVERIFY2(!timer(name)->isActive(), name);
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
