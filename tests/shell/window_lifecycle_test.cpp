// The start-up, presentation and shutdown protocol driven with a fake window:
// what it asks of the window, in which order, and which timers run after a
// close the window refused. Timers are driven one tick at a time, as the
// event loop would deliver them.
#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include "shell/window_lifecycle.hpp"

using numelio::platform::FileStatus;
using numelio::shell::LifecycleHost;
using numelio::shell::WindowLifecycle;

namespace {

// Records every call, and answers from its fields.
class FakeWindow : public LifecycleHost {
public:
    QStringList calls;
    int splash = -1;  // the splash's progress; -1: no splash
    bool languagePending = false;
    bool loadPending = true;
    bool mayClose = true;
    std::function<void()> duringSave;

    void Dimensoes_Iniciais() override { calls << "Dimensoes_Iniciais"; }
    void PTraduz_LC_INI() override { calls << "PTraduz_LC_INI"; }
    void clearOpenFlags() override { calls << "clearOpenFlags"; }
    FileStatus Carregar_CONFIG_INI() override {
        calls << "Carregar_CONFIG_INI";
        return FileStatus::success();
    }
    void GroupBox_TelaResize() override { calls << "GroupBox_TelaResize"; }
    void showDecimalSymbol() override { calls << "showDecimalSymbol"; }
    void resetCalculator() override { calls << "resetCalculator"; }
    void restoreFromMinimized() override { calls << "restoreFromMinimized"; }
    void showNewSplash() override {
        calls << "showNewSplash";
        splash = 0;
    }
    QString codigoPublFromLcIni() const override { return QStringLiteral("-pt-br"); }
    void focusEntry() override { calls << "focusEntry"; }
    void reportSettingsError(const FileStatus&) override { calls << "reportSettingsError"; }
    void tellRescuedHistories() override { calls << "tellRescuedHistories"; }
    bool hasSplash() const override { return splash >= 0; }
    int splashProgress() const override { return splash; }
    void setSplashProgress(int value) override { splash = value; }
    void closeSplash() override {
        calls << "closeSplash";
        splash = -1;
    }
    bool idiomaPendente() const override { return languagePending; }
    void openLanguageWindow() override { calls << "openLanguageWindow"; }
    void activateAdvertising(const QString& address, const QString& path, const QString& code) override {
        calls << QStringLiteral("activateAdvertising %1%2%3").arg(address, path, code);
    }
    void loadHistoryWhenIdle() override { calls << "loadHistoryWhenIdle"; }
    bool historyLoadPending() const override { return loadPending; }
    void abandonStep() override { calls << "abandonStep"; }
    void stopAdvertising() override { calls << "stopAdvertising"; }
    bool saveHistoryAtClose() override {
        calls << "saveHistoryAtClose";
        if (duringSave)
            duringSave();
        return mayClose;
    }
    void runQueuedKeys() override { calls << "runQueuedKeys"; }
    void dropQueuedKeys() override { calls << "dropQueuedKeys"; }
    void closeWindow() override { calls << "closeWindow"; }
};

bool tick(QTimer* t) {
    if (!t->isActive())
        return false;
    QTimerEvent event(t->timerId());
    QCoreApplication::sendEvent(t, &event);
    return true;
}

}  // namespace

class WindowLifecycleTest : public QObject {
    Q_OBJECT

    QTimer* timer(QObject& lifecycle, const char* name) { return lifecycle.findChild<QTimer*>(QLatin1String(name)); }

private slots:
    // The presentation timer does nothing before the start; after it, each
    // tick moves the splash by 10, and the tick that finds it at 100 ends the
    // presentation: the splash closes, the language window opens when the
    // language is pending, and the history loads on the load timer's sixth
    // tick, once.
    void presentationThenHistoryLoad() {
        FakeWindow window;
        window.languagePending = true;
        QObject owner;
        WindowLifecycle lifecycle(window, &owner);
        QTimer* presentation = timer(lifecycle, "Timer_Fim_Apresentacao");
        QTimer* load = timer(lifecycle, "Timer_CarregarMemoria");
        QCOMPARE(presentation->interval(), 900);
        QCOMPARE(load->interval(), 100);
        QVERIFY(tick(presentation));
        QVERIFY(window.calls.isEmpty());

        lifecycle.start();
        window.calls.clear();
        for (int i = 1; i <= 10; ++i) {
            QVERIFY(tick(presentation));
            QCOMPARE(window.splash, 10 * i);
        }
        QVERIFY(window.calls.isEmpty());
        QVERIFY(!load->isActive());
        QVERIFY(tick(presentation));
        QCOMPARE(window.calls, (QStringList{"closeSplash", "openLanguageWindow"}));
        QVERIFY(!presentation->isActive());
        window.calls.clear();
        int ticks = 0;
        while (tick(load))
            ++ticks;
        QCOMPARE(ticks, 6);
        QCOMPARE(window.calls, QStringList{"loadHistoryWhenIdle"});
    }

