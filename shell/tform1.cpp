#include "shell/tform1.hpp"

#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QFrame>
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
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "calculator/calculadora.hpp"
#include "calculator/history_file.hpp"
#include "help/tform5.hpp"
#include "localisation/lc_ini_file.hpp"
#include "localisation/step_texts.hpp"
#include "localisation/tform4.hpp"
#include "platform/working_folder.hpp"
#include "settings/configuracao.hpp"
#include "settings/tform6.hpp"
#include "shell/busy_entry_filter.hpp"
#include "shell/close_save_dialogs.hpp"
#include "shell/default_advertising.hpp"
#include "shell/fitting_caption.hpp"
#include "shell/history_storage.hpp"
#include "shell/keypad.hpp"
#include "shell/progress_panel.hpp"
#include "shell/startup.hpp"
#include "shell/tform2.hpp"
#include "shell/tform3.hpp"
#include "shell/web_site.hpp"
#include "widgets/big_text_edit.hpp"
#include "widgets/entry_field.hpp"
#include "widgets/html_view.hpp"

namespace numelio::shell {

namespace {

// Distances of GroupBox_TelaResize: the history's share is taken of the group
// box's height less 58 pixels; caption and entry follow at fixed offsets.
constexpr int ScreensReserve = 58;
constexpr int CaptionBelowHistory = 20;
constexpr int CaptionHeight = 16;
constexpr int ScreensBottomMargin = 24;
constexpr int ReserveWithoutHistory = 40;
// FormResize: the advertisement panel is this much taller than its caption label.
constexpr int AdvertisingBeyondCaption = 444;

const QColor Blue(0x00, 0x00, 0xff);
const QColor Brown(0x80, 0x00, 0x00);

QLabel* newLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Text at the top: a label stretched by its anchors keeps its caption where
    // it was (the advertisement caption grows downwards behind its panel).
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    loadShellResources();
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(localisation::TituloPrograma);

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("TForm1Client"));
    client_->setMinimumSize(DesignWidth, DesignHeight);
    client_->resize(DesignWidth, DesignHeight);
    setCentralWidget(client_);
    clientAnchors_ = Anchors(client_);

    createControls();
    keypad_ = new Keypad(client_, clientAnchors_);
    connect(keypad_, &Keypad::keyPressed, this, &TForm1::calculatorKey);
    progress_ = new ProgressPanel(client_, clientAnchors_, [this] { return steps_->busy(); });
    connect(progress_, &ProgressPanel::cancelClicked, this, &TForm1::cancelStep);
    menus_.build(this, Memo_CalculoAnterior, Memo_Valor);
    connectMenus();
    lifecycle_ = new WindowLifecycle(*this, this);
    sobre_.setWatch(this, "Timer_Fechar_Form3", 1000, [this] { Timer_Fechar_Form3Timer(); });
    idioma_.setWatch(this, "Timer_Fechar_Form4", 1000, [this] { Timer_Fechar_Form4Timer(); });
    config_.setWatch(this, "Timer_Fechar_Form6", 1000, [this] { Timer_Fechar_Form6Timer(); });
    for (QTimer* watch : {sobre_.watch(), idioma_.watch(), config_.watch()})
        lifecycle_->stopAtClose(watch);

    calc_ = std::make_unique<calculator::Calculadora>(*this, settings::Configuracao());
    steps_ = new calculator::StepRunner(this);
    connect(steps_, &calculator::StepRunner::busyChanged, this, &TForm1::stepBusyChanged);
    connect(steps_, &calculator::StepRunner::progress, this, &TForm1::stepProgress);
    storage_ = std::make_unique<HistoryStorage>(this, *calc_, *steps_, *this);
    // Esc has a meaning only while a step runs.
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape_->setContext(Qt::WindowShortcut);
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, &TForm1::cancelStep);
    Memo_Valor->setKeyPressHandler([this](QChar c) {
        if (steps_->busy()) {
            // Typed while a step runs: typed again once it has finished.
            steps_->whenIdle([this, c] { Memo_Valor->type(QString(c)); });
            return true;
        }
        if (!calculator::Calculadora::isCommandKey(c))
            return false;
        calculatorKey(CalculatorKey::command(c));
        return true;
    });
    new BusyEntryFilter(Memo_Valor, Memo_Valor->viewport(), *steps_, [this] { cancelStep(); });
    advertising_ = std::make_unique<PresentationOnlyAdvertising>(*this);

    PTraduzir(QStringLiteral("EN"));
    setCaption(Label_MostrarInteiro, QStringLiteral("0"));
    setCaption(Label_MostrarDecimal, QStringLiteral("0"));
    showDecimalSymbol();

