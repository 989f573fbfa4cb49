// The main window: display, keypad, menus, the history box and the progress
// panel. It owns the calculator and shows what the calculator tells it through
// CalculatorView; the window itself holds no calculator rule.
//
// Controls are laid out by coordinates on a 780 x 500 client area, each anchored
// to the edges it follows when the window is resized; three rules computed at run
// time complete the layout (Dimensoes_Iniciais, GroupBox_TelaResize, FormResize).
//
// The main window also runs the program: the start-up sequence at its first
// showing, the splash presentation, the secondary windows (opened from the
// menu, watched every second, destroyed once they report an outcome) and the
// shutdown when it closes.
#pragma once

#include <QElapsedTimer>
#include <QFont>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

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
#include "shell/window_slot.hpp"

class QAction;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QShortcut;
class QTextBrowser;

namespace numelio::widgets {
class TSupImagemIpHtml;
}
class QTimer;
class QToolButton;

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

class TForm2;
class TForm3;

class TForm1 : public QMainWindow, public calculator::CalculatorView, public publ::AdvertisingHost {
    Q_OBJECT
    // A calculator step is running off the window's thread: true from the key
    // that started it until its results are shown (or it was cancelled) and
    // the keys queued behind it have run.
    Q_PROPERTY(bool calculating READ isCalculating NOTIFY calculatingChanged)
public:
    // Size of the client area the layout is designed for; also its minimum.
    static constexpr int DesignWidth = 780;
    static constexpr int DesignHeight = 500;

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // For "EN", "ES" or "PT": sets every caption of the main table and hands the
    // message texts to the calculator (the history counter follows at once).
    // For any other code the table is left alone. Either way the pop-up menus'
    // captions are then copied from the main menu.
    void PTraduzir(const QString& codigo);
    // Reads LC.INI (kept for CodigoPubl), sets IdiomaPendente and translates
    // the window: the file's language when language and country are both
    // valid, English otherwise. A file that exists but cannot be read is
    // reported, then counts as missing.
    void PTraduz_LC_INI();
    // The current-language texts as PTraduzir set them last, message texts
    // (TxtFormato ... TxtData) included.
    const localisation::MainTexts& textos() const;

    // The advertisement rotation. Until one is set, the window uses a rotation
    // that reaches no server and only ends the splash presentations.
    void setAdvertising(std::unique_ptr<publ::Advertising> advertising);

    // Receives the name of each start-up step as it completes, in order.
    void setStartupObserver(std::function<void(const QString&)> observer) { startupObserver_ = std::move(observer); }

    // What the watches do after a secondary window reported a save: the
    // settings reloaded and applied; the language applied, with a new splash
    // presentation and the advertisements restarted for the new locale.
    void applySavedSettings();
    void applySavedLanguage();

    // Shell state read by the advertisement rotation's start.
    const QString& enderecoPubl() const { return EnderecoPubl; }
    const QString& caminhoPubl() const { return CaminhoPubl; }
    const QString& codigoPubl() const { return CodigoPubl; }

    // AdvertisingHost
    bool emApresentacao() const override { return EmApresentacao; }
    void setEmApresentacao(bool value) override { EmApresentacao = value; }
    bool idiomaPendente() const override { return IdiomaPendente; }
    void openLanguageWindow() override;
    void advanceSplash(int step) override;
    void closeSplash() override;
    void enablePresentationTimer() override;
    void setAdvertisementsDownloading(bool downloading) override { advertisementsDownloading_ = downloading; }

    // The panel the advertisement rotation shows its pages in.
    widgets::TSupImagemIpHtml* advertisingPanel() const { return IpHtmlPanel_Publicidade; }

    // The fixed initial geometry of the panel caption, the screens and the keypad.
    void Dimensoes_Iniciais();
    // Shares the screens group box between history and entry by TelaCalcAnt.
    void GroupBox_TelaResize();
    // Places the advertisement panel under its caption label.
    void FormResize();
    // Shows the configured decimal symbol on the separator key.
    void MostrarSimboloD();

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

