/*
 * Joins the calculator to the main window's controls. Keys and menu actions that touch the entry
 * or the history pass through whenIdle, so they act on the state left by the step before them.
 * Small calculations run directly on the window's thread, while large ones and long pastes become
 * steps of the runner, whose outcome comes back through stepFinished. The calculator answers
 * through the view methods, which write to the entry, the history box and the labels. Start-up and
 * shutdown are ordered by WindowLifecycle, which this window starts at its first show and asks
 * before it closes.
 */
#include "shell/tform1.hpp"

#include <QClipboard>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSessionManager>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>

#include "calculator/calculator.hpp"
#include "help/tform5.hpp"
#include "localisation/lc_ini_file.hpp"
#include "localisation/step_texts.hpp"
#include "localisation/tform4.hpp"
#include "platform/working_folder.hpp"
#include "settings/settings_record.hpp"
#include "settings/tform6.hpp"
#include "shell/busy_entry_filter.hpp"
#include "shell/close_save_dialogs.hpp"
#include "shell/default_advertising.hpp"
#include "shell/fitting_caption.hpp"
#include "shell/history_storage.hpp"
#include "shell/keypad.hpp"
#include "shell/progress_panel.hpp"
#include "shell/qt_translations.hpp"
#include "shell/screen_fit.hpp"
#include "shell/startup.hpp"
#include "shell/tform2.hpp"
#include "shell/tform3.hpp"
#include "shell/web_site.hpp"
#include "widgets/big_text_edit.hpp"
#include "widgets/entry_field.hpp"
#include "widgets/html_view.hpp"

namespace numelio::shell {

namespace {

// A string_view need not end in a zero byte, so its length is passed along.
QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A key that edits the entry: typed text (AltGr gives Ctrl and Alt together),
// Backspace, Delete, Enter. Pressed in the read-only history box, it goes to
// the entry instead of being lost.
bool editsEntry(const QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers();
    const bool ctrl = mods & (Qt::ControlModifier | Qt::MetaModifier);
    const bool alt = mods & Qt::AltModifier;
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Decided by key code, because the text of Backspace or Enter is a control character and
        // would fail the printable test below.
        return !ctrl && !alt;
    default:
        break;
    }
    const QString text = key->text();
    // Equal flags pass: neither pressed is plain typing, both together is AltGr. Ctrl+C or Alt+F
    // sets just one and is refused. The empty text needs its own test because std::all_of is true
    // for an empty range, so a bare Shift would otherwise count as an edit.
    if (ctrl != alt || text.isEmpty())
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

}  // namespace

// The order of construction matters. The menus take the two text boxes, the storage takes the
// calculator and the step runner, and PTraduzir near the end writes to the display, the menus, the
// keypad, the progress panel and the calculator, so all of these must exist before it is called.
TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    loadShellResources();
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(localisation::ProgramTitle);

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("TForm1Client"));
    client_->setMinimumSize(mainMinimumClient());
    client_->resize(DesignWidth, DesignHeight);
    setCentralWidget(client_);
    clientAnchors_ = Anchors(client_);

    display_.build(client_, clientAnchors_);
    keypad_ = new Keypad(client_);
    connect(keypad_, &Keypad::keyPressed, this, &TForm1::calculatorKey);
    // steps_ is created further down. The lambda reads the member when it is called, not now, so
    // the panel must not ask before the constructor has reached that point.
    progress_ = new ProgressPanel(client_, clientAnchors_, [this] { return steps_->busy(); });
    connect(progress_, &ProgressPanel::cancelClicked, this, &TForm1::cancelStep);
    menus_.build(this, display_.Memo_CalculoAnterior, display_.Memo_Valor);
    connectMenus();
    lifecycle_ = new WindowLifecycle(*this, this);
    aboutWindow_.setWatch(this, "Timer_Fechar_Form3", 1000, [this] { Timer_Fechar_Form3Timer(); });
    languageWindow_.setWatch(this, "Timer_Fechar_Form4", 1000, [this] { Timer_Fechar_Form4Timer(); });
    settingsWindow_.setWatch(this, "Timer_Fechar_Form6", 1000, [this] { Timer_Fechar_Form6Timer(); });
    for (QTimer* watch : {aboutWindow_.watch(), languageWindow_.watch(), settingsWindow_.watch()})
        lifecycle_->stopAtClose(watch);

    calc_ = std::make_unique<calculator::Calculator>(*this, settings::Configuracao());
    steps_ = new calculator::StepRunner(this);
    connect(steps_, &calculator::StepRunner::busyChanged, this, &TForm1::stepBusyChanged);
    connect(steps_, &calculator::StepRunner::progress, this, &TForm1::stepProgress);
    storage_ = std::make_unique<HistoryStorage>(this, *calc_, *steps_, *this);
    // Esc has a meaning only while a step runs.
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape_->setContext(Qt::WindowShortcut);
    // stepBusyChanged switches it on and off with the running step. While it is disabled, Esc is
    // left to whatever else handles it.
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, &TForm1::cancelStep);
    // Returning true tells the box that the character has been dealt with, and false lets it be
    // typed as text. A command key typed here takes the same path as a click on the keypad.
    display_.Memo_Valor->setKeyPressHandler([this](QChar c) {
        if (steps_->busy()) {
            // Typed while a step runs: typed again once it has finished.
            steps_->whenIdle([this, c] { display_.Memo_Valor->type(QString(c)); });
            return true;
        }
        if (!calculator::Calculator::isCommandKey(c))
            return false;
        calculatorKey(CalculatorKey::command(c));
        return true;
    });
    new BusyEntryFilter(display_.Memo_Valor, display_.Memo_Valor->viewport(), *steps_, [this] { cancelStep(); });
    setLongPasteLimit(BigTextEdit::LongPasteCharacters);
    advertising_ = std::make_unique<PresentationOnlyAdvertising>(*this);

    // English stands in until the language file is read by PTraduz_LC_INI. It also gives the
    // calculator and the pop-up menus their first texts.
    PTraduzir(QStringLiteral("EN"));
    setCaption(display_.Label_MostrarInteiro, QStringLiteral("0"));
    setCaption(display_.Label_MostrarDecimal, QStringLiteral("0"));
    showDecimalSymbol();