#if QT_CONFIG(sessionmanager)
    // The desktop session is ending: the history is saved without a question.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { storage_->saveAtSessionEnd(); });
#endif

    client_->installEventFilter(this);
    GroupBox_Tela->installEventFilter(this);
    Image_logo->installEventFilter(this);

    resize(DesignWidth, DesignHeight + menus_.MainMenuPrincipal->sizeHint().height());
}

TForm1::~TForm1() {
    // A running step is stopped and forgotten before anything it would touch goes.
    steps_->abandon();
    // The calculator talks to the controls; it goes before they do.
    storage_.reset();
    calc_.reset();
    // The rotation talks to this window as its host.
    advertising_.reset();
}

void TForm1::setAdvertising(std::unique_ptr<publ::Advertising> advertising) {
    if (advertising)
        advertising_ = std::move(advertising);
}

// ---------------------------------------------------------------------------
// Construction

void TForm1::createControls() {
    constexpr int L = Anchors::Left, T = Anchors::Top, R = Anchors::Right, B = Anchors::Bottom;

    Image_logo = newLabel(client_, "Image_logo");
    Image_logo->setPixmap(QPixmap(QStringLiteral(":/numelio/logo.png")));
    Image_logo->setCursor(Qt::PointingHandCursor);
    clientAnchors_.place(Image_logo, QRect(3, 3, 136, 40), L | T);

    Label_TMostrarInteiro = newLabel(client_, "Label_TMostrarInteiro");
    clientAnchors_.place(Label_TMostrarInteiro, QRect(144, 3, 100, 17), L | T);
    Label_MostrarInteiro = newLabel(client_, "Label_MostrarInteiro");
    clientAnchors_.place(Label_MostrarInteiro, QRect(256, 3, 40, 17), L | T);
    Label_TMostrarDecimal = newLabel(client_, "Label_TMostrarDecimal");
    clientAnchors_.place(Label_TMostrarDecimal, QRect(144, 24, 100, 17), L | T);
    Label_MostrarDecimal = newLabel(client_, "Label_MostrarDecimal");
    clientAnchors_.place(Label_MostrarDecimal, QRect(256, 24, 40, 17), L | T);

    QFont bold = font();
    bold.setBold(true);
    Label_MostrarMemoria = newLabel(client_, "Label_MostrarMemoria");
    Label_MostrarMemoria->setFont(bold);
    QPalette blue = Label_MostrarMemoria->palette();
    blue.setColor(QPalette::WindowText, Blue);
    Label_MostrarMemoria->setPalette(blue);
    clientAnchors_.place(Label_MostrarMemoria, QRect(448, 3, 20, 17), L | T);

    Label_MostrarErro = newLabel(client_, "Label_MostrarErro");
    Label_MostrarErro->setFont(bold);
    QPalette brown = Label_MostrarErro->palette();
    brown.setColor(QPalette::WindowText, Brown);
    Label_MostrarErro->setPalette(brown);
    clientAnchors_.place(Label_MostrarErro, QRect(440, 27, 20, 17), L | T);

    Button_LimparCalculoAnterior = new QPushButton(client_);
    Button_LimparCalculoAnterior->setObjectName(QStringLiteral("Button_LimparCalculoAnterior"));
    clientAnchors_.place(Button_LimparCalculoAnterior, QRect(480, 3, 164, 21), T | R);
    
    Label_MostrarCalculoAnterior = newLabel(client_, "Label_MostrarCalculoAnterior");
    clientAnchors_.place(Label_MostrarCalculoAnterior, QRect(485, 27, 150, 17), T | R);

    // A rule in the text colour.
    Panel_Divisoria = new QFrame(client_);
    Panel_Divisoria->setObjectName(QStringLiteral("Panel_Divisoria"));
    Panel_Divisoria->setFrameShape(QFrame::NoFrame);
    Panel_Divisoria->setAutoFillBackground(true);
    QPalette rule = Panel_Divisoria->palette();
    rule.setColor(QPalette::Window, rule.color(QPalette::WindowText));
    Panel_Divisoria->setPalette(rule);
    clientAnchors_.place(Panel_Divisoria, QRect(144, 40, 499, 3), L | T | R);

    // The screens: history above, entry below, positioned inside the group box's
    // inner area so that their coordinates do not depend on the style's title.
    GroupBox_Tela = new QGroupBox(client_);
    GroupBox_Tela->setObjectName(QStringLiteral("GroupBox_Tela"));
    clientAnchors_.place(GroupBox_Tela, QRect(8, 48, 636, 248), Anchors::All);
    screensClient_ = new QWidget(GroupBox_Tela);
    screensClient_->setObjectName(QStringLiteral("GroupBox_TelaClient"));
    screensClient_->setGeometry(GroupBox_Tela->contentsRect());
    screensAnchors_ = Anchors(screensClient_);

    Label_CalculoAnterior = newLabel(screensClient_, "Label_CalculoAnterior");
    screensAnchors_.place(Label_CalculoAnterior, QRect(5, 0, 200, 16), L | T);

    // Wraps at any character at its width, with a vertical scroll bar when needed.
    Memo_CalculoAnterior = new BigTextEdit(screensClient_);
    Memo_CalculoAnterior->setObjectName(QStringLiteral("Memo_CalculoAnterior"));
    Memo_CalculoAnterior->setReadOnly(true);
    Memo_CalculoAnterior->setContextMenuPolicy(Qt::CustomContextMenu);
    // Numbers read best in a fixed-pitch font, and the 72-character separator
    // line then fits the box.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    Memo_CalculoAnterior->setFont(fixed);
    screensAnchors_.place(Memo_CalculoAnterior, QRect(5, 16, 605, 84), L | T | R);

    Label_Valor = newLabel(screensClient_, "Label_Valor");
    screensAnchors_.place(Label_Valor, QRect(5, 104, 200, 16), L | T);

    Memo_Valor = new EntryField(screensClient_);
    Memo_Valor->setObjectName(QStringLiteral("Memo_Valor"));
    Memo_Valor->setContextMenuPolicy(Qt::CustomContextMenu);
    QFont entryFont = fixed;
    entryFont.setPointSizeF(fixed.pointSizeF() + 2);
    Memo_Valor->setFont(entryFont);
    screensAnchors_.place(Memo_Valor, QRect(5, 128, 605, 90), L | T | R);

    Label_Publicidade = newLabel(client_, "Label_Publicidade");
    clientAnchors_.place(Label_Publicidade, QRect(656, 3, 120, 16), T | R | B);

    IpHtmlPanel_Publicidade = new widgets::TSupImagemIpHtml(client_);
    IpHtmlPanel_Publicidade->setObjectName(QStringLiteral("IpHtmlPanel_Publicidade"));
    IpHtmlPanel_Publicidade->setFrameShape(QFrame::StyledPanel);
    IpHtmlPanel_Publicidade->setOpenLinks(false);
    IpHtmlPanel_Publicidade->setGeometry(656, 17, 120, 460);
}