    // CalculatorView
    platform::CompactText entryText() const override;
    void setEntryText(const platform::CompactText& text) override;
    void replaceEntrySelection(const QString& text) override;
    void entryBackspace() override;
    void setErrorText(const QString& text) override;
    void setDigitCounters(qsizetype inteiro, qsizetype decimal) override;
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
    void criarControles();
    void criarTeclado();
    void criarMenus();
    void criarPainelProgresso();
    void criarTimers();
    // A calculator key: run now, or queued behind the running step. A key that
    // `mayTakeLong` runs as a step on the worker thread when its numbers are
    // big.
    void calculatorKey(std::function<void(calculator::Calculator&)> key, bool mayTakeLong);
    // An action that reads or changes the calculator, the entry or the
    // history: run now, or queued behind the running step.
    void whenIdle(std::function<void()> action);
    void startStep(std::function<void(calculator::Calculator&)> key);
    void stepBusyChanged(bool busy);
    void stepProgress(const calculator::StepProgress& progress);
    // While a step runs, what the user does to the entry field waits for it.
    bool queueEntryEvent(QObject* watched, QEvent* event);
    // Runs `work` on the worker thread while the window's event loop goes on
    // (in place when a step holds the worker), and returns once it has run.
    void offThread(const std::function<void()>& work);
    // From `work`: asks on the window's thread and waits for the answer.
    bool onWindowThread(const std::function<bool()>& question);
    // From `work`: moves the progress bar on the window's thread.
    void postProgress(int position);
    void FormShow();
    void startupStep(const char* name);
    void applyTexts(const localisation::MainTexts& textos);
    // A new splash window as the splash instance (any earlier one destroyed).
    void showNewSplash();
    void updateCodigoPubl();
    void Timer_Fim_ApresentacaoTimer();
    void Timer_Ini_PublTimer();
    void Timer_Fechar_Form3Timer();
    void Timer_Fechar_Form4Timer();
    void Timer_Fechar_Form6Timer();
    // The error report of a file that exists but cannot be read (CONFIG.INI,
    // LC.INI): a message box with the error.
    void reportSettingsError(const platform::FileStatus& status);
    // The history load a moment after start-up: the sixth tick of
    // Timer_CarregarMemoria loads MEMORY.TXT, once.
    void Timer_CarregarMemoriaTimer();
    void MemoriaDeCalcCarregar();
    // One attempt to save the history to MEMORY.TXT (success when the settings
    // ask for no save). A failed attempt leaves everything as it was, so that
    // it can be tried again.
    platform::FileStatus MemoriaDeCalcDescarregar();
    // The save at close with the user's decision after a failure; true when
    // the window may close.
    bool saveHistoryAtClose();
    calculator::SaveFailureAnswer askAboutFailedSave(const platform::FileStatus& failure);
    std::optional<QString> chooseHistoryFile();
    // The history, in MEMORY.TXT's layout, to `path`.
    platform::FileStatus saveHistoryTo(const QString& path);
    // The desktop session is ending and nobody can be asked: MEMORY.TXT, or a
    // rescue file beside it.
    void saveHistoryAtSessionEnd();
    // Tells of the histories a session's end rescued since the last start.
    void tellRescuedHistories();
    // The three exports: the save dialog, the document, the confirmation.
    void exportarHistorico(calculator::ExportFormat formato);
    void layoutTela();  // the group box's client area, then GroupBox_TelaResize
    void setCaption(QLabel* label, const QString& text);
    void focarEntrada();

