// The main window's start-up, presentation and shutdown protocol.
//
// At the window's first showing, the start-up sequence runs in a fixed order
// (each step reported by name to an observer), ending with the splash
// presentation under way and the advertisements due to start. The
// presentation timer (Timer_Fim_Apresentacao, 900 ms) moves the splash bar by
// 10 each tick and ends the presentation at 100; the history's load timer
// (Timer_CarregarMemoria, 100 ms) then loads MEMORY.TXT on its sixth tick;
// Timer_Ini_Publ (100 ms, once) starts the advertisement rotation. At close,
// every timer stops and the history is saved; when the window stays open
// (the user kept it, or the save asked for it), what was running goes on.
//
// The protocol speaks to the window only through LifecycleHost, so that a
// test can drive it with a fake window.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "platform/text_files.hpp"

class QTimer;

namespace numelio::shell {

class LifecycleHost {
public:
    virtual ~LifecycleHost() = default;

    // Start-up steps, in the order the sequence runs them.
    virtual void Dimensoes_Iniciais() = 0;
    virtual void PTraduz_LC_INI() = 0;
    virtual void clearOpenFlags() = 0;  // no secondary window counts as open
    virtual platform::FileStatus Carregar_CONFIG_INI() = 0;
    virtual void GroupBox_TelaResize() = 0;
    virtual void showDecimalSymbol() = 0;
    virtual void resetCalculator() = 0;
    virtual void restoreFromMinimized() = 0;
    virtual void showNewSplash() = 0;
    // CodigoPubl from LC.INI as PTraduz_LC_INI read it last.
    virtual QString codigoPublFromLcIni() const = 0;
    virtual void focusEntry() = 0;
    // Once the window is up: a settings file that could not be read, and the
    // histories a session's end rescued.
    virtual void reportSettingsError(const platform::FileStatus& status) = 0;
    virtual void tellRescuedHistories() = 0;

    // The presentation.
    virtual bool hasSplash() const = 0;
    virtual int splashProgress() const = 0;
    virtual void setSplashProgress(int value) = 0;
    virtual void closeSplash() = 0;
    virtual bool idiomaPendente() const = 0;
    virtual void openLanguageWindow() = 0;
    virtual void activateAdvertising(const QString& enderecoPubl, const QString& caminhoPubl,
                                     const QString& codigoPubl) = 0;
    // MemoriaDeCalcCarregar once the running step (if any) has finished.
    virtual void loadHistoryWhenIdle() = 0;

    // Shutdown.
    virtual bool historyLoadPending() const = 0;  // MEMORY.TXT not loaded yet
    virtual void abandonStep() = 0;               // a running step, with the keys queued behind it
    virtual void stopAdvertising() = 0;           // its timers, and its buffer files emptied
    virtual bool saveHistoryAtClose() = 0;        // true when the window may close
    virtual void runQueuedKeys() = 0;
    virtual void dropQueuedKeys() = 0;
    virtual void closeWindow() = 0;
};

class WindowLifecycle : public QObject {
    Q_OBJECT
public:
    // The timers are children of this object, found by their object names;
    // the presentation timer runs from now, its ticks doing nothing before
    // start().
    WindowLifecycle(LifecycleHost& host, QObject* parent);

    // Receives the name of each start-up step as it completes, in order.
    void setStartupObserver(std::function<void(const QString&)> observer) { observer_ = std::move(observer); }
    // More timers that stop at close and run again when the window stays open
    // (the secondary windows' watches).
    void stopAtClose(QTimer* timer) { alsoStopped_ << timer; }

    // FormShow: the start-up sequence, at the window's first showing.
    void start();
    // After a saved language change: CodigoPubl again, a new splash
    // presentation and the advertisements restarted for the new locale.
    void restartPresentation();
    // The window is asked to close: true when it may.
    bool closeRequested();
    // The history's load off the window's thread: a close asked for meanwhile
    // comes once it has finished.
    void historyLoadStarted() { loading_ = true; }
    void historyLoadFinished();

    // AdvertisingHost's state.
    bool emApresentacao() const { return EmApresentacao; }
    void setEmApresentacao(bool value) { EmApresentacao = value; }
    void enablePresentationTimer();
    // An activation is downloading: the presentation timer leaves the splash
    // to it (the loader advances the bar and decides how the splash ends).
    void setAdvertisementsDownloading(bool downloading) { advertisementsDownloading_ = downloading; }

    const QString& enderecoPubl() const { return EnderecoPubl; }
    const QString& caminhoPubl() const { return CaminhoPubl; }
    const QString& codigoPubl() const { return CodigoPubl; }

private:
    void step(const char* name);
    void Timer_Fim_ApresentacaoTimer();
    void Timer_Ini_PublTimer();
    void Timer_CarregarMemoriaTimer();

    LifecycleHost& host_;
    QTimer* Timer_Fim_Apresentacao = nullptr;
    QTimer* Timer_Ini_Publ = nullptr;
    QTimer* Timer_CarregarMemoria = nullptr;
    int ContCarregarMemoria = 0;  // ticks of Timer_CarregarMemoria
    QList<QTimer*> alsoStopped_;
    bool started_ = false;
    bool closing_ = false;      // a close is asking the user about the history
    bool loading_ = false;      // MEMORY.TXT is being loaded off the window's thread
    bool closeWanted_ = false;  // a close came during the load
    bool EmApresentacao = false;
    bool advertisementsDownloading_ = false;
    QString EnderecoPubl;
    QString CaminhoPubl;
    QString CodigoPubl;
    std::function<void(const QString&)> observer_;
};

}  // namespace numelio::shell