void TForm1::connectMenus() {
    const MainMenus& m = menus_;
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
    const std::pair<QAction*, calculator::FormatoExportacao> exports[] = {
        {m.MI_SalvarRTF, calculator::FormatoExportacao::RTF},
        {m.MI_SalvarHTML, calculator::FormatoExportacao::HTML},
        {m.MI_SalvarTXT, calculator::FormatoExportacao::TXT},
        {m.MenuItem_SalvarRTF, calculator::FormatoExportacao::RTF},
        {m.MenuItem_SalvarHTML, calculator::FormatoExportacao::HTML},
        {m.MenuItem_SalvarTXT, calculator::FormatoExportacao::TXT},
    };
    for (const auto& [action, format] : exports)
        connect(action, &QAction::triggered, this, [this, format] { whenIdle([this, format] { exportHistory(format); }); });
    connect(Button_LimparCalculoAnterior, &QPushButton::clicked, this, &TForm1::MenuItem_LimparClick);
}

// ---------------------------------------------------------------------------
// Start-up, translation and layout: the protocol runs in WindowLifecycle

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        lifecycle_->start();
    }
}

void TForm1::reportSettingsError(const platform::FileStatus& status) {
    QMessageBox::critical(this, windowTitle(), status.error);
}

void TForm1::PTraduz_LC_INI() {
    const localisation::LcIniRead leitura =
        localisation::readLcIniReported(platform::workingFilePath(QLatin1String(localisation::NomeArquivoIdioma)));
    lcIni_ = leitura.file;
    // A language file that exists but cannot be read is reported once the
    // window is up, as the other files are; it counts as missing.
    if (!leitura.status.ok())
        QTimer::singleShot(0, this, [this, status = leitura.status] { reportSettingsError(status); });
    const localisation::LanguageChoice escolha = localisation::validateLcIni(lcIni_);
    IdiomaPendente = escolha.idiomaPendente;
    PTraduzir(QString::fromLatin1(localisation::languageCode(escolha.language)));
}