    // Keypad
    void SpButton_001Click();
    void SpButton_002Click();
    void SpButton_003Click();
    void SpButton_01Click();
    void SpButton_02Click();
    void SpButton_03Click();
    void SpButton_04Click();
    void SpButton_05Click();
    void SpButton_06Click();
    void SpButton_07Click();
    void SpButton_08Click();
    void SpButton_09Click();
    void SpButton_SeparadorClick();
    void SpButton_BackspaceClick();
    void SpButton_CEClick();
    void SpButton_CClick();
    void SpButton_OpSomarClick();
    void SpButton_OpSubtrairClick();
    void SpButton_OpMultiplicarClick();
    void SpButton_OpDividirClick();
    void SpButton_OpDivClick();
    void SpButton_OpRestoClick();
    void SpButton_IgualClick();
    void SpButton_IgualPorcentoClick();
    void SpButton_InverterClick();
    void SpButton_PiClick();
    void SpButton_OpRaizClick();
    void SpButton_MClick();
    void SpButton_MmaisClick();
    void SpButton_MmenosClick();
    void SpButton_CMClick();

    // Entry field menus
    void MenuItem_VSelecionarClick();
    void MenuItem_VCopiarClick();
    void MenuItem_VColarClick();
    // History box menu and button
    void MenuItem_SelecionarClick();
    void MenuItem_CopiarClick();
    void MenuItem_LimparClick();
    // History export
    void MenuItem_SalvarRTFClick();
    void MenuItem_SalvarHTMLClick();
    void MenuItem_SalvarTXTClick();
    // Secondary windows: open a fresh one titled with the item's caption, or
    // focus the one open.
    void MI_IdiomaClick();
    void MI_ConfigClick();
    void MI_TopicosClick();
    void MI_sobreClick();
    void MM_fecharClick();
    void Image_logoClick();

    // Display
    QWidget* client_ = nullptr;  // the 780 x 500 client area under the menu bar
    QLabel* Image_logo = nullptr;
    QLabel* Label_TMostrarInteiro = nullptr;
    QLabel* Label_MostrarInteiro = nullptr;
    QLabel* Label_TMostrarDecimal = nullptr;
    QLabel* Label_MostrarDecimal = nullptr;
    QLabel* Label_MostrarMemoria = nullptr;
    QLabel* Label_MostrarErro = nullptr;
    QPushButton* Button_LimparCalculoAnterior = nullptr;
    QLabel* Label_MostrarCalculoAnterior = nullptr;
    QFrame* Panel_Divisoria = nullptr;
    QGroupBox* GroupBox_Tela = nullptr;
    QWidget* telaClient_ = nullptr;  // the group box's inner area; its children's origin
    QLabel* Label_CalculoAnterior = nullptr;
    BigTextEdit* Memo_CalculoAnterior = nullptr;
    QLabel* Label_Valor = nullptr;
    EntryField* Memo_Valor = nullptr;
    QLabel* Label_Publicidade = nullptr;
    widgets::TSupImagemIpHtml* IpHtmlPanel_Publicidade = nullptr;
    QFrame* Panel_Barra = nullptr;
    QLineEdit* barraFundo_ = nullptr;  // grey background of the progress panel
    QProgressBar* ProgressBar_Barra = nullptr;
    QPushButton* Button_Cancelar = nullptr;  // on the progress panel while a step runs

    // Keys whose captions change at run time
    QToolButton* SpButton_Separador = nullptr;
    QToolButton* SpButton_OpDiv = nullptr;
    QToolButton* SpButton_OpResto = nullptr;
    QFont fonteDasTeclas_;
    // The keys of each keypad row, the row's first key (7, 4, 1) first.
    std::array<std::vector<QToolButton*>, 3> teclasPorLinha_;

