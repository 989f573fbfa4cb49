// The main window: display, keypad, menus, the history box and the progress
// panel. It owns the calculator and shows what the calculator tells it through
// CalculatorView; the window itself holds no calculator rule.
//
// Controls are laid out by coordinates on a client area designed at 780 x 500;
// at any other size the screens, the keypad and the advertisement column go
// where shell/main_layout.hpp puts them, and three rules computed at run time
// complete the layout (Dimensoes_Iniciais, GroupBox_TelaResize, FormResize).
// The window fits the screen it opens on, and its place and size are kept in
// WINDOW.INI (shell/window_placement_file.hpp) from one run to the next.
//
// The window wires its controls to the pieces that hold the rest: the keypad
// (shell/keypad.hpp), the menus (shell/main_menus.hpp), the progress panel
// (shell/progress_panel.hpp), the exports (shell/history_export.hpp), and the
// start-up, presentation and shutdown protocol (shell/window_lifecycle.hpp),
// for which the window is the host. Secondary windows are opened from the
// menu and watched through their WindowSlot until they report an outcome.
#pragma once

#include <QFont>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "calculator/calculator_step.hpp"
#include "calculator/calculator_view.hpp"
#include "calculator/step_runner.hpp"
#include "calculator/close_save.hpp"
#include "calculator/exports.hpp"
#include "localisation/lc_ini.hpp"
#include "localisation/main_texts.hpp"
#include "platform/text_files.hpp"
#include "publ/advertising.hpp"
#include "widgets/anchors.hpp"
#include "widgets/big_text_edit.hpp"
#include "shell/calculator_key.hpp"
#include "shell/history_export.hpp"
#include "shell/main_display.hpp"
#include "shell/main_menus.hpp"
#include "shell/window_placement_file.hpp"
#include "shell/window_lifecycle.hpp"
#include "shell/window_slot.hpp"

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QShortcut;

namespace numelio::widgets {
class TSupImagemIpHtml;
}

namespace numelio::calculator {
class Calculator;
}
namespace numelio::help {
class TForm5;
}
namespace numelio::localisation {
class TForm4;
}
namespace numelio::settings {
class TForm6;
}

namespace numelio::widgets {
class BigTextEdit;
class EntryField;
}