QString TForm1::codigoPublFromLcIni() const {
    const std::string codigo = localisation::codigoPubl(lcIni_);
    return platform::decode1252(QByteArrayView(codigo.data(), static_cast<qsizetype>(codigo.size())));
}

void TForm1::clearOpenFlags() {
    sobre_.clearOpenFlag();
    idioma_.clearOpenFlag();
    ajuda_.clearOpenFlag();
    config_.clearOpenFlag();
}

platform::FileStatus TForm1::Carregar_CONFIG_INI() {
    return CarregarConfiguracao();
}

void TForm1::resetCalculator() {
    calc_->reset();
}

void TForm1::restoreFromMinimized() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
}

void TForm1::showNewSplash() {
    splash_.openNew(this)->show();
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
    return splash_.instance()->progress();
}

void TForm1::setSplashProgress(int value) {
    splash_.instance()->setProgress(value);
}

void TForm1::advanceSplash(int step) {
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
    if (lifecycle_->closeRequested())
        QMainWindow::closeEvent(event);
    else
        event->ignore();
}

void TForm1::abandonStep() {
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
    QTimer::singleShot(0, steps_, &calculator::StepRunner::runQueued);
}

void TForm1::dropQueuedKeys() {
    steps_->dropQueued();
}

bool TForm1::historyLoadPending() const {
    return calc_->historicoAntesDaCarga().pendente();
}

bool TForm1::saveHistoryAtClose() {
    return calculator::SaveHistoryAtClose({
        .save = [this] { return storage_->MemoriaDeCalcDescarregar(); },
        .ask = [this](const platform::FileStatus& failure) { return askAboutFailedSave(this, language_, failure); },
        .chooseFile = [this] { return chooseHistoryFile(this, language_); },
        .saveAs = [this](const QString& path) { return storage_->saveTo(path); },
    });
}

void TForm1::tellRescuedHistories() {
    shell::tellRescuedHistories(this, language_, calculator::TakeRescuedHistories(platform::workingFolder()));
}

// ---------------------------------------------------------------------------
// History file

void TForm1::loadHistoryWhenIdle() {
    whenIdle([this] { MemoriaDeCalcCarregar(); });
}

void TForm1::MemoriaDeCalcCarregar() {
    lifecycle_->historyLoadStarted();
    storage_->MemoriaDeCalcCarregar();
    steps_->runQueued();
    lifecycle_->historyLoadFinished();
}

void TForm1::PTraduzir(const QString& codigo) {
    if (const localisation::TextosPrincipal* textos = localisation::TextosDoIdioma(codigo)) {
        applyTexts(*textos);
        language_ = localisation::languageFromCode(codigo.toStdString()).value_or(localisation::Language::EN);
    }

    const localisation::StepTable& stepTexts = localisation::stepTable(language_);
    progress_->setCancelTexts(fromUtf8(stepTexts.cancel), fromUtf8(stepTexts.cancelAccessible));

    // The pop-up menus repeat the main menu's words, whatever the language.
    menus_.copyCaptionsToPopups(Button_LimparCalculoAnterior->text());
}

const localisation::TextosPrincipal& TForm1::textos() const {
    return calc_->textos();
}