    // The advertisements start from Timer_Ini_Publ with the address the
    // start-up set, once; a saved language change starts them again with a
    // new splash.
    void advertisementsStartAndRestart() {
        FakeWindow window;
        QObject owner;
        WindowLifecycle lifecycle(window, &owner);
        lifecycle.start();
        QTimer* start = timer(lifecycle, "Timer_Ini_Publ");
        QCOMPARE(start->interval(), 100);
        window.calls.clear();
        QVERIFY(tick(start));
        QVERIFY(!start->isActive());
        QCOMPARE(window.calls.size(), 1);
        QVERIFY(window.calls.first().startsWith("activateAdvertising "));
        QVERIFY(window.calls.first().endsWith("va01/va01-pt-br"));
        lifecycle.setEmApresentacao(false);
        window.calls.clear();
        lifecycle.restartPresentation();
        QCOMPARE(window.calls, QStringList{"showNewSplash"});
        QVERIFY(lifecycle.emApresentacao());
        QVERIFY(start->isActive());
    }

    // A close stops every timer (the watches too) before the history is
    // saved; a refused close runs the waiting keys and restarts what was
    // running, except a history load that is no longer pending, and starts
    // the advertisements over.
    void refusedCloseResumes_data() {
        QTest::addColumn<bool>("loadPending");
        QTest::newRow("history not loaded yet") << true;
        QTest::newRow("history loaded by the save") << false;
    }
    void refusedCloseResumes() {
        QFETCH(bool, loadPending);
        FakeWindow window;
        QObject owner;
        WindowLifecycle lifecycle(window, &owner);
        QTimer watch;
        watch.setInterval(1000);
        lifecycle.stopAtClose(&watch);
        lifecycle.start();
        QTimer* presentation = timer(lifecycle, "Timer_Fim_Apresentacao");
        QTimer* load = timer(lifecycle, "Timer_CarregarMemoria");
        QTimer* start = timer(lifecycle, "Timer_Ini_Publ");
        window.splash = 100;
        QVERIFY(tick(presentation));  // the presentation ends; the load timer runs
        QVERIFY(tick(start));
        watch.start();
        window.calls.clear();
        window.mayClose = false;
        window.loadPending = loadPending;
        window.duringSave = [&] {
            QVERIFY(!presentation->isActive() && !load->isActive() && !start->isActive() && !watch.isActive());
        };
        QVERIFY(!lifecycle.closeRequested());
        QCOMPARE(window.calls,
                 (QStringList{"abandonStep", "stopAdvertising", "saveHistoryAtClose", "runQueuedKeys"}));
        QVERIFY(watch.isActive());
        QCOMPARE(load->isActive(), loadPending);
        QVERIFY(start->isActive());
        QVERIFY(!presentation->isActive());
    }

    // An accepted close forgets the waiting keys; a close asked for while the
    // history loads waits for the load, then closes the window.
    void closeAcceptedOrDeferred() {
        FakeWindow window;
        QObject owner;
        WindowLifecycle lifecycle(window, &owner);
        lifecycle.historyLoadStarted();
        QVERIFY(!lifecycle.closeRequested());
        QVERIFY(window.calls.isEmpty());
        lifecycle.historyLoadFinished();
        QVERIFY(window.calls.isEmpty());  // deferred to the event loop
        QTRY_COMPARE(window.calls, QStringList{"closeWindow"});
        window.calls.clear();
        QVERIFY(lifecycle.closeRequested());
        QCOMPARE(window.calls,
                 (QStringList{"abandonStep", "stopAdvertising", "saveHistoryAtClose", "dropQueuedKeys"}));
        // A close asked for while the save asks the user is refused.
        window.calls.clear();
        bool nested = true;
        window.duringSave = [&] { nested = lifecycle.closeRequested(); };
        QVERIFY(lifecycle.closeRequested());
        QVERIFY(!nested);
        QCOMPARE(window.calls.count("saveHistoryAtClose"), 1);
    }
};

QTEST_GUILESS_MAIN(WindowLifecycleTest)
#include "window_lifecycle_test.moc"