    // Menus
    QMenuBar* MainMenuPrincipal = nullptr;
    QMenu* MM_Valor = nullptr;
    QAction* MI_Selecionar = nullptr;
    QAction* MI_Copiar = nullptr;
    QAction* MI_Colar = nullptr;
    QMenu* MM_MCalculoAnterior = nullptr;
    QAction* MI_SalvarRTF = nullptr;
    QAction* MI_SalvarHTML = nullptr;
    QAction* MI_SalvarTXT = nullptr;
    QMenu* MM_Opcao = nullptr;
    QAction* MI_Idioma = nullptr;
    QAction* MI_Config = nullptr;
    QMenu* MM_ajuda = nullptr;
    QAction* MI_Topicos = nullptr;
    QAction* MI_sobre = nullptr;
    QAction* MM_fechar = nullptr;
    QMenu* PopupMenu_CalculoAnterior = nullptr;
    QAction* MenuItem_Selecionar = nullptr;
    QAction* MenuItem_Copiar = nullptr;
    QAction* MenuItem_SalvarRTF = nullptr;
    QAction* MenuItem_SalvarHTML = nullptr;
    QAction* MenuItem_SalvarTXT = nullptr;
    QAction* MenuItem_Limpar = nullptr;
    QMenu* PopupMenu_Valor = nullptr;
    QAction* MenuItem_VSelecionar = nullptr;
    QAction* MenuItem_VCopiar = nullptr;
    QAction* MenuItem_VColar = nullptr;

    // The exports' save dialog, created at the first export; it offers the
    // name last chosen.
    QFileDialog* SaveDialog_MCalculo = nullptr;
    QString ultimoArquivoExportado_;

    // Timers of the start-up, the secondary windows and the advertisements,
    // found by their object names. The advertisement rotation set with
    // setAdvertising runs its own; the two here are only stopped at shutdown.
    QTimer* Timer_Fim_Apresentacao = nullptr;
    QTimer* Timer_Ini_Publ = nullptr;
    QTimer* Timer_CarregarMemoria = nullptr;
    int ContCarregarMemoria = 0;  // ticks of Timer_CarregarMemoria
    QTimer* Timer_Fechar_Form3 = nullptr;
    QTimer* Timer_Fechar_Form4 = nullptr;
    QTimer* Timer_Fechar_Form6 = nullptr;
    // Hides the progress panel after its closing pause.
    QTimer* progressHide_ = nullptr;
    // Time since progressShow: the panel appears once a step has lasted long
    // enough to be seen.
    QElapsedTimer progressClock_;

    Anchors clientAnchors_{nullptr};
    Anchors telaAnchors_{nullptr};
    Anchors barraAnchors_{nullptr};
    qsizetype historyLines_ = 0;  // lines in the history box
    bool shown_ = false;

    std::unique_ptr<calculator::Calculator> calc_;
    calculator::StepRunner* steps_ = nullptr;
    QShortcut* escape_ = nullptr;       // Esc while a step runs
    QTimer* stepPanel_ = nullptr;       // shows the panel once a step has lasted long enough
    qsizetype inPlaceLimit_ = 20000;

    // Shell state
    localisation::LcIni lcIni_;  // LC.INI as PTraduz_LC_INI read it last
    localisation::Language language_ = localisation::Language::EN;  // the language PTraduzir applied last
    bool closing_ = false;  // a close is asking the user about the history
    bool loading_ = false;  // MEMORY.TXT is being loaded off the window's thread
    bool closeWanted_ = false;  // a close came during the load
    bool IdiomaPendente = true;
    bool EmApresentacao = false;
    // An activation is downloading: the presentation timer leaves the splash
    // to it (the loader advances the bar and decides how the splash ends).
    bool advertisementsDownloading_ = false;
    QString EnderecoPubl;
    QString CaminhoPubl;
    QString CodigoPubl;
    QPointer<TForm2> splash_;
    WindowSlot<TForm3> sobre_;
    WindowSlot<localisation::TForm4> idioma_;
    WindowSlot<help::TForm5> ajuda_;
    WindowSlot<settings::TForm6> config_;
    std::unique_ptr<publ::Advertising> advertising_;
    std::function<void(const QString&)> startupObserver_;
};

}  // namespace numelio::shell