void TForm1::applyTexts(const localisation::TextosPrincipal& t) {
    menus_.translate(t);
    Label_Publicidade->setText(t.Label_Publicidade);
    IpHtmlPanel_Publicidade->setAccessibleName(t.Label_Publicidade);
    setCaption(Label_TMostrarInteiro, t.Label_TMostrarInteiro);
    setCaption(Label_TMostrarDecimal, t.Label_TMostrarDecimal);
    setFittingCaption(Button_LimparCalculoAnterior, t.Button_LimparCalculoAnterior, font());
    GroupBox_Tela->setTitle(t.GroupBox_Tela);
    setCaption(Label_CalculoAnterior, t.Label_CalculoAnterior);
    setCaption(Label_Valor, t.Label_Valor);
    keypad_->setQuotientCaptions(t.SpButton_OpDiv, t.SpButton_OpResto);

    // The message texts: the history's words, and the counter shown now.
    calc_->setTextos(t);
    setCaption(Label_MostrarCalculoAnterior, QString::number(calc_->historico().QtdCalcAnt()) + t.TxtCalcAnteriores);
}

void TForm1::Dimensoes_Iniciais() {
    clientAnchors_.place(Label_Publicidade, QRect(Label_Publicidade->pos(), QSize(Label_Publicidade->width(), 16)));
    IpHtmlPanel_Publicidade->resize(IpHtmlPanel_Publicidade->width(), 460);
    clientAnchors_.place(GroupBox_Tela, QRect(GroupBox_Tela->pos(), QSize(GroupBox_Tela->width(), 248)));
    layoutScreens();
    screensAnchors_.place(Memo_CalculoAnterior, QRect(Memo_CalculoAnterior->pos(), QSize(620, Memo_CalculoAnterior->height())));
    screensAnchors_.place(Memo_Valor, QRect(Memo_Valor->pos(), QSize(620, Memo_Valor->height())));

    keypad_->placeRows();
    FormResize();
}

void TForm1::layoutScreens() {
    const QRect inner = GroupBox_Tela->contentsRect();
    if (screensClient_->geometry() != inner)
        screensClient_->setGeometry(inner);
    screensAnchors_.apply();
    GroupBox_TelaResize();
}

void TForm1::GroupBox_TelaResize() {
    const int H = GroupBox_Tela->height();
    const int share = settings::Configuracao().TelaCalcAnt;
    const int x = Memo_Valor->x();
    const int w = Memo_Valor->width();
    int captionTop;
    int entryTop;
    int entryHeight;
    if (share > 0) {
        Label_CalculoAnterior->show();
        Memo_CalculoAnterior->show();
        // Truncated toward zero, as the share is a percentage of whole pixels.
        const int history = static_cast<int>(std::trunc(share / 100.0 * (H - ScreensReserve)));
        screensAnchors_.place(Memo_CalculoAnterior,
                           QRect(Memo_CalculoAnterior->x(), Memo_CalculoAnterior->y(), Memo_CalculoAnterior->width(),
                                 std::max(0, history)));
        captionTop = history + CaptionBelowHistory;
        entryTop = captionTop + CaptionHeight;
        entryHeight = H - entryTop - ScreensBottomMargin;
    } else {
        Label_CalculoAnterior->hide();
        Memo_CalculoAnterior->hide();
        captionTop = 0;
        entryTop = CaptionHeight;
        entryHeight = H - ReserveWithoutHistory;
    }
    screensAnchors_.place(Label_Valor, QRect(QPoint(Label_Valor->x(), captionTop), Label_Valor->size()));
    screensAnchors_.place(Memo_Valor, QRect(x, entryTop, w, std::max(0, entryHeight)));
}

void TForm1::FormResize() {
    IpHtmlPanel_Publicidade->setGeometry(Label_Publicidade->x(), IpHtmlPanel_Publicidade->y(),
                                         IpHtmlPanel_Publicidade->width(),
                                         Label_Publicidade->height() + AdvertisingBeyondCaption);
}