namespace numelio::shell {

using widgets::Anchors;
using widgets::BigTextEdit;
using widgets::EntryField;

class HistoryStorage;
class Keypad;
class ProgressPanel;
class TForm2;
class TForm3;

class TForm1 : public QMainWindow,
               public calculator::CalculatorView,
               public publ::AdvertisingHost,
               private LifecycleHost {
    Q_OBJECT
    // A calculator step is running off the window's thread: true from the key
    // that started it until its results are shown (or it was cancelled) and
    // the keys queued behind it have run.
    Q_PROPERTY(bool calculating READ isCalculating NOTIFY calculatingChanged)
public:
    // Size of the client area the layout is designed for. The client area
    // may be smaller, down to mainMinimumClient(), where the screen is.
    static constexpr int DesignWidth = 780;
    static constexpr int DesignHeight = 500;

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // For "EN", "ES" or "PT": sets every caption of the main table and hands the
    // message texts to the calculator (the history counter follows at once).
    // For any other code the table is left alone. Either way the pop-up menus'
    // captions are then copied from the main menu.
    void PTraduzir(const QString& code);
    // Reads LC.INI (kept for CodigoPubl), sets IdiomaPendente and translates
    // the window: the file's language when language and country are both
    // valid, English otherwise. A file that exists but cannot be read is
    // reported, then counts as missing.
    void PTraduz_LC_INI() override;
    // The current-language texts as PTraduzir set them last, message texts
    // (TxtFormato ... TxtData) included.
    const localisation::MainTexts& texts() const;

    // The advertisement rotation. Until one is set, the window uses a rotation
    // that reaches no server and only ends the splash presentations.
    void setAdvertising(std::unique_ptr<publ::Advertising> advertising);

    // Receives the name of each start-up step as it completes, in order.
    void setStartupObserver(std::function<void(const QString&)> observer) {
        lifecycle_->setStartupObserver(std::move(observer));
    }

    // What the watches do after a secondary window reported a save: the
    // settings reloaded and applied; the language applied, with a new splash
    // presentation and the advertisements restarted for the new locale.
    void applySavedSettings();
    void applySavedLanguage();

    // Shell state read by the advertisement rotation's start.
    const QString& enderecoPubl() const { return lifecycle_->enderecoPubl(); }
    const QString& caminhoPubl() const { return lifecycle_->caminhoPubl(); }
    const QString& codigoPubl() const { return lifecycle_->codigoPubl(); }

    // AdvertisingHost
    bool emApresentacao() const override { return lifecycle_->emApresentacao(); }
    void setEmApresentacao(bool value) override { lifecycle_->setEmApresentacao(value); }
    bool idiomaPendente() const override { return IdiomaPendente; }
    void openLanguageWindow() override;
    void advanceSplash(int step) override;
    void closeSplash() override;
    void enablePresentationTimer() override { lifecycle_->enablePresentationTimer(); }
    void setAdvertisementsDownloading(bool downloading) override {
        lifecycle_->setAdvertisementsDownloading(downloading);
    }

    // The panel the advertisement rotation shows its pages in.
    widgets::TSupImagemIpHtml* advertisingPanel() const { return display_.IpHtmlPanel_Publicidade; }

    // The fixed initial geometry of the panel caption, the screens and the keypad.
    void Dimensoes_Iniciais() override;
    // Shares the screens group box between history and entry by TelaCalcAnt.
    void GroupBox_TelaResize() override;
    // Places the advertisement panel under its caption label.
    void FormResize() { display_.FormResize(); }
    // Shows the configured decimal symbol on the separator key.
    void showDecimalSymbol() override;

    bool isCalculating() const;
    // Esc and the progress panel's Cancel button: stops the running step (the
    // calculator, entry, history and memory register stay as they were
    // before its key) and forgets the keys queued behind it. Nothing when no
    // step runs.
    void cancelStep();
    // Keys whose numbers total at most this many characters run in place
    // (they take well under a millisecond); bigger ones run as steps on the
    // worker thread. Tests set 0 to run every such key as a step.
    void setInPlaceLimit(qsizetype characters) { inPlaceLimit_ = characters; }
    // Pastes (and drops) into the entry of at least this many characters are
    // converted as a step on the worker thread; smaller ones in place. Tests
    // lower it to run small pastes as steps.
    void setLongPasteLimit(qsizetype characters);

    // CalculatorView
    platform::CompactText entryText() const override;
    void setEntryText(const platform::CompactText& text) override;
    void replaceEntrySelection(const QString& text) override;
    void entryBackspace() override;
    void setErrorText(const QString& text) override;
    void setDigitCounters(qsizetype integer, qsizetype decimal) override;
    void setMemoryIndicator(const QString& text) override;
    void setHistoryCounter(const QString& text) override;
    void historyInsertAtTop(const platform::CompactLines& lines) override;
    void historyAppend(const platform::CompactLines& lines) override;
    void historySetLines(const platform::CompactLines& lines) override;
    void progressShow() override;
    void progressSet(int position) override;
    void progressFinish(int pauseMs) override;
    QString remainCaption() const override;

signals:
    void calculatingChanged(bool calculating);

protected:
    void showEvent(QShowEvent* event) override;
    // FormClose: stops the advertisements, empties their buffer files, then
    // saves the history to MEMORY.TXT when the settings ask for it. When the
    // save fails the user decides (calculator/close_save.hpp); the window
    // stays open, with its advertisements started again, unless the history
    // was saved or the user chose to close without saving it.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectMenus();
    // A calculator key: run now, or queued behind the running step. A key
    // that may take long runs as a step on the worker thread when its numbers
    // are big.
    void calculatorKey(const CalculatorKey& key);
    // An action that reads or changes the calculator, the entry or the
    // history: run now, or queued behind the running step.
    void whenIdle(std::function<void()> action);
    void startStep(std::function<void(calculator::Calculator&)> key);
    // A paste into the entry too long to convert on the window's thread: it
    // runs as a step (Esc cancels it, what the user does meanwhile waits).
    void startPaste(std::shared_ptr<widgets::BigTextEdit::LongPaste> paste);
    // A step's end: `apply` shows its results when it is Done; a cancel or an
    // out-of-memory leaves everything as before the step.
    void stepFinished(calculator::CalculatorStep::Outcome outcome, const std::function<void()>& apply);
    void stepBusyChanged(bool busy);
    void stepProgress(const calculator::StepProgress& progress);
    void applyTexts(const localisation::MainTexts& texts);
    void Timer_Fechar_Form3Timer();
    void Timer_Fechar_Form4Timer();
    void Timer_Fechar_Form6Timer();
    // The history's load, with the keys that waited for it run after it.
    void MemoriaDeCalcCarregar();
    void exportHistory(calculator::ExportFormat format);
    void setCaption(QLabel* label, const QString& text);

    // At the first showing: the place and size WINDOW.INI kept (the default
    // ones when it gives none), brought inside the screen's available area.
    void placeOnScreen();
    // At close: WINDOW.INI rewritten when the window was moved, resized,
    // maximized or restored since it was shown.
    void keepPlacement();
    WindowPlacement currentPlacement() const;

    // LifecycleHost
    QString codigoPublFromLcIni() const override;
    void clearOpenFlags() override;
    platform::FileStatus Carregar_CONFIG_INI() override;
    void resetCalculator() override;
    void restoreFromMinimized() override;
    // A new splash window as the splash instance (any earlier one destroyed).
    void showNewSplash() override;
    void focusEntry() override;
    // The error report of a file that exists but cannot be read (CONFIG.INI,
    // LC.INI): a message box with the error.
    void reportSettingsError(const platform::FileStatus& status) override;
    // Tells of the histories a session's end rescued since the last start.
    void tellRescuedHistories() override;
    bool hasSplash() const override;
    int splashProgress() const override;
    void setSplashProgress(int value) override;
    void activateAdvertising(const QString& enderecoPubl, const QString& caminhoPubl,
                             const QString& codigoPubl) override;
    void loadHistoryWhenIdle() override;
    bool historyLoadPending() const override;
    void abandonStep() override;
    void stopAdvertising() override;
    // The save at close with the user's decision after a failure; true when
    // the window may close.
    bool saveHistoryAtClose() override;
    void runQueuedKeys() override;
    void dropQueuedKeys() override;
    void closeWindow() override { close(); }

    // Entry field menus
    void MenuItem_VSelecionarClick();
    void MenuItem_VCopiarClick();
    void MenuItem_VColarClick();
    // Copy: the entry's selection, or with nothing selected the whole entry,
    // as a calculator's display is copied.
    void copyEntry();
    // History box menu and button
    void MenuItem_SelecionarClick();
    void MenuItem_CopiarClick();
    void MenuItem_LimparClick();
    // Secondary windows: open a fresh one titled with the item's caption, or
    // focus the one open.
    void MI_IdiomaClick();
    void MI_ConfigClick();
    void MI_TopicosClick();
    void MI_sobreClick();
    void Image_logoClick();

    // Display
    QWidget* client_ = nullptr;  // the client area under the menu bar
    MainDisplay display_;
    ProgressPanel* progress_ = nullptr;
    Keypad* keypad_ = nullptr;
    MainMenus menus_;
    HistoryExport export_{this};

    Anchors clientAnchors_{nullptr};
    qsizetype historyLines_ = 0;  // lines in the history box
    bool shown_ = false;
    WindowPlacement shownPlacement_;  // as placeOnScreen left the window

    std::unique_ptr<calculator::Calculator> calc_;
    calculator::StepRunner* steps_ = nullptr;
    std::unique_ptr<HistoryStorage> storage_;
    QShortcut* escape_ = nullptr;  // Esc while a step runs
    qsizetype inPlaceLimit_ = 20000;

    // Shell state
    localisation::LcIni lcIni_;  // LC.INI as PTraduz_LC_INI read it last
    localisation::Language language_ = localisation::Language::EN;  // the language PTraduzir applied last
    bool IdiomaPendente = true;
    WindowSlot<TForm2> splash_;
    WindowSlot<TForm3> aboutWindow_;
    WindowSlot<localisation::TForm4> languageWindow_;
    WindowSlot<help::TForm5> helpWindow_;
    WindowSlot<settings::TForm6> settingsWindow_;
    std::unique_ptr<publ::Advertising> advertising_;
    WindowLifecycle* lifecycle_ = nullptr;
};

}  // namespace numelio::shell