#if QT_CONFIG(sessionmanager)
    // The desktop session is ending: the history is saved without a question.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { storage_->saveAtSessionEnd(); });
#endif

    // Installed once the rest is built, because eventFilter uses the keypad and the display as
    // soon as a resize arrives.
    client_->installEventFilter(this);
    display_.GroupBox_Tela->installEventFilter(this);
    display_.Image_logo->installEventFilter(this);
    display_.Memo_CalculoAnterior->installEventFilter(this);

    // The window's height includes the menu bar, so its height is added to leave DesignHeight for
    // the client area.
    resize(DesignWidth, DesignHeight + menus_.MainMenuPrincipal->sizeHint().height());
}

TForm1::~TForm1() {
    // A running step is stopped and forgotten before anything it would touch goes.
    steps_->abandon();
    // The calculator talks to the controls; it goes before they do.
    storage_.reset();
    // storage_ was built on references to the calculator and the step runner, which is why it is
    // released before calc_.
    calc_.reset();
    // The rotation talks to this window as its host.
    advertising_.reset();
}

// Takes ownership and destroys the advertising it replaces. A null argument leaves the present one
// in place, so activateAdvertising and stopAdvertising can use advertising_ without testing it.
void TForm1::setAdvertising(std::unique_ptr<publ::Advertising> advertising) {
    if (advertising)
        advertising_ = std::move(advertising);
}

// ---------------------------------------------------------------------------
// Construction


void TForm1::connectMenus() {
    const MainMenus& m = menus_;
    // The main menu's select, copy and paste share their handlers with the entry's pop-up menu, so
    // they act on the entry. The history's pop-up has handlers of its own.
    const std::pair<QAction*, void (TForm1::*)()> items[] = {
        {m.MI_Selecionar, &TForm1::MenuItem_VSelecionarClick},
        {m.MI_Copiar, &TForm1::MenuItem_VCopiarClick},
        {m.MI_Colar, &TForm1::MenuItem_VColarClick},
        {m.MI_Idioma, &TForm1::MI_IdiomaClick},
        {m.MI_Config, &TForm1::MI_ConfigClick},
        {m.MI_Topicos, &TForm1::MI_TopicosClick},
        {m.MI_sobre, &TForm1::MI_sobreClick},
        {m.MM_fechar, &TForm1::closeWindow},
        {m.MenuItem_Selecionar, &TForm1::MenuItem_SelecionarClick},
        {m.MenuItem_Copiar, &TForm1::MenuItem_CopiarClick},
        {m.MenuItem_Limpar, &TForm1::MenuItem_LimparClick},
        {m.MenuItem_VSelecionar, &TForm1::MenuItem_VSelecionarClick},
        {m.MenuItem_VCopiar, &TForm1::MenuItem_VCopiarClick},
        {m.MenuItem_VColar, &TForm1::MenuItem_VColarClick},
    };
    for (const auto& [action, handler] : items)
        connect(action, &QAction::triggered, this, handler);
    // The history's exports, from the main menu or the history's pop-up menu.
    const std::pair<QAction*, calculator::ExportFormat> exports[] = {
        {m.MI_SalvarRTF, calculator::ExportFormat::RTF},
        {m.MI_SalvarHTML, calculator::ExportFormat::HTML},
        {m.MI_SalvarTXT, calculator::ExportFormat::TXT},
        {m.MenuItem_SalvarRTF, calculator::ExportFormat::RTF},
        {m.MenuItem_SalvarHTML, calculator::ExportFormat::HTML},
        {m.MenuItem_SalvarTXT, calculator::ExportFormat::TXT},
    };
    for (const auto& entry : exports) {
        // Copied out so that the lambda holds the value itself: the table is gone when this method
        // returns, long before a menu item is clicked.
        const calculator::ExportFormat format = entry.second;
        connect(entry.first, &QAction::triggered, this, [this, format] { whenIdle([this, format] { exportHistory(format); }); });
    }
    connect(display_.Button_LimparCalculoAnterior, &QPushButton::clicked, this, &TForm1::MenuItem_LimparClick);
}