void TForm1::showDecimalSymbol() {
    keypad_->setSeparatorCaption(QString(settings::Configuracao().SimboloD));
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == client_) {
            clientAnchors_.apply();
            FormResize();
        } else if (watched == GroupBox_Tela) {
            layoutScreens();
        }
    } else if (watched == Image_logo && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && Image_logo->rect().contains(mouse->position().toPoint()))
            Image_logoClick();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::setCaption(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();  // labels size themselves to their text
}

void TForm1::focusEntry() {
    Memo_Valor->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------
// CalculatorView

platform::CompactText TForm1::entryText() const {
    return Memo_Valor->compactText();
}

void TForm1::setEntryText(const platform::CompactText& text) {
    Memo_Valor->setText(text);
    Memo_Valor->setCursorPosition(Memo_Valor->length());
}

void TForm1::replaceEntrySelection(const QString& text) {
    Memo_Valor->replaceSelection(text);
}

void TForm1::entryBackspace() {
    const qsizetype start = Memo_Valor->selectionStart();
    if (start <= 0)
        return;
    Memo_Valor->setSelection(start - 1, start);
    Memo_Valor->replaceSelection(QString());
}

void TForm1::setErrorText(const QString& text) {
    setCaption(Label_MostrarErro, text);
}

void TForm1::setDigitCounters(qsizetype inteiro, qsizetype decimal) {
    setCaption(Label_MostrarInteiro, QString::number(inteiro));
    setCaption(Label_MostrarDecimal, QString::number(decimal));
}

void TForm1::setMemoryIndicator(const QString& text) {
    setCaption(Label_MostrarMemoria, text);
}

void TForm1::setHistoryCounter(const QString& text) {
    setCaption(Label_MostrarCalculoAnterior, text);
}

void TForm1::historyInsertAtTop(const platform::CompactLines& lines) {
    if (lines.isEmpty())
        return;
    // An empty box holds one empty line that is not history.
    if (historyLines_ > 0)
        Memo_CalculoAnterior->insertLinesAtTop(lines);
    else
        Memo_CalculoAnterior->setLines(lines);
    historyLines_ += lines.size();
    Memo_CalculoAnterior->verticalScrollBar()->setValue(0);  // the newest entry in view
}

void TForm1::historyAppend(const platform::CompactLines& lines) {
    if (lines.isEmpty())
        return;
    if (historyLines_ > 0)
        Memo_CalculoAnterior->appendLines(lines);
    else
        Memo_CalculoAnterior->setLines(lines);
    historyLines_ += lines.size();
}

void TForm1::historySetLines(const platform::CompactLines& lines) {
    Memo_CalculoAnterior->setLines(lines);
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
    steps_->whenIdle(std::move(action));
}

void TForm1::calculatorKey(const CalculatorKey& key) {
    whenIdle([this, key] {
        // The numbers such a key reads: the entry, the operands and the
        // memory register. Small ones are done in less time than a step's
        // round trip to the worker.
        const calculator::EstadoCalculo& estado = calc_->estado();
        const qsizetype size = Memo_Valor->length() + estado.ValorA.size() + estado.ValorB.size() +
                               calc_->memoria().size();
        if (key.mayTakeLong() && size > inPlaceLimit_)
            startStep([key](calculator::Calculadora& calc) { key.run(calc); });
        else
            key.run(*calc_);
    });
    focusEntry();
}

void TForm1::startStep(std::function<void(calculator::Calculadora&)> key) {
    auto step = std::make_shared<calculator::CalculatorStep>(*calc_, *this, settings::Configuracao(), std::move(key));
    steps_->start(step, [this, step](calculator::CalculatorStep::Outcome outcome) {
        switch (outcome) {
        case calculator::CalculatorStep::Outcome::Done:
            step->apply(*calc_, *this);
            break;
        case calculator::CalculatorStep::Outcome::Cancelled:
            progress_->hideNow();
            break;
        case calculator::CalculatorStep::Outcome::OutOfMemory: {
            progress_->hideNow();
            // The keys typed after it expected its result.
            steps_->dropQueued();
            const std::string_view text = localisation::stepTable(language_).outOfMemory;
            QTimer::singleShot(0, this, [this, message = QString::fromUtf8(text.data(), qsizetype(text.size()))] {
                QMessageBox::critical(this, windowTitle(), message);
            });
            break;
        }
        }
    });
}

void TForm1::cancelStep() {
    if (!steps_->stepRunning())
        return;  // the history's load and save are not cancelled
    // The keys queued behind the step were typed expecting its result: they
    // go with it. Keys typed from now on wait for the cancel and then run on
    // the state as it was before the step.
    steps_->dropQueued();
    steps_->cancel();
    progress_->hideNow();
    focusEntry();
}

void TForm1::stepBusyChanged(bool busy) {
    const bool cancellable = steps_->stepRunning();
    escape_->setEnabled(cancellable);
    progress_->setCancellable(cancellable);
    emit calculatingChanged(busy);
}

void TForm1::stepProgress(const calculator::StepProgress& progress) {
    if (!steps_->busy())
        return;  // a late report of a step already over
    if (progress.show)
        progressShow();
    else
        progressSet(progress.position);
}


// ---------------------------------------------------------------------------
// Menus

// Each acts on the entry or the history as they stand after any running step.

void TForm1::MenuItem_VSelecionarClick() {
    focusEntry();
    whenIdle([this] { Memo_Valor->selectAll(); });
}

void TForm1::MenuItem_VCopiarClick() {
    focusEntry();
    whenIdle([this] { Memo_Valor->copy(); });
}

void TForm1::MenuItem_VColarClick() {
    focusEntry();
    whenIdle([this] { Memo_Valor->paste(); });
}

void TForm1::MenuItem_SelecionarClick() {
    Memo_CalculoAnterior->setFocus(Qt::OtherFocusReason);
    whenIdle([this] { Memo_CalculoAnterior->selectAll(); });
}

void TForm1::MenuItem_CopiarClick() {
    Memo_CalculoAnterior->setFocus(Qt::OtherFocusReason);
    whenIdle([this] { Memo_CalculoAnterior->copy(); });
}

void TForm1::MenuItem_LimparClick() {
    whenIdle([this] { calc_->limparHistorico(); });
    focusEntry();
}

void TForm1::exportHistory(calculator::FormatoExportacao format) {
    export_.run(format, calc_->textos(), calc_->historico().linhas(), Image_logo->pixmap().toImage());
}

// ---------------------------------------------------------------------------
// Secondary windows

void TForm1::MI_IdiomaClick() {
    idioma_.openOrFocus(this, menus_.MI_Idioma->text());
}

void TForm1::MI_ConfigClick() {
    config_.openOrFocus(this, menus_.MI_Config->text());
}

void TForm1::MI_TopicosClick() {
    // The help window has no outcome and no watch: the user closes it.
    ajuda_.openOrFocus(this, menus_.MI_Topicos->text());
}

void TForm1::MI_sobreClick() {
    sobre_.openOrFocus(this, menus_.MI_sobre->text());
}

void TForm1::Timer_Fechar_Form3Timer() {
    TForm3* sobre = sobre_.instance();
    if (!sobre || sobre->outcome() == 0)
        return;
    sobre_.finish();
}

// Both requests are read before the window is destroyed.
void TForm1::Timer_Fechar_Form4Timer() {
    localisation::TForm4* idioma = idioma_.instance();
    if (!idioma)
        return;
    if (idioma->saveRequested()) {
        idioma_.finish();
        // The history's words change: after any running step.
        whenIdle([this] { applySavedLanguage(); });
    } else if (idioma->cancelRequested()) {
        idioma_.finish();
    }
}

// The outcome is read before the window is destroyed.
void TForm1::Timer_Fechar_Form6Timer() {
    settings::TForm6* config = config_.instance();
    if (!config || config->outcome() == 0)
        return;
    const int outcome = config->outcome();
    config_.finish();
    if (outcome == 1)
        whenIdle([this] { applySavedSettings(); });  // the keys before it use the settings they met
}

void TForm1::applySavedSettings() {
    const platform::FileStatus status = CarregarConfiguracao();
    GroupBox_TelaResize();
    showDecimalSymbol();
    if (!status.ok())
        reportSettingsError(status);
}

void TForm1::applySavedLanguage() {
    // Windows already open keep their language.
    PTraduz_LC_INI();
    lifecycle_->restartPresentation();
}

void TForm1::Image_logoClick() {
    openMakerWebSite();
}

}  // namespace numelio::shell
