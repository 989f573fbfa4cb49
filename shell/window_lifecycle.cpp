#include "shell/window_lifecycle.hpp"

#include <QTimer>
#include <algorithm>

#include "app/deployment.hpp"

namespace numelio::shell {

WindowLifecycle::WindowLifecycle(LifecycleHost& host, QObject* parent) : QObject(parent), host_(host) {
    auto timer = [this](const char* name, int interval) {
        auto* t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(interval);
        return t;
    };
    Timer_Fim_Apresentacao = timer("Timer_Fim_Apresentacao", 900);
    connect(Timer_Fim_Apresentacao, &QTimer::timeout, this, &WindowLifecycle::Timer_Fim_ApresentacaoTimer);
    Timer_Fim_Apresentacao->start();
    Timer_Ini_Publ = timer("Timer_Ini_Publ", 100);
    Timer_Ini_Publ->setSingleShot(true);
    connect(Timer_Ini_Publ, &QTimer::timeout, this, &WindowLifecycle::Timer_Ini_PublTimer);
    Timer_CarregarMemoria = timer("Timer_CarregarMemoria", 100);
    connect(Timer_CarregarMemoria, &QTimer::timeout, this, &WindowLifecycle::Timer_CarregarMemoriaTimer);
}

void WindowLifecycle::step(const char* name) {
    if (observer_)
        observer_(QLatin1String(name));
}

// The batch mode has already decided in main, before any window existed:
// this runs only when it did not run, so the sequence goes on from the
// calculator state straight to the visible window.
void WindowLifecycle::start() {
    started_ = true;
    ContCarregarMemoria = 0;
    step("ContCarregarMemoria");
    host_.Dimensoes_Iniciais();
    step("Dimensoes_Iniciais");
    host_.PTraduz_LC_INI();
    step("PTraduz_LC_INI");
    host_.clearOpenFlags();
    step("open flags");
    const platform::FileStatus settings = host_.Carregar_CONFIG_INI();
    step("Carregar_CONFIG_INI");
    host_.GroupBox_TelaResize();
    step("GroupBox_TelaResize");
    host_.showDecimalSymbol();
    step("SpButton_Separador");
    host_.resetCalculator();
    step("calculator state");
    host_.restoreFromMinimized();
    step("window normal");
    host_.showNewSplash();
    step("TForm2");
    EmApresentacao = true;
    step("EmApresentacao");
    EnderecoPubl = QString::fromLatin1(app::AdvertisingServer);
    CaminhoPubl = QStringLiteral("va01/va01");
    step("EnderecoPubl");
    CodigoPubl = host_.codigoPublFromLcIni();
    step("CodigoPubl");
    Timer_Ini_Publ->start();
    step("Timer_Ini_Publ");
    host_.focusEntry();
    step("Memo_Valor");
    // A settings file that exists but cannot be read is reported once the
    // window is up; the record keeps its defaults.
    if (!settings.ok())
        QTimer::singleShot(0, this, [this, settings] { host_.reportSettingsError(settings); });
    QTimer::singleShot(0, this, [this] { host_.tellRescuedHistories(); });
}

void WindowLifecycle::restartPresentation() {
    CodigoPubl = host_.codigoPublFromLcIni();
    host_.showNewSplash();
    EmApresentacao = true;
    Timer_Ini_Publ->start();
}

void WindowLifecycle::Timer_Fim_ApresentacaoTimer() {
    if (!started_ || advertisementsDownloading_)
        return;
    // The splash at 100, or already closed by the advertisement loader: the
    // presentation ends.
    if (!host_.hasSplash() || host_.splashProgress() >= 100) {
        host_.closeSplash();
        Timer_Fim_Apresentacao->stop();
        Timer_CarregarMemoria->start();
        if (host_.idiomaPendente())
            host_.openLanguageWindow();
    }
    if (host_.hasSplash() && host_.splashProgress() < 100)
        host_.setSplashProgress(std::min(100, host_.splashProgress() + 10));
}

void WindowLifecycle::Timer_Ini_PublTimer() {
    Timer_Ini_Publ->stop();
    host_.activateAdvertising(EnderecoPubl, CaminhoPubl, CodigoPubl);
}

void WindowLifecycle::enablePresentationTimer() {
    Timer_Fim_Apresentacao->start();
}

void WindowLifecycle::Timer_CarregarMemoriaTimer() {
    if (ContCarregarMemoria == 5) {
        // Stopped before loading: the limit question runs a nested event loop,
        // in which a running timer would tick into a second load.
        Timer_CarregarMemoria->stop();
        // The loaded history joins the one a running step leaves.
        host_.loadHistoryWhenIdle();
    }
    if (ContCarregarMemoria > 5)
        Timer_CarregarMemoria->stop();
    else
        ++ContCarregarMemoria;
}

void WindowLifecycle::historyLoadFinished() {
    loading_ = false;
    if (closeWanted_) {
        closeWanted_ = false;
        QTimer::singleShot(0, this, [this] { host_.closeWindow(); });
    }
}

bool WindowLifecycle::closeRequested() {
    // A close asked for while the user is deciding about the history waits
    // for that decision.
    if (closing_)
        return false;
    // A close asked for while the history loads comes once it has loaded.
    if (loading_) {
        closeWanted_ = true;
        return false;
    }
    // A running step is cancelled and forgotten with the keys queued behind
    // it: the history is saved as it stood before the step.
    host_.abandonStep();
    // Nothing deferred runs after the window has closed: no history load, no
    // splash, no secondary window reopened.
    QList<QTimer*> running;
    for (QTimer* t : QList<QTimer*>{Timer_Fim_Apresentacao, Timer_Ini_Publ, Timer_CarregarMemoria} + alsoStopped_) {
        if (t->isActive())
            running << t;
        t->stop();
    }
    host_.stopAdvertising();
    closing_ = true;
    const bool mayClose = host_.saveHistoryAtClose();
    closing_ = false;
    if (!mayClose) {
        // What the user did while the history was being saved goes on.
        host_.runQueuedKeys();
        // The window stays open and goes on as before: its timers run again
        // (a load that the save ran, closing before the load, is not run
        // again) and the advertisements start over, their buffer files being
        // empty now.
        for (QTimer* t : running)
            if (t != Timer_CarregarMemoria || host_.historyLoadPending())
                t->start();
        Timer_Ini_Publ->start();
        return false;
    }
    host_.dropQueuedKeys();
    return true;
}

}  // namespace numelio::shell