// ---------------------------------------------------------------------------
// Start-up, translation and layout: the protocol runs in WindowLifecycle

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Qt sends a show event each time the window is shown again, for example after being hidden.
    // The flag keeps a later one from moving the window back or starting the lifecycle twice. It
    // also tells keepPlacement that there is a placement to compare with.
    if (!shown_) {
        shown_ = true;
        placeOnScreen();
        lifecycle_->start();
    }
}

void TForm1::placeOnScreen() {
    const std::optional<WindowPlacement> kept =
        readWindowPlacement(platform::workingFilePath(WindowPlacementName));
    // Size and position come first because fitOnScreen corrects the frame as it stands: a
    // placement kept from a screen since removed is brought back into view here.
    if (kept) {
        resize(kept->size);
        move(kept->position);
    }
    fitOnScreen(this);
    // Maximized last, so that the fitted rectangle is the one the window returns to when the user
    // restores it.
    if (kept && kept->maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    // Taken after the fitting, so a correction made here does not count as a change by the user
    // when keepPlacement compares at the close.
    shownPlacement_ = currentPlacement();
}

WindowPlacement TForm1::currentPlacement() const {
    const bool maximized = windowState() & Qt::WindowMaximized;
    QRect normal = geometry();
    // While maximized or full screen, geometry() describes the filled screen, so the rectangle to
    // return to is used instead. If Qt has none to give, the current geometry stays.
    if ((windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) && !normalGeometry().isEmpty())
        normal = normalGeometry();
    // The frame's left and top borders, between its corner and the window's.
    const QPoint borders = geometry().topLeft() - pos();
    // move() takes the frame's corner but resize() the size without the frame, so the two are
    // stored that way. With the window's inside at (108, 130) and its frame at (100, 100), the
    // borders are (8, 30), and a normal corner of (108, 130) is stored as (100, 100).
    return {normal.topLeft() - borders, normal.size(), maximized};
}

void TForm1::keepPlacement() {
    // A window that was not shown has no starting placement in shownPlacement_, and writing its
    // default one would replace what an earlier run kept.
    if (!shown_)
        return;
    const WindowPlacement now = currentPlacement();
    if (now == shownPlacement_)
        return;
    // Only a convenience for the next start: a failure is told on standard
    // error rather than holding up the close.
    const platform::FileStatus status =
        writeWindowPlacement(platform::workingFilePath(WindowPlacementName), now);
    if (!status.ok())
        qWarning("%s", qPrintable(status.error));
}

void TForm1::reportSettingsError(const platform::FileStatus& status) {
    QMessageBox::critical(this, windowTitle(), status.error);
}

void TForm1::PTraduz_LC_INI() {
    const localisation::LcIniRead read =
        localisation::readLcIniReported(platform::workingFilePath(QLatin1String(localisation::LanguageFileName)));
    // Kept as a member because codigoPublFromLcIni reads its code from the same file contents
    // later.
    lcIni_ = read.file;
    // A language file that exists but cannot be read is reported once the
    // window is up, as the other files are; it counts as missing.
    if (!read.status.ok())
        QTimer::singleShot(0, this, [this, status = read.status] { reportSettingsError(status); });
    const localisation::LanguageChoice choice = localisation::validateLcIni(lcIni_);
    IdiomaPendente = choice.idiomaPendente;
    PTraduzir(QString::fromLatin1(localisation::languageCode(choice.language)));
}

QString TForm1::codigoPublFromLcIni() const {
    const std::string code = localisation::codigoPubl(lcIni_);
    return platform::decode1252(QByteArrayView(code.data(), static_cast<qsizetype>(code.size())));
}

void TForm1::clearOpenFlags() {
    aboutWindow_.clearOpenFlag();
    languageWindow_.clearOpenFlag();
    helpWindow_.clearOpenFlag();
    settingsWindow_.clearOpenFlag();
}

platform::FileStatus TForm1::Carregar_CONFIG_INI() {
    return loadSettings();
}

void TForm1::resetCalculator() {
    calc_->reset();
}

void TForm1::restoreFromMinimized() {
    // Clears the minimized bit alone, so a window that was maximized before comes back maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
}

void TForm1::showNewSplash() {
    TForm2* splash = splash_.openNew(this);
    splash->show();
    fitOnScreen(splash);
}

// ---------------------------------------------------------------------------
// The splash presentation and the advertisements' start

void TForm1::openLanguageWindow() {
    MI_IdiomaClick();
}

bool TForm1::hasSplash() const {
    return splash_.instance() != nullptr;
}

int TForm1::splashProgress() const {
    // Needs an open splash: call it, like setSplashProgress, while hasSplash() is true.
    // advanceSplash makes that test itself.
    return splash_.instance()->progress();
}

void TForm1::setSplashProgress(int value) {
    splash_.instance()->setProgress(value);
}

void TForm1::advanceSplash(int step) {
    // The sum is held to 0..100: a step of 10 from 95 gives 100, not 105. Without a splash the
    // call does nothing.
    if (TForm2* splash = splash_.instance())
        splash->setProgress(std::clamp(splash->progress() + step, 0, 100));
}

void TForm1::closeSplash() {
    splash_.destroy();
}

void TForm1::activateAdvertising(const QString& enderecoPubl, const QString& caminhoPubl, const QString& codigoPubl) {
    advertising_->activate(enderecoPubl, caminhoPubl, codigoPubl);
}

// ---------------------------------------------------------------------------
// Shutdown: the protocol runs in WindowLifecycle

void TForm1::closeEvent(QCloseEvent* event) {
    // The placement is written when the close is really going ahead. A refused close ignores the
    // event, which keeps the window open, and may be followed by another request later.
    if (lifecycle_->closeRequested()) {
        keepPlacement();
        QMainWindow::closeEvent(event);
    } else
        event->ignore();
}

void TForm1::abandonStep() {
    // With nothing running the panel is left alone, so a bar standing at 100 keeps its closing
    // pause.
    if (steps_->busy()) {
        steps_->abandon();
        progress_->hideNow();
    }
}

void TForm1::stopAdvertising() {
    advertising_->stopTimers();
    advertising_->BufferExcluir();
}

void TForm1::runQueuedKeys() {
    // Runs from the event loop, after the caller has returned. With steps_ as the context object,
    // Qt drops the call if the runner is destroyed first.
    QTimer::singleShot(0, steps_, &calculator::StepRunner::runQueued);
}

void TForm1::dropQueuedKeys() {
    steps_->dropQueued();
}

bool TForm1::historyLoadPending() const {
    return calc_->historyJournal().pending();
}

bool TForm1::saveHistoryAtClose() {
    // Supplies the actions and leaves their order to SaveHistoryAtClose: the normal save, the
    // question after a failure, the choice of another file and the save to it. The dialogs use
    // language_ as it is when they open.
    return calculator::SaveHistoryAtClose({
        .save = [this] { return storage_->MemoriaDeCalcDescarregar(); },
        .ask = [this](const platform::FileStatus& failure) { return askAboutFailedSave(this, language_, failure); },
        .chooseFile = [this] { return chooseHistoryFile(this, language_); },
        .saveAs = [this](const QString& path) { return storage_->saveTo(path); },
    });
}

void TForm1::tellRescuedHistories() {
    // The shell:: prefix is required: inside the class the plain name finds this member, which
    // hides the free function.
    shell::tellRescuedHistories(this, language_, calculator::TakeRescuedHistories(platform::workingFolder()));
}

// ---------------------------------------------------------------------------
// History file

void TForm1::loadHistoryWhenIdle() {
    whenIdle([this] { MemoriaDeCalcCarregar(); });
}

void TForm1::MemoriaDeCalcCarregar() {
    // The lifecycle is told before and after the load. What was queued meanwhile runs in between,
    // on the loaded history, so it is already done when the lifecycle goes on.
    lifecycle_->historyLoadStarted();
    storage_->MemoriaDeCalcCarregar();
    steps_->runQueued();
    lifecycle_->historyLoadFinished();
}

void TForm1::PTraduzir(const QString& code) {
    // A code without texts changes neither the captions nor language_. The calls below still run
    // and apply the current language again.
    if (const localisation::MainTexts* texts = localisation::TextsForLanguage(code)) {
        applyTexts(*texts);
        language_ = localisation::languageFromCode(code.toStdString()).value_or(localisation::Language::EN);
    }
    keypad_->setTips(language_);
    useQtTranslations(language_);

    const localisation::StepTable& stepTexts = localisation::stepTable(language_);
    progress_->setTexts(fromUtf8(stepTexts.cancel), fromUtf8(stepTexts.cancelAccessible),
                        fromUtf8(stepTexts.progressAccessible));

    // The pop-up menus repeat the main menu's words, whatever the language.
    menus_.copyCaptionsToPopups(display_.Button_LimparCalculoAnterior->text());
}

const localisation::MainTexts& TForm1::texts() const {
    return calc_->texts();
}

void TForm1::applyTexts(const localisation::MainTexts& t) {
    menus_.translate(t);
    display_.Label_Publicidade->setText(t.Label_Publicidade);
    display_.IpHtmlPanel_Publicidade->setAccessibleName(t.Label_Publicidade);
    setCaption(display_.Label_TMostrarInteiro, t.Label_TMostrarInteiro);
    setCaption(display_.Label_TMostrarDecimal, t.Label_TMostrarDecimal);
    setFittingCaption(display_.Button_LimparCalculoAnterior, t.Button_LimparCalculoAnterior, font());
    display_.GroupBox_Tela->setTitle(t.GroupBox_Tela);
    setCaption(display_.Label_CalculoAnterior, t.Label_CalculoAnterior);
    setCaption(display_.Label_Valor, t.Label_Valor);
    keypad_->setQuotientCaptions(t.SpButton_OpDiv, t.SpButton_OpResto);

    // The message texts: the history's words, and the counter shown now.
    calc_->setTexts(t);
    setCaption(display_.Label_MostrarCalculoAnterior, QString::number(calc_->history().QtdCalcAnt()) + t.TxtCalcAnteriores);
}

void TForm1::Dimensoes_Iniciais() {
    display_.placeInitially();
    // Lays out from the client area's present size, without waiting for the resize event that
    // eventFilter reacts to.
    keypad_->place(layMainWindow(client_->size()).keys);
    display_.FormResize();
}

void TForm1::GroupBox_TelaResize() {
    display_.GroupBox_TelaResize();
}

void TForm1::showDecimalSymbol() {
    keypad_->setSeparatorCaption(QString(settings::Configuracao().SimboloD));
}

// Returns true for redirected keys alone. The resize and logo branches do their work and still let
// the event reach the widget it was meant for.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == client_) {
            clientAnchors_.apply();
            const MainLayout layout = layMainWindow(client_->size());
            display_.arrange(layout);
            keypad_->place(layout.keys);
        } else if (watched == display_.GroupBox_Tela) {
            display_.layoutScreens();
        }
    } else if (watched == display_.Memo_CalculoAnterior && event->type() == QEvent::KeyPress &&
               editsEntry(static_cast<QKeyEvent*>(event))) {
        focusEntry();
        // Delivered at once, while the event is still alive, so no copy is needed. Returning true
        // then keeps the history box from handling the same key.
        QCoreApplication::sendEvent(display_.Memo_Valor, event);
        return true;
    } else if (watched == display_.Image_logo && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Counts as a click when the button is released over the logo: pressing on it and dragging
        // away before the release opens nothing.
        if (mouse->button() == Qt::LeftButton && display_.Image_logo->rect().contains(mouse->position().toPoint()))
            Image_logoClick();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::setCaption(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();  // labels size themselves to their text
}

void TForm1::focusEntry() {
    display_.Memo_Valor->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------
// CalculatorView

platform::CompactText TForm1::entryText() const {
    return display_.Memo_Valor->compactText();
}

void TForm1::setEntryText(const platform::CompactText& text) {
    display_.Memo_Valor->setText(text);
    // The cursor goes to the end so that the next typed digit follows the new text.
    display_.Memo_Valor->setCursorPosition(display_.Memo_Valor->length());
}

void TForm1::replaceEntrySelection(const QString& text) {
    display_.Memo_Valor->replaceSelection(text);
}

void TForm1::entryBackspace() {
    const qsizetype start = display_.Memo_Valor->selectionStart();
    if (start <= 0)
        return;
    // Selects the one character before the selection's start and replaces it with nothing. With
    // the start at 3 in 1234 the range is 2 to 3, the 3 goes and 124 remains. At 0 there is
    // nothing before it, hence the return above.
    display_.Memo_Valor->setSelection(start - 1, start);
    display_.Memo_Valor->replaceSelection(QString());
}

void TForm1::setErrorText(const QString& text) {
    setCaption(display_.Label_MostrarErro, text);
}

void TForm1::setDigitCounters(qsizetype integer, qsizetype decimal) {
    setCaption(display_.Label_MostrarInteiro, QString::number(integer));
    setCaption(display_.Label_MostrarDecimal, QString::number(decimal));
}

void TForm1::setMemoryIndicator(const QString& text) {
    setCaption(display_.Label_MostrarMemoria, text);
}

void TForm1::setHistoryCounter(const QString& text) {
    setCaption(display_.Label_MostrarCalculoAnterior, text);
}

void TForm1::historyInsertAtTop(const platform::CompactLines& lines) {
    if (lines.isEmpty())
        return;
    // An empty box holds one empty line that is not history.
    if (historyLines_ > 0)
        display_.Memo_CalculoAnterior->insertLinesAtTop(lines);
    else
        display_.Memo_CalculoAnterior->setLines(lines);
    // historyLines_ counts history lines and not what the box displays, so it stays 0 for a box
    // with its single empty line. Every change to the box's lines here must update it, or the next
    // insertion takes the wrong branch.
    historyLines_ += lines.size();
    display_.Memo_CalculoAnterior->verticalScrollBar()->setValue(0);  // the newest entry in view
}

void TForm1::historyAppend(const platform::CompactLines& lines) {
    if (lines.isEmpty())
        return;
    if (historyLines_ > 0)
        display_.Memo_CalculoAnterior->appendLines(lines);
    else
        display_.Memo_CalculoAnterior->setLines(lines);
    historyLines_ += lines.size();
}

void TForm1::historySetLines(const platform::CompactLines& lines) {
    display_.Memo_CalculoAnterior->setLines(lines);
    // Assigned rather than added, since the whole content is replaced. An empty list sets it back
    // to 0, and the next entry then replaces the box's empty line.
    historyLines_ = lines.size();
}

void TForm1::progressShow() {
    progress_->start();
}

void TForm1::progressSet(int position) {
    progress_->set(position);
}

void TForm1::progressFinish(int pauseMs) {
    progress_->finish(pauseMs);
}

QString TForm1::remainCaption() const {
    return keypad_->remainderCaption();
}

// ---------------------------------------------------------------------------
// Steps: the calculator's long keys off the window's thread

bool TForm1::isCalculating() const {
    return steps_->busy();
}

void TForm1::whenIdle(std::function<void()> action) {
    // The action may run after the caller has returned, so its lambda must capture local values by
    // copy.
    steps_->whenIdle(std::move(action));
}

void TForm1::calculatorKey(const CalculatorKey& key) {
    // Everything is measured and decided inside the action: a key queued behind a step must see
    // the lengths that step leaves, not those at the time of the click.
    whenIdle([this, key] {
        // The numbers such a key reads: the entry, the operands and the
        // memory register. Small ones are done in less time than a step's
        // round trip to the worker.
        const calculator::CalculationState& operands = calc_->state();
        const qsizetype size = display_.Memo_Valor->length() + operands.ValorA.size() + operands.ValorB.size() +
                               calc_->memory().size();
        // Both conditions are needed for a step. With an entry of 300 characters, operands of 400
        // and 200 and a memory of 100, the size is 1000. A limit of 1000 would still run the key
        // here, because the comparison is strict.
        if (key.mayTakeLong() && size > inPlaceLimit_)
            startStep([key](calculator::Calculator& calc) { key.run(calc); });
        else
            key.run(*calc_);
    });
    // Done at once, even when the key itself is still queued, so that typing continues in the
    // entry after a click on the keypad.
    focusEntry();
}

void TForm1::startStep(std::function<void(calculator::Calculator&)> key) {
    // Shared between the runner and the closing callback, so the step outlives this method. Its
    // result reaches calc_ and the controls through apply(), which is called for a finished step
    // and not for a cancelled one.
    auto step = std::make_shared<calculator::CalculatorStep>(*calc_, *this, settings::Configuracao(), std::move(key));
    steps_->start(step, [this, step](calculator::CalculatorStep::Outcome outcome) {
        stepFinished(outcome, [this, &step] { step->apply(*calc_, *this); });
    });
}

void TForm1::setLongPasteLimit(qsizetype characters) {
    // The paste waits its turn like a key, so it goes into the entry as the keys before it leave
    // it.
    display_.Memo_Valor->setLongPasteRunner(
        [this](std::shared_ptr<BigTextEdit::LongPaste> paste) { whenIdle([this, paste] { startPaste(paste); }); },
        characters);
}

void TForm1::startPaste(std::shared_ptr<BigTextEdit::LongPaste> paste) {
    using Outcome = calculator::CalculatorStep::Outcome;
    // Runs on the worker, so it touches the paste, the progress sink and the cancel flag and no
    // widget. The entry itself changes in commit(), called from the closing callback.
    auto work = [paste](const calculator::StepProgressSink& progress, const std::atomic<bool>& cancelled) {
        progress({.show = true, .position = 0});
        const bool prepared = paste->prepare([&](qsizetype done, qsizetype total) {
            // Relaxed order is enough, because the flag is a lone signal and no other data is read
            // on the strength of it. Returning false makes prepare() give up, which ends as
            // Cancelled below.
            if (cancelled.load(std::memory_order_relaxed))
                return false;
            // A total of 0 is raised to 1 to avoid dividing by zero. 50 of 200 gives 25, while 200
            // of 200 gives 100 and is held at 99, since the text is not in the entry until
            // commit().
            const qsizetype position = std::min<qsizetype>(99, done * 100 / std::max<qsizetype>(1, total));
            progress({.show = false, .position = int(position)});
            return true;
        });
        return prepared ? Outcome::Done : Outcome::Cancelled;
    };
    // The paste (the replaced entry text with it) is freed on the worker.
    steps_->start(std::move(work), [this, paste](Outcome outcome) {
        stepFinished(outcome, [this, &paste] {
            paste->commit();
            progress_->hideNow();  // a paste has no closing pause
        });
    });
}

// Calls apply at most once and before returning, which is why the callers may capture their shared
// pointer by reference in it. The other two outcomes leave the calculator and the entry untouched.
void TForm1::stepFinished(calculator::CalculatorStep::Outcome outcome, const std::function<void()>& apply) {
    switch (outcome) {
    case calculator::CalculatorStep::Outcome::Done:
        apply();
        break;
    case calculator::CalculatorStep::Outcome::Cancelled:
        progress_->hideNow();
        break;
    case calculator::CalculatorStep::Outcome::OutOfMemory: {
        progress_->hideNow();
        // The keys typed after it expected its result.
        steps_->dropQueued();
        const std::string_view text = localisation::stepTable(language_).outOfMemory;
        // Opened from the event loop because a message box runs a loop of its own, which would
        // otherwise hold up the end of this step. The text is copied into a QString for the
        // delayed call.
        QTimer::singleShot(0, this, [this, message = QString::fromUtf8(text.data(), qsizetype(text.size()))] {
            QMessageBox::critical(this, windowTitle(), message);
        });
        break;
    }
    }
}

void TForm1::cancelStep() {
    if (!steps_->stepRunning())
        return;  // the history's load and save are not cancelled
    // The keys queued behind the step were typed expecting its result: they
    // go with it. Keys typed from now on wait for the cancel and then run on
    // the state as it was before the step.
    steps_->dropQueued();
    steps_->cancel();
    // Hidden without waiting for the worker, which may take a moment to notice the cancel.
    progress_->hideNow();
    focusEntry();
}

void TForm1::stepBusyChanged(bool busy) {
    // Not the same as busy: while the history is loaded or saved the runner is busy with no step
    // running, so neither Esc nor the Cancel button is offered.
    const bool cancellable = steps_->stepRunning();
    escape_->setEnabled(cancellable);
    progress_->setCancellable(cancellable);
    emit calculatingChanged(busy);
}

void TForm1::stepProgress(const calculator::StepProgress& progress) {
    if (!steps_->busy())
        return;  // a late report of a step already over
    // A report that shows the panel starts the bar afresh, and its position is not used.
    if (progress.show)
        progressShow();
    else
        progressSet(progress.position);
}


// ---------------------------------------------------------------------------
// Menus

// Each acts on the entry or the history as they stand after any running step.

void TForm1::MenuItem_VSelecionarClick() {
    // The focus moves immediately and the selection waits, so a late action does not pull the
    // focus away from where the user has gone since.
    focusEntry();
    whenIdle([this] { display_.Memo_Valor->selectAll(); });
}

void TForm1::MenuItem_VCopiarClick() {
    focusEntry();
    whenIdle([this] { copyEntry(); });
}

void TForm1::copyEntry() {
    BigTextEdit* entry = display_.Memo_Valor;
    // Copies the selection, or the whole entry when nothing is selected. An empty entry leaves the
    // clipboard as it was. The clipboard takes ownership of the data object given to it.
    if (entry->hasSelection())
        entry->copy();
    else if (entry->length() > 0)
        QGuiApplication::clipboard()->setMimeData(entry->textMimeData());
}

void TForm1::MenuItem_VColarClick() {
    focusEntry();
    whenIdle([this] { display_.Memo_Valor->paste(); });
}

void TForm1::MenuItem_SelecionarClick() {
    display_.Memo_CalculoAnterior->setFocus(Qt::OtherFocusReason);
    whenIdle([this] { display_.Memo_CalculoAnterior->selectAll(); });
}

void TForm1::MenuItem_CopiarClick() {
    display_.Memo_CalculoAnterior->setFocus(Qt::OtherFocusReason);
    whenIdle([this] {
        // Without a selection in the history, the entry is copied instead, by the same rules as
        // its own Copy.
        if (display_.Memo_CalculoAnterior->hasSelection())
            display_.Memo_CalculoAnterior->copy();
        else
            copyEntry();
    });
}

void TForm1::MenuItem_LimparClick() {
    // Waits for a running step, so that what the step adds to the history is cleared too.
    whenIdle([this] { calc_->clearHistory(); });
    focusEntry();
}

void TForm1::exportHistory(calculator::ExportFormat format) {
    export_.run(format, calc_->texts(), calc_->history().lines(), display_.Image_logo->pixmap().toImage());
}

// ---------------------------------------------------------------------------
// Secondary windows

void TForm1::MI_IdiomaClick() {
    languageWindow_.openOrFocus(this, menus_.MI_Idioma->text());
}

void TForm1::MI_ConfigClick() {
    settingsWindow_.openOrFocus(this, menus_.MI_Config->text());
}

void TForm1::MI_TopicosClick() {
    // The help window has no outcome and no watch: the user closes it.
    helpWindow_.openOrFocus(this, menus_.MI_Topicos->text());
}

void TForm1::MI_sobreClick() {
    aboutWindow_.openOrFocus(this, menus_.MI_sobre->text());
}

void TForm1::Timer_Fechar_Form3Timer() {
    TForm3* about = aboutWindow_.instance();
    // An outcome of 0 means that the window is still in use. The watch then looks again at its
    // next tick, one second later.
    if (!about || about->outcome() == 0)
        return;
    aboutWindow_.finish();
}

// Both requests are read before the window is destroyed.
void TForm1::Timer_Fechar_Form4Timer() {
    localisation::TForm4* window = languageWindow_.instance();
    if (!window)
        return;
    if (window->saveRequested()) {
        // The window pointer must not be used after this call. The saved language is read again by
        // applySavedLanguage, so nothing from the window is needed.
        languageWindow_.finish();
        // The history's words change: after any running step.
        whenIdle([this] { applySavedLanguage(); });
    } else if (window->cancelRequested()) {
        languageWindow_.finish();
    }
}

// The outcome is read before the window is destroyed.
void TForm1::Timer_Fechar_Form6Timer() {
    settings::TForm6* window = settingsWindow_.instance();
    if (!window || window->outcome() == 0)
        return;
    const int outcome = window->outcome();
    settingsWindow_.finish();
    // Other outcomes close the window and leave the settings in memory as they are.
    if (outcome == 1)
        whenIdle([this] { applySavedSettings(); });  // the keys before it use the settings they met
}

void TForm1::applySavedSettings() {
    const platform::FileStatus status = loadSettings();
    // The screens and the separator key are refreshed even when the read failed, because the
    // record has been replaced by then. The error comes last, over a window that already shows the
    // settings in force.
    GroupBox_TelaResize();
    showDecimalSymbol();
    if (!status.ok())
        reportSettingsError(status);
}

void TForm1::applySavedLanguage() {
    // Windows already open keep their language.
    PTraduz_LC_INI();
    // Comes after the language has been applied, so the presentation starts again with the new
    // texts.
    lifecycle_->restartPresentation();
}

void TForm1::Image_logoClick() {
    openMakerWebSite();
}

}  // namespace numelio::shell
