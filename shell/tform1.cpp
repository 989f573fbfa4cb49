#include "shell/tform1.hpp"

#include "widgets/html_view.hpp"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSessionManager>
#include <QShortcut>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "widgets/html_view.hpp"

#include "calculator/calculator.hpp"
#include "calculator/history_file.hpp"
#include "calculator/logo_bmp.hpp"
#include "help/tform5.hpp"
#include "localisation/close_save_texts.hpp"
#include "localisation/lc_ini_file.hpp"
#include "localisation/step_texts.hpp"
#include "localisation/tform4.hpp"
#include "settings/settings_record.hpp"
#include "settings/tform6.hpp"
#include "widgets/big_text_edit.hpp"
#include "shell/default_advertising.hpp"
#include "app/deployment.hpp"
#include "widgets/entry_field.hpp"
#include "widgets/popup_shortcuts.hpp"
#include "shell/startup.hpp"
#include "shell/tform2.hpp"
#include "shell/tform3.hpp"
#include "shell/web_site.hpp"
#include "platform/working_folder.hpp"

namespace numelio::shell {

namespace {

// Looks for line breaks in `lines` on the worker thread, so that the history
// box takes lines of 10^8 digits without scanning them on the window's thread.
void noteLineBreaks(platform::CompactLines& lines) {
    for (platform::CompactText& line : lines) line.noteLineBreaks();
}

constexpr int KeyWidth = 60;
constexpr int KeyHeight = 56;
constexpr int HalfKeyHeight = 27;
constexpr int KeyColumns[] = {8, 72, 136, 200, 264, 328, 392, 456, 520, 584};
constexpr int KeyRows[] = {300, 360, 420};
constexpr int RemainKeyTop = 449;

// Distances of GroupBox_TelaResize: the history's share is taken of the group
// box's height less 58 pixels; caption and entry follow at fixed offsets.
constexpr int TelaReserva = 58;
constexpr int TelaLegendaAbaixoDoHistorico = 20;
constexpr int TelaLegendaAltura = 16;
constexpr int TelaMargemInferior = 24;
constexpr int TelaSemHistoricoReserva = 40;
// The progress panel appears once a step has lasted this long.
constexpr qint64 ProgressVisibleAfterMs = 100;
// FormResize: the advertisement panel is this much taller than its caption label.
constexpr int PublicidadeAlemDaLegenda = 444;

// The batch mode runs in main before any window exists, and the program ends
// after a batch run: a window exists only when it did not run.
constexpr bool ExecutouModoSilencioso = false;

const QColor Azul(0x00, 0x00, 0xff);
const QColor Marrom(0x80, 0x00, 0x00);

// Sets a button's caption in `base`, made to fit the button: the keys and the
// clear button have fixed sizes, and captions vary with the language and the
// system's fonts. A bold caption that does not fit first loses the bold, then
// shrinks.
void legendaQueCabe(QAbstractButton* button, const QString& text, const QFont& base) {
    button->setText(text);
    const int room = button->width() - 6;
    auto cabe = [&](const QFont& f) { return QFontMetrics(f).horizontalAdvance(text) <= room; };
    QFont f = base;
    if (!cabe(f) && f.bold())
        f.setBold(false);
    while (f.pointSizeF() > 6 && !cabe(f))
        f.setPointSizeF(f.pointSizeF() - 0.5);
    button->setFont(f);
}

QLabel* novaLegenda(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Text at the top: a label stretched by its anchors keeps its caption where
    // it was (the advertisement caption grows downwards behind its panel).
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    loadShellResources();
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(localisation::ProgramTitle);

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("TForm1Client"));
    client_->setMinimumSize(DesignWidth, DesignHeight);
    client_->resize(DesignWidth, DesignHeight);
    setCentralWidget(client_);
    clientAnchors_ = Anchors(client_);

    criarControles();
    criarTeclado();
    criarPainelProgresso();
    criarMenus();
    criarTimers();

    calc_ = std::make_unique<calculator::Calculator>(*this, settings::Configuracao());
    steps_ = new calculator::StepRunner(this);
    connect(steps_, &calculator::StepRunner::busyChanged, this, &TForm1::stepBusyChanged);
    connect(steps_, &calculator::StepRunner::progress, this, &TForm1::stepProgress);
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
        if (!calculator::Calculator::isCommandKey(c))
            return false;
        calculatorKey([c](calculator::Calculator& calc) { calc.Memo_ValorKeyPress(c); },
                      calculator::Calculator::commandMayTakeLong(c));
        return true;
    });
    Memo_Valor->installEventFilter(this);
    Memo_Valor->viewport()->installEventFilter(this);
    advertising_ = std::make_unique<PresentationOnlyAdvertising>(*this);
    sobre_.setCheck([this] { Timer_Fechar_Form3Timer(); });
    idioma_.setCheck([this] { Timer_Fechar_Form4Timer(); });
    config_.setCheck([this] { Timer_Fechar_Form6Timer(); });

    PTraduzir(QStringLiteral("EN"));
    setCaption(Label_MostrarInteiro, QStringLiteral("0"));
    setCaption(Label_MostrarDecimal, QStringLiteral("0"));
    MostrarSimboloD();

#if QT_CONFIG(sessionmanager)
    // The desktop session is ending: the history is saved without a question.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { saveHistoryAtSessionEnd(); });
#endif

    client_->installEventFilter(this);
    GroupBox_Tela->installEventFilter(this);
    Panel_Barra->installEventFilter(this);
    Image_logo->installEventFilter(this);

    resize(DesignWidth, DesignHeight + MainMenuPrincipal->sizeHint().height());
}

TForm1::~TForm1() {
    // A running step is stopped and forgotten before anything it would touch goes.
    steps_->abandon();
    // The calculator talks to the controls; it goes before they do.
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

void TForm1::criarControles() {
    constexpr int L = Anchors::Left, T = Anchors::Top, R = Anchors::Right, B = Anchors::Bottom;

    Image_logo = novaLegenda(client_, "Image_logo");
    Image_logo->setPixmap(QPixmap(QStringLiteral(":/numelio/logo.png")));
    Image_logo->setCursor(Qt::PointingHandCursor);
    clientAnchors_.place(Image_logo, QRect(3, 3, 136, 40), L | T);

    Label_TMostrarInteiro = novaLegenda(client_, "Label_TMostrarInteiro");
    clientAnchors_.place(Label_TMostrarInteiro, QRect(144, 3, 100, 17), L | T);
    Label_MostrarInteiro = novaLegenda(client_, "Label_MostrarInteiro");
    clientAnchors_.place(Label_MostrarInteiro, QRect(256, 3, 40, 17), L | T);
    Label_TMostrarDecimal = novaLegenda(client_, "Label_TMostrarDecimal");
    clientAnchors_.place(Label_TMostrarDecimal, QRect(144, 24, 100, 17), L | T);
    Label_MostrarDecimal = novaLegenda(client_, "Label_MostrarDecimal");
    clientAnchors_.place(Label_MostrarDecimal, QRect(256, 24, 40, 17), L | T);

    QFont negrito = font();
    negrito.setBold(true);
    Label_MostrarMemoria = novaLegenda(client_, "Label_MostrarMemoria");
    Label_MostrarMemoria->setFont(negrito);
    QPalette azul = Label_MostrarMemoria->palette();
    azul.setColor(QPalette::WindowText, Azul);
    Label_MostrarMemoria->setPalette(azul);
    clientAnchors_.place(Label_MostrarMemoria, QRect(448, 3, 20, 17), L | T);

    Label_MostrarErro = novaLegenda(client_, "Label_MostrarErro");
    Label_MostrarErro->setFont(negrito);
    QPalette marrom = Label_MostrarErro->palette();
    marrom.setColor(QPalette::WindowText, Marrom);
    Label_MostrarErro->setPalette(marrom);
    clientAnchors_.place(Label_MostrarErro, QRect(440, 27, 20, 17), L | T);

    Button_LimparCalculoAnterior = new QPushButton(client_);
    Button_LimparCalculoAnterior->setObjectName(QStringLiteral("Button_LimparCalculoAnterior"));
    clientAnchors_.place(Button_LimparCalculoAnterior, QRect(480, 3, 164, 21), T | R);
    connect(Button_LimparCalculoAnterior, &QPushButton::clicked, this, &TForm1::MenuItem_LimparClick);

    Label_MostrarCalculoAnterior = novaLegenda(client_, "Label_MostrarCalculoAnterior");
    clientAnchors_.place(Label_MostrarCalculoAnterior, QRect(485, 27, 150, 17), T | R);

    // A rule in the text colour.
    Panel_Divisoria = new QFrame(client_);
    Panel_Divisoria->setObjectName(QStringLiteral("Panel_Divisoria"));
    Panel_Divisoria->setFrameShape(QFrame::NoFrame);
    Panel_Divisoria->setAutoFillBackground(true);
    QPalette regua = Panel_Divisoria->palette();
    regua.setColor(QPalette::Window, regua.color(QPalette::WindowText));
    Panel_Divisoria->setPalette(regua);
    clientAnchors_.place(Panel_Divisoria, QRect(144, 40, 499, 3), L | T | R);

    // The screens: history above, entry below, positioned inside the group box's
    // inner area so that their coordinates do not depend on the style's title.
    GroupBox_Tela = new QGroupBox(client_);
    GroupBox_Tela->setObjectName(QStringLiteral("GroupBox_Tela"));
    clientAnchors_.place(GroupBox_Tela, QRect(8, 48, 636, 248), Anchors::All);
    telaClient_ = new QWidget(GroupBox_Tela);
    telaClient_->setObjectName(QStringLiteral("GroupBox_TelaClient"));
    telaClient_->setGeometry(GroupBox_Tela->contentsRect());
    telaAnchors_ = Anchors(telaClient_);

    Label_CalculoAnterior = novaLegenda(telaClient_, "Label_CalculoAnterior");
    telaAnchors_.place(Label_CalculoAnterior, QRect(5, 0, 200, 16), L | T);

    // Wraps at any character at its width, with a vertical scroll bar when needed.
    Memo_CalculoAnterior = new BigTextEdit(telaClient_);
    Memo_CalculoAnterior->setObjectName(QStringLiteral("Memo_CalculoAnterior"));
    Memo_CalculoAnterior->setReadOnly(true);
    Memo_CalculoAnterior->setContextMenuPolicy(Qt::CustomContextMenu);
    // Numbers read best in a fixed-pitch font, and the 72-character separator
    // line then fits the box.
    const QFont fixa = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    Memo_CalculoAnterior->setFont(fixa);
    telaAnchors_.place(Memo_CalculoAnterior, QRect(5, 16, 605, 84), L | T | R);

    Label_Valor = novaLegenda(telaClient_, "Label_Valor");
    telaAnchors_.place(Label_Valor, QRect(5, 104, 200, 16), L | T);

    Memo_Valor = new EntryField(telaClient_);
    Memo_Valor->setObjectName(QStringLiteral("Memo_Valor"));
    Memo_Valor->setContextMenuPolicy(Qt::CustomContextMenu);
    QFont tela = fixa;
    tela.setPointSizeF(fixa.pointSizeF() + 2);
    Memo_Valor->setFont(tela);
    telaAnchors_.place(Memo_Valor, QRect(5, 128, 605, 90), L | T | R);

    Label_Publicidade = novaLegenda(client_, "Label_Publicidade");
    clientAnchors_.place(Label_Publicidade, QRect(656, 3, 120, 16), T | R | B);

    IpHtmlPanel_Publicidade = new widgets::TSupImagemIpHtml(client_);
    IpHtmlPanel_Publicidade->setObjectName(QStringLiteral("IpHtmlPanel_Publicidade"));
    IpHtmlPanel_Publicidade->setFrameShape(QFrame::StyledPanel);
    IpHtmlPanel_Publicidade->setOpenLinks(false);
    IpHtmlPanel_Publicidade->setGeometry(656, 17, 120, 460);
}

void TForm1::criarTeclado() {
    fonteDasTeclas_ = font();
    fonteDasTeclas_.setPointSizeF(font().pointSizeF() + 2);
    fonteDasTeclas_.setBold(true);
    struct Tecla {
        const char* nome;
        QString legenda;  // empty: set later from the settings or the language table
        int coluna;
        int linha;
        void (TForm1::*clique)();
    };
    const Tecla teclas[] = {
        {"SpButton_07", QStringLiteral("7"), 0, 0, &TForm1::SpButton_07Click},
        {"SpButton_08", QStringLiteral("8"), 1, 0, &TForm1::SpButton_08Click},
        {"SpButton_09", QStringLiteral("9"), 2, 0, &TForm1::SpButton_09Click},
        {"SpButton_003", QStringLiteral("000"), 3, 0, &TForm1::SpButton_003Click},
        {"SpButton_Separador", QString(), 4, 0, &TForm1::SpButton_SeparadorClick},
        {"SpButton_Backspace", QStringLiteral("Backspace"), 5, 0, &TForm1::SpButton_BackspaceClick},
        {"SpButton_CE", QStringLiteral("CE"), 6, 0, &TForm1::SpButton_CEClick},
        {"SpButton_C", QStringLiteral("C"), 7, 0, &TForm1::SpButton_CClick},
        {"SpButton_CM", QStringLiteral("CM"), 8, 0, &TForm1::SpButton_CMClick},
        {"SpButton_M", QStringLiteral("M"), 9, 0, &TForm1::SpButton_MClick},
        {"SpButton_04", QStringLiteral("4"), 0, 1, &TForm1::SpButton_04Click},
        {"SpButton_05", QStringLiteral("5"), 1, 1, &TForm1::SpButton_05Click},
        {"SpButton_06", QStringLiteral("6"), 2, 1, &TForm1::SpButton_06Click},
        {"SpButton_002", QStringLiteral("00"), 3, 1, &TForm1::SpButton_002Click},
        {"SpButton_OpDividir", QStringLiteral("\u00f7"), 4, 1, &TForm1::SpButton_OpDividirClick},
        {"SpButton_OpSubtrair", QStringLiteral("-"), 5, 1, &TForm1::SpButton_OpSubtrairClick},
        {"SpButton_OpRaiz", QStringLiteral("V\u00af"), 6, 1, &TForm1::SpButton_OpRaizClick},
        {"SpButton_Inverter", QStringLiteral("-/+"), 7, 1, &TForm1::SpButton_InverterClick},
        {"SpButton_IgualPorcento", QStringLiteral("%"), 8, 1, &TForm1::SpButton_IgualPorcentoClick},
        {"SpButton_Mmenos", QStringLiteral("M-"), 9, 1, &TForm1::SpButton_MmenosClick},
        {"SpButton_01", QStringLiteral("1"), 0, 2, &TForm1::SpButton_01Click},
        {"SpButton_02", QStringLiteral("2"), 1, 2, &TForm1::SpButton_02Click},
        {"SpButton_03", QStringLiteral("3"), 2, 2, &TForm1::SpButton_03Click},
        {"SpButton_001", QStringLiteral("0"), 3, 2, &TForm1::SpButton_001Click},
        {"SpButton_OpMultiplicar", QStringLiteral("\u00d7"), 4, 2, &TForm1::SpButton_OpMultiplicarClick},
        {"SpButton_OpSomar", QStringLiteral("+"), 5, 2, &TForm1::SpButton_OpSomarClick},
        {"SpButton_OpDiv", QString(), 6, 2, &TForm1::SpButton_OpDivClick},
        {"SpButton_OpResto", QString(), 6, 2, &TForm1::SpButton_OpRestoClick},
        {"SpButton_Pi", QStringLiteral("Pi"), 7, 2, &TForm1::SpButton_PiClick},
        {"SpButton_Igual", QStringLiteral("="), 8, 2, &TForm1::SpButton_IgualClick},
        {"SpButton_Mmais", QStringLiteral("M+"), 9, 2, &TForm1::SpButton_MmaisClick},
    };
    for (const Tecla& t : teclas) {
        auto* key = new QToolButton(client_);
        key->setObjectName(QLatin1String(t.nome));
        key->setAutoRaise(true);            // flat until the pointer is over it
        key->setFocusPolicy(Qt::NoFocus);   // the keyboard stays with the entry field
        QRect cell(KeyColumns[t.coluna], KeyRows[t.linha], KeyWidth, KeyHeight);
        const QLatin1String nome(t.nome);
        if (nome == QLatin1String("SpButton_OpDiv")) {
            cell.setHeight(HalfKeyHeight);
            SpButton_OpDiv = key;
        } else if (nome == QLatin1String("SpButton_OpResto")) {
            cell = QRect(cell.x(), RemainKeyTop, KeyWidth, HalfKeyHeight);
            SpButton_OpResto = key;
        } else if (nome == QLatin1String("SpButton_Separador")) {
            SpButton_Separador = key;
        }
        teclasPorLinha_[t.linha].push_back(key);
        clientAnchors_.place(key, cell, Anchors::Left | Anchors::Bottom);
        legendaQueCabe(key, t.legenda, fonteDasTeclas_);
        connect(key, &QToolButton::clicked, this, t.clique);
    }
}

void TForm1::criarPainelProgresso() {
    Panel_Barra = new QFrame(client_);
    Panel_Barra->setObjectName(QStringLiteral("Panel_Barra"));
    Panel_Barra->setFrameShape(QFrame::NoFrame);
    // Opaque, so that repainting it during a calculation does not repaint the
    // text boxes under it, whose numbers can be a million digits long.
    Panel_Barra->setAutoFillBackground(true);
    clientAnchors_.place(Panel_Barra, QRect(136, 180, 378, 40),
                         Anchors::Left | Anchors::Top | Anchors::Right);
    barraAnchors_ = Anchors(Panel_Barra);

    barraFundo_ = new QLineEdit(Panel_Barra);
    barraFundo_->setObjectName(QStringLiteral("Panel_BarraFundo"));
    barraFundo_->setReadOnly(true);
    barraFundo_->setFocusPolicy(Qt::NoFocus);
    QPalette cinza = barraFundo_->palette();
    cinza.setColor(QPalette::Base, cinza.color(QPalette::Button));
    barraFundo_->setPalette(cinza);
    barraAnchors_.place(barraFundo_, QRect(0, 0, 378, 40), Anchors::All);

    ProgressBar_Barra = new QProgressBar(Panel_Barra);
    ProgressBar_Barra->setObjectName(QStringLiteral("ProgressBar_Barra"));
    ProgressBar_Barra->setRange(0, 100);
    ProgressBar_Barra->setTextVisible(false);
    barraAnchors_.place(ProgressBar_Barra, QRect(6, 8, 367, 24), Anchors::Left | Anchors::Top);

    Button_Cancelar = new QPushButton(Panel_Barra);
    Button_Cancelar->setObjectName(QStringLiteral("Button_Cancelar"));
    Button_Cancelar->setFocusPolicy(Qt::NoFocus);  // the keyboard stays with the entry field; Esc cancels too
    barraAnchors_.place(Button_Cancelar, QRect(297, 6, 76, 28), Anchors::Left | Anchors::Top);
    Button_Cancelar->hide();
    connect(Button_Cancelar, &QPushButton::clicked, this, &TForm1::cancelStep);

    Panel_Barra->hide();
    Panel_Barra->raise();

    // A step's panel appears once it has lasted long enough to be seen, with
    // its Cancel button, even when the step moves no bar.
    stepPanel_ = new QTimer(this);
    stepPanel_->setSingleShot(true);
    connect(stepPanel_, &QTimer::timeout, this, [this] {
        if (!steps_->busy())
            return;
        Panel_Barra->raise();
        Panel_Barra->show();
    });

    progressHide_ = new QTimer(this);
    progressHide_->setSingleShot(true);
    connect(progressHide_, &QTimer::timeout, Panel_Barra, &QWidget::hide);
}

void TForm1::criarMenus() {
    MainMenuPrincipal = new QMenuBar(this);
    MainMenuPrincipal->setObjectName(QStringLiteral("MainMenuPrincipal"));
    setMenuBar(MainMenuPrincipal);

    auto titulo = [this](const char* nome) {
        QMenu* menu = MainMenuPrincipal->addMenu(QString());
        menu->setObjectName(QLatin1String(nome));
        return menu;
    };
    auto item = [this](QMenu* menu, const char* nome, const QKeySequence& atalho, void (TForm1::*clique)()) {
        QAction* action = menu->addAction(QString());
        action->setObjectName(QLatin1String(nome));
        action->setShortcut(atalho);
        connect(action, &QAction::triggered, this, clique);
        return action;
    };
    const QKeySequence nenhum;

    MM_Valor = titulo("MM_Valor");
    MI_Selecionar = item(MM_Valor, "MI_Selecionar", QKeySequence(Qt::CTRL | Qt::Key_T), &TForm1::MenuItem_VSelecionarClick);
    MI_Copiar = item(MM_Valor, "MI_Copiar", QKeySequence(Qt::CTRL | Qt::Key_C), &TForm1::MenuItem_VCopiarClick);
    MI_Colar = item(MM_Valor, "MI_Colar", QKeySequence(Qt::CTRL | Qt::Key_V), &TForm1::MenuItem_VColarClick);

    MM_MCalculoAnterior = titulo("MM_MCalculoAnterior");
    MI_SalvarRTF = item(MM_MCalculoAnterior, "MI_SalvarRTF", QKeySequence(Qt::Key_F6), &TForm1::MenuItem_SalvarRTFClick);
    MI_SalvarHTML = item(MM_MCalculoAnterior, "MI_SalvarHTML", QKeySequence(Qt::Key_F7), &TForm1::MenuItem_SalvarHTMLClick);
    MI_SalvarTXT = item(MM_MCalculoAnterior, "MI_SalvarTXT", QKeySequence(Qt::Key_F8), &TForm1::MenuItem_SalvarTXTClick);

    MM_Opcao = titulo("MM_Opcao");
    MI_Idioma = item(MM_Opcao, "MI_Idioma", nenhum, &TForm1::MI_IdiomaClick);
    MI_Config = item(MM_Opcao, "MI_Config", nenhum, &TForm1::MI_ConfigClick);

    MM_ajuda = titulo("MM_ajuda");
    MI_Topicos = item(MM_ajuda, "MI_Topicos", QKeySequence(Qt::Key_F1), &TForm1::MI_TopicosClick);
    MI_sobre = item(MM_ajuda, "MI_sobre", QKeySequence(Qt::CTRL | Qt::Key_F1), &TForm1::MI_sobreClick);

    // "Close" is a heading without items: choosing it acts at once.
    MM_fechar = MainMenuPrincipal->addAction(QString());
    MM_fechar->setObjectName(QStringLiteral("MM_fechar"));
    connect(MM_fechar, &QAction::triggered, this, &TForm1::MM_fecharClick);

    // Pop-up menus. Their menus hang on no window, so their shortcuts are shown
    // but never compete with the main menu's; PopupShortcuts gives them their
    // keys while their box has the focus.
    PopupMenu_CalculoAnterior = new QMenu(this);
    PopupMenu_CalculoAnterior->setObjectName(QStringLiteral("PopupMenu_CalculoAnterior"));
    MenuItem_Selecionar = item(PopupMenu_CalculoAnterior, "MenuItem_Selecionar", QKeySequence(Qt::CTRL | Qt::Key_T), &TForm1::MenuItem_SelecionarClick);
    MenuItem_Copiar = item(PopupMenu_CalculoAnterior, "MenuItem_Copiar", QKeySequence(Qt::CTRL | Qt::Key_C), &TForm1::MenuItem_CopiarClick);
    MenuItem_SalvarRTF = item(PopupMenu_CalculoAnterior, "MenuItem_SalvarRTF", QKeySequence(Qt::Key_F6), &TForm1::MenuItem_SalvarRTFClick);
    MenuItem_SalvarHTML = item(PopupMenu_CalculoAnterior, "MenuItem_SalvarHTML", QKeySequence(Qt::Key_F7), &TForm1::MenuItem_SalvarHTMLClick);
    MenuItem_SalvarTXT = item(PopupMenu_CalculoAnterior, "MenuItem_SalvarTXT", QKeySequence(Qt::Key_F8), &TForm1::MenuItem_SalvarTXTClick);
    MenuItem_Limpar = item(PopupMenu_CalculoAnterior, "MenuItem_Limpar", QKeySequence(Qt::CTRL | Qt::Key_D), &TForm1::MenuItem_LimparClick);

    PopupMenu_Valor = new QMenu(this);
    PopupMenu_Valor->setObjectName(QStringLiteral("PopupMenu_Valor"));
    MenuItem_VSelecionar = item(PopupMenu_Valor, "MenuItem_VSelecionar", QKeySequence(Qt::CTRL | Qt::Key_T), &TForm1::MenuItem_VSelecionarClick);
    MenuItem_VCopiar = item(PopupMenu_Valor, "MenuItem_VCopiar", QKeySequence(Qt::CTRL | Qt::Key_C), &TForm1::MenuItem_VCopiarClick);
    MenuItem_VColar = item(PopupMenu_Valor, "MenuItem_VColar", QKeySequence(Qt::CTRL | Qt::Key_V), &TForm1::MenuItem_VColarClick);

    new widgets::PopupShortcuts(Memo_CalculoAnterior, PopupMenu_CalculoAnterior);
    new widgets::PopupShortcuts(Memo_Valor, PopupMenu_Valor);
    connect(Memo_CalculoAnterior, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu_CalculoAnterior->popup(Memo_CalculoAnterior->viewport()->mapToGlobal(pos));
    });
    connect(Memo_Valor, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu_Valor->popup(Memo_Valor->viewport()->mapToGlobal(pos));
    });
}

void TForm1::criarTimers() {
    auto timer = [this](const char* nome, int intervalo) {
        auto* t = new QTimer(this);
        t->setObjectName(QLatin1String(nome));
        t->setInterval(intervalo);
        return t;
    };
    // The presentation timer runs from the window's creation until it ends a
    // presentation; its ticks do nothing before the window has been shown.
    Timer_Fim_Apresentacao = timer("Timer_Fim_Apresentacao", 900);
    connect(Timer_Fim_Apresentacao, &QTimer::timeout, this, &TForm1::Timer_Fim_ApresentacaoTimer);
    Timer_Fim_Apresentacao->start();
    Timer_Ini_Publ = timer("Timer_Ini_Publ", 100);
    Timer_Ini_Publ->setSingleShot(true);
    connect(Timer_Ini_Publ, &QTimer::timeout, this, &TForm1::Timer_Ini_PublTimer);
    Timer_CarregarMemoria = timer("Timer_CarregarMemoria", 100);
    connect(Timer_CarregarMemoria, &QTimer::timeout, this, &TForm1::Timer_CarregarMemoriaTimer);
    Timer_Fechar_Form3 = timer("Timer_Fechar_Form3", 1000);
    connect(Timer_Fechar_Form3, &QTimer::timeout, this, &TForm1::Timer_Fechar_Form3Timer);
    Timer_Fechar_Form4 = timer("Timer_Fechar_Form4", 1000);
    connect(Timer_Fechar_Form4, &QTimer::timeout, this, &TForm1::Timer_Fechar_Form4Timer);
    Timer_Fechar_Form6 = timer("Timer_Fechar_Form6", 1000);
    connect(Timer_Fechar_Form6, &QTimer::timeout, this, &TForm1::Timer_Fechar_Form6Timer);
}

// ---------------------------------------------------------------------------
// Start-up, translation and layout

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TForm1::startupStep(const char* name) {
    if (startupObserver_)
        startupObserver_(QLatin1String(name));
}

// The start-up sequence. The batch mode has already decided in main, before
// any window existed: this runs only when it did not run, so the sequence
// goes on from the calculator state straight to the visible window.
void TForm1::FormShow() {
    ContCarregarMemoria = 0;
    startupStep("ContCarregarMemoria");
    Dimensoes_Iniciais();
    startupStep("Dimensoes_Iniciais");
    PTraduz_LC_INI();
    startupStep("PTraduz_LC_INI");
    sobre_.clearOpenFlag();
    idioma_.clearOpenFlag();
    ajuda_.clearOpenFlag();
    config_.clearOpenFlag();
    startupStep("open flags");
    const platform::FileStatus configuracao = CarregarConfiguracao();
    startupStep("Carregar_CONFIG_INI");
    GroupBox_TelaResize();
    startupStep("GroupBox_TelaResize");
    MostrarSimboloD();
    startupStep("SpButton_Separador");
    calc_->reset();
    startupStep("calculator state");
    setWindowState(windowState() & ~Qt::WindowMinimized);
    startupStep("window normal");
    showNewSplash();
    startupStep("TForm2");
    EmApresentacao = true;
    startupStep("EmApresentacao");
    EnderecoPubl = QString::fromLatin1(app::AdvertisingServer);
    CaminhoPubl = QStringLiteral("va01/va01");
    startupStep("EnderecoPubl");
    updateCodigoPubl();
    startupStep("CodigoPubl");
    Timer_Ini_Publ->start();
    startupStep("Timer_Ini_Publ");
    focarEntrada();
    startupStep("Memo_Valor");
    // A settings file that exists but cannot be read is reported once the
    // window is up; the record keeps its defaults.
    if (!configuracao.ok())
        QTimer::singleShot(0, this, [this, configuracao] { reportSettingsError(configuracao); });
    QTimer::singleShot(0, this, [this] { tellRescuedHistories(); });
}

void TForm1::reportSettingsError(const platform::FileStatus& status) {
    QMessageBox::critical(this, windowTitle(), status.error);
}

void TForm1::PTraduz_LC_INI() {
    const localisation::LcIniRead leitura =
        localisation::readLcIniReported(platform::workingFilePath(QLatin1String(localisation::LanguageFileName)));
    lcIni_ = leitura.file;
    // A language file that exists but cannot be read is reported once the
    // window is up, as the other files are; it counts as missing.
    if (!leitura.status.ok())
        QTimer::singleShot(0, this, [this, status = leitura.status] { reportSettingsError(status); });
    const localisation::LanguageChoice escolha = localisation::validateLcIni(lcIni_);
    IdiomaPendente = escolha.idiomaPendente;
    PTraduzir(QString::fromLatin1(localisation::languageCode(escolha.language)));
}

void TForm1::updateCodigoPubl() {
    const std::string codigo = localisation::codigoPubl(lcIni_);
    CodigoPubl = platform::decode1252(QByteArrayView(codigo.data(), static_cast<qsizetype>(codigo.size())));
}

void TForm1::showNewSplash() {
    closeSplash();
    splash_ = new TForm2(this);
    splash_->show();
}

// ---------------------------------------------------------------------------
// The splash presentation and the advertisements' start

void TForm1::Timer_Fim_ApresentacaoTimer() {
    if (!shown_ || advertisementsDownloading_)
        return;
    // The splash at 100, or already closed by the advertisement loader: the
    // presentation ends.
    if (!splash_ || splash_->progress() >= 100) {
        closeSplash();
        Timer_Fim_Apresentacao->stop();
        Timer_CarregarMemoria->start();
        if (IdiomaPendente)
            MI_IdiomaClick();
    }
    if (splash_ && splash_->progress() < 100)
        splash_->setProgress(std::min(100, splash_->progress() + 10));
}

void TForm1::Timer_Ini_PublTimer() {
    Timer_Ini_Publ->stop();
    advertising_->activate(EnderecoPubl, CaminhoPubl, CodigoPubl);
}

void TForm1::openLanguageWindow() {
    MI_IdiomaClick();
}

void TForm1::advanceSplash(int step) {
    if (splash_)
        splash_->setProgress(std::clamp(splash_->progress() + step, 0, 100));
}

void TForm1::closeSplash() {
    if (TForm2* splash = splash_) {
        splash_ = nullptr;
        splash->close();
        splash->deleteLater();
    }
}

void TForm1::enablePresentationTimer() {
    Timer_Fim_Apresentacao->start();
}

// ---------------------------------------------------------------------------
// Shutdown

void TForm1::closeEvent(QCloseEvent* event) {
    // A close asked for while the user is deciding about the history waits
    // for that decision.
    if (closing_) {
        event->ignore();
        return;
    }
    // A close asked for while the history loads comes once it has loaded.
    if (loading_) {
        closeWanted_ = true;
        event->ignore();
        return;
    }
    // A running step is cancelled and forgotten with the keys queued behind
    // it: the history is saved as it stood before the step.
    if (steps_->busy()) {
        steps_->abandon();
        progressHide_->stop();
        Panel_Barra->hide();
    }
    // Nothing deferred runs after the window has closed: no history load, no
    // splash, no secondary window reopened.
    QList<QTimer*> running;
    for (QTimer* t : {Timer_Fim_Apresentacao, Timer_Ini_Publ, Timer_CarregarMemoria, Timer_Fechar_Form3,
                      Timer_Fechar_Form4, Timer_Fechar_Form6}) {
        if (t->isActive())
            running << t;
        t->stop();
    }
    advertising_->stopTimers();
    advertising_->BufferExcluir();
    closing_ = true;
    const bool mayClose = saveHistoryAtClose();
    closing_ = false;
    if (!mayClose) {
        // What the user did while the history was being saved goes on.
        QTimer::singleShot(0, steps_, &calculator::StepRunner::runQueued);
        // The window stays open and goes on as before: its timers run again
        // (a load that the save ran, closing before the load, is not run
        // again) and the advertisements start over, their buffer files being
        // empty now.
        for (QTimer* t : running)
            if (t != Timer_CarregarMemoria || calc_->historyBeforeLoad().pending())
                t->start();
        Timer_Ini_Publ->start();
        event->ignore();
        return;
    }
    steps_->dropQueued();
    QMainWindow::closeEvent(event);
}

bool TForm1::saveHistoryAtClose() {
    return calculator::SaveHistoryAtClose({
        .save = [this] { return MemoriaDeCalcDescarregar(); },
        .ask = [this](const platform::FileStatus& failure) { return askAboutFailedSave(failure); },
        .chooseFile = [this] { return chooseHistoryFile(); },
        .saveAs = [this](const QString& path) { return saveHistoryTo(path); },
    });
}

calculator::SaveFailureAnswer TForm1::askAboutFailedSave(const platform::FileStatus& failure) {
    const localisation::CloseSaveTable& t = localisation::closeSaveTable(language_);
    auto q = [](std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); };
    QMessageBox box(QMessageBox::Warning, windowTitle(), q(t.question).arg(failure.error), QMessageBox::NoButton,
                    this);
    QPushButton* retry = box.addButton(QMessageBox::Retry);
    retry->setText(q(t.retry));
    QPushButton* saveAs = box.addButton(QMessageBox::Save);
    saveAs->setText(q(t.saveAs));
    QPushButton* discard = box.addButton(QMessageBox::Discard);
    discard->setText(q(t.closeWithoutSaving));
    box.setDefaultButton(retry);
    box.exec();
    const QAbstractButton* answer = box.clickedButton();
    if (answer == retry)
        return calculator::SaveFailureAnswer::Retry;
    if (answer == saveAs)
        return calculator::SaveFailureAnswer::SaveAs;
    if (answer == discard)
        return calculator::SaveFailureAnswer::CloseWithoutSaving;
    return calculator::SaveFailureAnswer::KeepOpen;
}

std::optional<QString> TForm1::chooseHistoryFile() {
    const localisation::CloseSaveTable& t = localisation::closeSaveTable(language_);
    auto q = [](std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); };
    QFileDialog dialog(this, q(t.saveAsTitle));
    dialog.setObjectName(QStringLiteral("SaveDialog_Historico"));
    // Qt's own dialog, as the exports use; it asks before replacing a file.
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(q(t.saveAsFilter).split(QStringLiteral(";;")));
    dialog.setDefaultSuffix(QStringLiteral("TXT"));
    // The working folder is where the save just failed: the user's documents
    // (or home folder) are offered instead.
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    dialog.setDirectory(!documentos.isEmpty() && QDir(documentos).exists() ? documentos : QDir::homePath());
    dialog.selectFile(calculator::MemoryTxtName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

platform::FileStatus TForm1::saveHistoryTo(const QString& path) {
    const calculator::History& historico = calc_->history();
    const calculator::MemoryContent content{historico.QtdCalcAnt(), historico.lines()};
    platform::FileStatus status;
    offThread([&] { status = calculator::WriteMemoryFile(path, content); });
    return status;
}

void TForm1::saveHistoryAtSessionEnd() {
    const calculator::SessionEndSave result = calculator::SaveHistoryAtSessionEnd(
        [this] { return MemoriaDeCalcDescarregar(); }, [this](const QString& path) { return saveHistoryTo(path); },
        platform::workingFolder(), QDateTime::currentDateTime());
    if (result.status.ok())
        return;
    // Nobody can be asked; the next start tells of the rescue file.
    std::fprintf(stderr, "numelio-gui: %s\n", qPrintable(result.status.error));
    if (result.rescue.ok())
        std::fprintf(stderr, "numelio-gui: the previous calculations were saved in %s\n",
                     qPrintable(QDir::toNativeSeparators(result.rescuePath)));
    else
        std::fprintf(stderr, "numelio-gui: %s\n", qPrintable(result.rescue.error));
}

void TForm1::tellRescuedHistories() {
    const QStringList rescued = calculator::TakeRescuedHistories(platform::workingFolder());
    if (rescued.isEmpty())
        return;
    const std::string_view text = localisation::closeSaveTable(language_).rescuedNotice;
    QMessageBox::information(this, windowTitle(),
                             QString::fromUtf8(text.data(), qsizetype(text.size())).arg(rescued.join(u'\n')));
}

// ---------------------------------------------------------------------------
// History file

void TForm1::Timer_CarregarMemoriaTimer() {
    if (ContCarregarMemoria == 5) {
        // Stopped before loading: the limit question runs a nested event loop,
        // in which a running timer would tick into a second load.
        Timer_CarregarMemoria->stop();
        // The loaded history joins the one a running step leaves.
        whenIdle([this] { MemoriaDeCalcCarregar(); });
    }
    if (ContCarregarMemoria > 5)
        Timer_CarregarMemoria->stop();
    else
        ++ContCarregarMemoria;
}

void TForm1::MemoriaDeCalcCarregar() {
    const QString pergunta = calc_->texts().TxtLimiteCalcAnt;
    loading_ = true;
    progressShow();
    // The file is read and decoded on the worker thread: the window paints
    // and answers, and what the user does meanwhile waits for the history.
    // The limit question is asked here, on the window's thread.
    const QString path = calculator::MemoryTxtPath(platform::workingFolder());
    const qint32 limit = settings::Configuracao().LimparCalcAnt;
    calculator::HistoryBeforeLoad beforeLoad = calc_->historyBeforeLoad();
    calculator::MemoryLoad carga;
    offThread([&] {
        carga = calculator::MemoriaDeCalcCarregar(
            path, limit, beforeLoad,
            [this, &pergunta] {
                return onWindowThread([&] {
                    return QMessageBox::question(this, windowTitle(), pergunta, QMessageBox::Yes | QMessageBox::No) ==
                           QMessageBox::Yes;
                });
            },
            [this](int position) { postProgress(position); });
        noteLineBreaks(carga.history.lines);
    });
    loading_ = false;
    calc_->historyBeforeLoad() = beforeLoad;
    if (carga.status.ok())
        calc_->setHistory(carga.history.lines, carga.history.count);
    progressFinish(300);
    if (!carga.status.ok())
        QMessageBox::critical(this, windowTitle(), carga.status.error);
    steps_->runQueued();
    if (closeWanted_) {
        closeWanted_ = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void TForm1::offThread(const std::function<void()>& work) {
    // In place when a step holds the worker (the save at a desktop session's end).
    if (steps_->busy())
        work();
    else
        steps_->runAndWait(work);
}

bool TForm1::onWindowThread(const std::function<bool()>& question) {
    if (QThread::currentThread() == thread())
        return question();
    bool answer = false;
    QMetaObject::invokeMethod(this, [&] { answer = question(); }, Qt::BlockingQueuedConnection);
    return answer;
}

void TForm1::postProgress(int position) {
    if (QThread::currentThread() == thread())
        progressSet(position);
    else
        QMetaObject::invokeMethod(this, [this, position] { progressSet(position); }, Qt::QueuedConnection);
}

platform::FileStatus TForm1::MemoriaDeCalcDescarregar() {
    const settings::TConfiguracao& config = settings::Configuracao();
    calculator::HistoryBeforeLoad& antes = calc_->historyBeforeLoad();
    if (!calculator::ShouldSaveMemory(config, ExecutouModoSilencioso, antes))
        return platform::FileStatus::success();
    // Closing before the load reads the stored history first; a read that
    // fails is tried again by the next attempt.
    const calculator::HistoryBeforeLoad antesDaTentativa = antes;
    progressShow();
    // Encoded and written on the worker thread; the window paints meanwhile.
    const calculator::History& historico = calc_->history();
    const calculator::MemoryContent content{historico.QtdCalcAnt(), historico.lines()};
    const settings::TConfiguracao settingsCopy = config;
    const QString path = calculator::MemoryTxtPath(platform::workingFolder());
    calculator::HistoryBeforeLoad workerCopy = antes;
    calculator::MemoryUnload descarga;
    offThread([&] {
        descarga = calculator::MemoriaDeCalcDescarregar(path, settingsCopy, ExecutouModoSilencioso, workerCopy,
                                                       content, [this](int position) { postProgress(position); });
        noteLineBreaks(descarga.history.lines);
    });
    antes = workerCopy;
    // Closing before the load joined the stored history to this run's
    // entries: the box takes that history (written or not), so that a second
    // attempt writes the same.
    const bool carregou = antesDaTentativa.pending() && !antes.pending() && !antes.loadFailed();
    if (descarga.saved || carregou)
        calc_->setHistory(descarga.history.lines, descarga.history.count);
    else if (antesDaTentativa.pending() && antes.loadFailed())
        antes = antesDaTentativa;
    progressFinish(200);
    return descarga.status;
}

void TForm1::PTraduzir(const QString& codigo) {
    if (const localisation::MainTexts* textos = localisation::TextsForLanguage(codigo)) {
        applyTexts(*textos);
        language_ = localisation::languageFromCode(codigo.toStdString()).value_or(localisation::Language::EN);
    }

    const localisation::StepTable& stepTexts = localisation::stepTable(language_);
    Button_Cancelar->setText(QString::fromUtf8(stepTexts.cancel.data(), qsizetype(stepTexts.cancel.size())));
    Button_Cancelar->setAccessibleName(
        QString::fromUtf8(stepTexts.cancelAccessible.data(), qsizetype(stepTexts.cancelAccessible.size())));

    // The pop-up menus repeat the main menu's words, whatever the language.
    MenuItem_Selecionar->setText(MI_Selecionar->text());
    MenuItem_VSelecionar->setText(MI_Selecionar->text());
    MenuItem_Copiar->setText(MI_Copiar->text());
    MenuItem_VCopiar->setText(MI_Copiar->text());
    MenuItem_VColar->setText(MI_Colar->text());
    MenuItem_SalvarRTF->setText(MI_SalvarRTF->text());
    MenuItem_SalvarHTML->setText(MI_SalvarHTML->text());
    MenuItem_SalvarTXT->setText(MI_SalvarTXT->text());
    MenuItem_Limpar->setText(Button_LimparCalculoAnterior->text());
}

const localisation::MainTexts& TForm1::textos() const {
    return calc_->texts();
}

void TForm1::applyTexts(const localisation::MainTexts& t) {
    MM_Valor->setTitle(t.MM_Valor);
    MI_Selecionar->setText(t.MI_Selecionar);
    MI_Colar->setText(t.MI_Colar);
    MI_Copiar->setText(t.MI_Copiar);
    MM_MCalculoAnterior->setTitle(t.MM_MCalculoAnterior);
    MI_SalvarRTF->setText(t.MI_SalvarRTF);
    MI_SalvarHTML->setText(t.MI_SalvarHTML);
    MI_SalvarTXT->setText(t.MI_SalvarTXT);
    MM_Opcao->setTitle(t.MM_Opcao);
    MI_Idioma->setText(t.MI_Idioma);
    MI_Config->setText(t.MI_Config);
    MM_ajuda->setTitle(t.MM_ajuda);
    MI_Topicos->setText(t.MI_Topicos);
    MI_sobre->setText(t.MI_sobre);
    MM_fechar->setText(t.MM_fechar);
    Label_Publicidade->setText(t.Label_Publicidade);
    IpHtmlPanel_Publicidade->setAccessibleName(t.Label_Publicidade);
    setCaption(Label_TMostrarInteiro, t.Label_TMostrarInteiro);
    setCaption(Label_TMostrarDecimal, t.Label_TMostrarDecimal);
    legendaQueCabe(Button_LimparCalculoAnterior, t.Button_LimparCalculoAnterior, font());
    GroupBox_Tela->setTitle(t.GroupBox_Tela);
    setCaption(Label_CalculoAnterior, t.Label_CalculoAnterior);
    setCaption(Label_Valor, t.Label_Valor);
    legendaQueCabe(SpButton_OpDiv, t.SpButton_OpDiv, fonteDasTeclas_);
    legendaQueCabe(SpButton_OpResto, t.SpButton_OpResto, fonteDasTeclas_);

    // The message texts: the history's words, and the counter shown now.
    calc_->setTexts(t);
    setCaption(Label_MostrarCalculoAnterior, QString::number(calc_->history().QtdCalcAnt()) + t.TxtCalcAnteriores);
}

void TForm1::Dimensoes_Iniciais() {
    clientAnchors_.place(Label_Publicidade, QRect(Label_Publicidade->pos(), QSize(Label_Publicidade->width(), 16)));
    IpHtmlPanel_Publicidade->resize(IpHtmlPanel_Publicidade->width(), 460);
    clientAnchors_.place(GroupBox_Tela, QRect(GroupBox_Tela->pos(), QSize(GroupBox_Tela->width(), 248)));
    layoutTela();
    telaAnchors_.place(Memo_CalculoAnterior, QRect(Memo_CalculoAnterior->pos(), QSize(620, Memo_CalculoAnterior->height())));
    telaAnchors_.place(Memo_Valor, QRect(Memo_Valor->pos(), QSize(620, Memo_Valor->height())));

    // Every key of a row takes the top of the row's first key; the remainder key
    // is the lower half of its cell.
    for (std::size_t linha = 0; linha < teclasPorLinha_.size(); ++linha) {
        QToolButton* primeira = teclasPorLinha_[linha].front();
        clientAnchors_.place(primeira, QRect(primeira->x(), KeyRows[linha], KeyWidth, KeyHeight));
        for (QToolButton* key : teclasPorLinha_[linha]) {
            const int top = key == SpButton_OpResto ? RemainKeyTop : primeira->y();
            clientAnchors_.place(key, QRect(QPoint(key->x(), top), key->size()));
        }
    }
    FormResize();
}

void TForm1::layoutTela() {
    const QRect inner = GroupBox_Tela->contentsRect();
    if (telaClient_->geometry() != inner)
        telaClient_->setGeometry(inner);
    telaAnchors_.apply();
    GroupBox_TelaResize();
}

void TForm1::GroupBox_TelaResize() {
    const int H = GroupBox_Tela->height();
    const int share = settings::Configuracao().TelaCalcAnt;
    const int x = Memo_Valor->x();
    const int w = Memo_Valor->width();
    int topoValor;
    int topoMemo;
    int alturaMemo;
    if (share > 0) {
        Label_CalculoAnterior->show();
        Memo_CalculoAnterior->show();
        // Truncated toward zero, as the share is a percentage of whole pixels.
        const int historico = static_cast<int>(std::trunc(share / 100.0 * (H - TelaReserva)));
        telaAnchors_.place(Memo_CalculoAnterior,
                           QRect(Memo_CalculoAnterior->x(), Memo_CalculoAnterior->y(), Memo_CalculoAnterior->width(),
                                 std::max(0, historico)));
        topoValor = historico + TelaLegendaAbaixoDoHistorico;
        topoMemo = topoValor + TelaLegendaAltura;
        alturaMemo = H - topoMemo - TelaMargemInferior;
    } else {
        Label_CalculoAnterior->hide();
        Memo_CalculoAnterior->hide();
        topoValor = 0;
        topoMemo = TelaLegendaAltura;
        alturaMemo = H - TelaSemHistoricoReserva;
    }
    telaAnchors_.place(Label_Valor, QRect(QPoint(Label_Valor->x(), topoValor), Label_Valor->size()));
    telaAnchors_.place(Memo_Valor, QRect(x, topoMemo, w, std::max(0, alturaMemo)));
}

void TForm1::FormResize() {
    IpHtmlPanel_Publicidade->setGeometry(Label_Publicidade->x(), IpHtmlPanel_Publicidade->y(),
                                         IpHtmlPanel_Publicidade->width(),
                                         Label_Publicidade->height() + PublicidadeAlemDaLegenda);
}

void TForm1::MostrarSimboloD() {
    legendaQueCabe(SpButton_Separador, QString(settings::Configuracao().SimboloD), fonteDasTeclas_);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == Memo_Valor || watched == Memo_Valor->viewport()) && steps_ && steps_->busy())
        return queueEntryEvent(watched, event);
    if (event->type() == QEvent::Resize) {
        if (watched == client_) {
            clientAnchors_.apply();
            FormResize();
        } else if (watched == GroupBox_Tela) {
            layoutTela();
        } else if (watched == Panel_Barra) {
            barraAnchors_.apply();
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

void TForm1::focarEntrada() {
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

// The panel is drawn only where it can be seen. A quick step (a calculation
// of a few milliseconds) keeps it hidden: drawing it then would cost more
// than the step. Once a step has lasted ProgressVisibleAfterMs, the panel
// appears at once, drawn now because the step holds the event loop, and from
// then on the bar itself redraws at each position. At the end it stands at
// 100 for its pause, drawn by the event loop with the rest of the window.
void TForm1::progressShow() {
    progressHide_->stop();
    // Still up from the last step's pause: hidden before the bar goes back to
    // 0, so that the bar does not redraw now.
    Panel_Barra->hide();
    ProgressBar_Barra->setValue(0);
    progressClock_.start();
}

void TForm1::progressSet(int position) {
    ProgressBar_Barra->setValue(position);
    if (Panel_Barra->isVisible() || !progressClock_.isValid() || progressClock_.elapsed() < ProgressVisibleAfterMs)
        return;
    Panel_Barra->raise();
    Panel_Barra->show();
    Panel_Barra->repaint();
}

void TForm1::progressFinish(int pauseMs) {
    ProgressBar_Barra->setValue(100);
    progressClock_.invalidate();
    Panel_Barra->raise();
    Panel_Barra->show();
    Panel_Barra->update();
    // The pause runs on the event loop, so the window answers meanwhile.
    progressHide_->start(pauseMs);
}

QString TForm1::remainCaption() const {
    return SpButton_OpResto->text();
}

// ---------------------------------------------------------------------------
// Steps: the calculator's long keys off the window's thread

bool TForm1::isCalculating() const {
    return steps_->busy();
}

void TForm1::whenIdle(std::function<void()> action) {
    steps_->whenIdle(std::move(action));
}

void TForm1::calculatorKey(std::function<void(calculator::Calculator&)> key, bool mayTakeLong) {
    whenIdle([this, key = std::move(key), mayTakeLong] {
        // The numbers such a key reads: the entry, the operands and the
        // memory register. Small ones are done in less time than a step's
        // round trip to the worker.
        const calculator::CalculationState& estado = calc_->state();
        const qsizetype size = Memo_Valor->length() + estado.ValorA.size() + estado.ValorB.size() +
                               calc_->memory().size();
        if (mayTakeLong && size > inPlaceLimit_)
            startStep(key);
        else
            key(*calc_);
    });
    focarEntrada();
}

void TForm1::startStep(std::function<void(calculator::Calculator&)> key) {
    auto step = std::make_shared<calculator::CalculatorStep>(*calc_, *this, settings::Configuracao(), std::move(key));
    steps_->start(step, [this, step](calculator::CalculatorStep::Outcome outcome) {
        switch (outcome) {
        case calculator::CalculatorStep::Outcome::Done:
            step->apply(*calc_, *this);
            break;
        case calculator::CalculatorStep::Outcome::Cancelled:
            progressHide_->stop();
            Panel_Barra->hide();
            break;
        case calculator::CalculatorStep::Outcome::OutOfMemory: {
            progressHide_->stop();
            Panel_Barra->hide();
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
    progressHide_->stop();
    Panel_Barra->hide();
    focarEntrada();
}

void TForm1::stepBusyChanged(bool busy) {
    const bool cancellable = steps_->stepRunning();
    escape_->setEnabled(cancellable);
    // While the Cancel button shows, the bar makes room for it.
    barraAnchors_.place(ProgressBar_Barra, QRect(6, 8, cancellable ? 287 : 367, 24), Anchors::Left | Anchors::Top);
    Button_Cancelar->setVisible(cancellable);
    if (cancellable)
        stepPanel_->start(int(ProgressVisibleAfterMs));
    else
        stepPanel_->stop();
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

bool TForm1::queueEntryEvent(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            cancelStep();
            return true;
        }
        break;
    }
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        break;
    case QEvent::MouseMove:
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            return false;
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // A drop cannot wait: its data belongs to the drag. Refused meanwhile.
        event->ignore();
        return true;
    default:
        return false;
    }
    // The event is kept and given to the field again once the step has finished.
    std::shared_ptr<QEvent> copy(event->clone());
    QPointer<QObject> target(watched);
    steps_->whenIdle([target, copy] {
        if (target)
            QCoreApplication::sendEvent(target, copy.get());
    });
    return true;
}

// ---------------------------------------------------------------------------
// Keypad: each key acts on the calculator, then gives the keyboard back to the
// entry field.

namespace {

// The key that types `digits` into the entry.
std::function<void(calculator::Calculator&)> digitsKey(const QString& digits) {
    return [digits](calculator::Calculator& c) { c.keyDigits(digits); };
}

// The key that orders the calculation with the operator code `code`.
std::function<void(calculator::Calculator&)> operatorKey(const QString& code) {
    return [code](calculator::Calculator& c) { c.OrdenarCalculo(code); };
}

}  // namespace

void TForm1::SpButton_001Click() { calculatorKey(digitsKey(QStringLiteral("0")), false); }
void TForm1::SpButton_002Click() { calculatorKey(digitsKey(QStringLiteral("00")), false); }
void TForm1::SpButton_003Click() { calculatorKey(digitsKey(QStringLiteral("000")), false); }
void TForm1::SpButton_01Click() { calculatorKey(digitsKey(QStringLiteral("1")), false); }
void TForm1::SpButton_02Click() { calculatorKey(digitsKey(QStringLiteral("2")), false); }
void TForm1::SpButton_03Click() { calculatorKey(digitsKey(QStringLiteral("3")), false); }
void TForm1::SpButton_04Click() { calculatorKey(digitsKey(QStringLiteral("4")), false); }
void TForm1::SpButton_05Click() { calculatorKey(digitsKey(QStringLiteral("5")), false); }
void TForm1::SpButton_06Click() { calculatorKey(digitsKey(QStringLiteral("6")), false); }
void TForm1::SpButton_07Click() { calculatorKey(digitsKey(QStringLiteral("7")), false); }
void TForm1::SpButton_08Click() { calculatorKey(digitsKey(QStringLiteral("8")), false); }
void TForm1::SpButton_09Click() { calculatorKey(digitsKey(QStringLiteral("9")), false); }
void TForm1::SpButton_SeparadorClick() { calculatorKey(&calculator::Calculator::keySeparator, false); }
void TForm1::SpButton_BackspaceClick() { calculatorKey(&calculator::Calculator::keyBackspace, false); }
void TForm1::SpButton_CEClick() { calculatorKey(&calculator::Calculator::keyCE, false); }
void TForm1::SpButton_CClick() { calculatorKey(&calculator::Calculator::keyC, false); }
void TForm1::SpButton_OpSomarClick() { calculatorKey(operatorKey(QStringLiteral("+")), true); }
void TForm1::SpButton_OpSubtrairClick() { calculatorKey(operatorKey(QStringLiteral("-")), true); }
void TForm1::SpButton_OpMultiplicarClick() { calculatorKey(operatorKey(QStringLiteral("*")), true); }
void TForm1::SpButton_OpDividirClick() { calculatorKey(operatorKey(QStringLiteral("/")), true); }
void TForm1::SpButton_OpDivClick() { calculatorKey(operatorKey(QStringLiteral("\\")), true); }
void TForm1::SpButton_OpRestoClick() { calculatorKey(operatorKey(QStringLiteral("|")), true); }
void TForm1::SpButton_IgualClick() { calculatorKey(operatorKey(QStringLiteral("=")), true); }
void TForm1::SpButton_IgualPorcentoClick() { calculatorKey(operatorKey(QStringLiteral("%")), true); }
void TForm1::SpButton_InverterClick() { calculatorKey(&calculator::Calculator::keyInvert, true); }
void TForm1::SpButton_PiClick() { calculatorKey(&calculator::Calculator::keyPi, true); }
void TForm1::SpButton_OpRaizClick() { calculatorKey(&calculator::Calculator::keySquareRoot, true); }
void TForm1::SpButton_MClick() { calculatorKey(&calculator::Calculator::keyM, true); }
void TForm1::SpButton_MmaisClick() { calculatorKey(&calculator::Calculator::keyMPlus, true); }
void TForm1::SpButton_MmenosClick() { calculatorKey(&calculator::Calculator::keyMMinus, true); }
void TForm1::SpButton_CMClick() { calculatorKey(&calculator::Calculator::keyCM, false); }

// ---------------------------------------------------------------------------
// Menus

// Each acts on the entry or the history as they stand after any running step.

void TForm1::MenuItem_VSelecionarClick() {
    focarEntrada();
    whenIdle([this] { Memo_Valor->selectAll(); });
}

void TForm1::MenuItem_VCopiarClick() {
    focarEntrada();
    whenIdle([this] { Memo_Valor->copy(); });
}

void TForm1::MenuItem_VColarClick() {
    focarEntrada();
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
    whenIdle([this] { calc_->clearHistory(); });
    focarEntrada();
}

void TForm1::MenuItem_SalvarRTFClick() {
    whenIdle([this] { exportarHistorico(calculator::ExportFormat::RTF); });
}
void TForm1::MenuItem_SalvarHTMLClick() {
    whenIdle([this] { exportarHistorico(calculator::ExportFormat::HTML); });
}
void TForm1::MenuItem_SalvarTXTClick() {
    whenIdle([this] { exportarHistorico(calculator::ExportFormat::TXT); });
}

void TForm1::exportarHistorico(calculator::ExportFormat formato) {
    const localisation::MainTexts& textos = calc_->texts();
    const calculator::ExportDialog parametros = calculator::ExportDialogParameters(formato, textos);
    if (!SaveDialog_MCalculo) {
        SaveDialog_MCalculo = new QFileDialog(this);
        SaveDialog_MCalculo->setObjectName(QStringLiteral("SaveDialog_MCalculo"));
        // Qt's own dialog, the same on every system; the chosen file is
        // replaced without a question.
        SaveDialog_MCalculo->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
        SaveDialog_MCalculo->setAcceptMode(QFileDialog::AcceptSave);
        SaveDialog_MCalculo->setFileMode(QFileDialog::AnyFile);
    }
    SaveDialog_MCalculo->setWindowTitle(parametros.title);
    SaveDialog_MCalculo->setNameFilter(parametros.filter);
    SaveDialog_MCalculo->setDefaultSuffix(parametros.suffix);
    if (!ultimoArquivoExportado_.isEmpty())
        SaveDialog_MCalculo->selectFile(ultimoArquivoExportado_);
    if (SaveDialog_MCalculo->exec() != QDialog::Accepted || SaveDialog_MCalculo->selectedFiles().isEmpty())
        return;
    const QString caminho = SaveDialog_MCalculo->selectedFiles().constFirst();
    ultimoArquivoExportado_ = caminho;

    const QString caption = windowTitle();
    // The exports build their documents as UTF-16.
    const QStringList historico = platform::toStringList(calc_->history().lines());
    platform::FileStatus status;
    switch (formato) {
    case calculator::ExportFormat::RTF:
        status = calculator::SaveDocument(caminho, calculator::RtfDocument(caption, historico));
        break;
    case calculator::ExportFormat::HTML: {
        // The page shows the logo from a bitmap written beside it.
        const QString logo = calculator::HtmlLogoName(caminho);
        status = calculator::SaveLogoBmp(Image_logo->pixmap().toImage(), logo);
        if (status.ok())
            status = calculator::SaveDocument(
                caminho, calculator::HtmlDocument(caption, historico, textos.TxtIdiomaHtml, logo,
                                                   QString::fromLatin1(app::MakerWebSite)));
        break;
    }
    case calculator::ExportFormat::TXT:
        status = calculator::SaveDocument(caminho, calculator::TxtDocument(caption, historico));
        break;
    }
    if (status.ok())
        QMessageBox::information(this, windowTitle(), textos.TxtConvertido);
    else
        QMessageBox::critical(this, windowTitle(), status.error);
}
// ---------------------------------------------------------------------------
// Secondary windows

void TForm1::MI_IdiomaClick() {
    if (idioma_.openOrFocus(this, MI_Idioma->text()))
        Timer_Fechar_Form4->start();
}

void TForm1::MI_ConfigClick() {
    if (config_.openOrFocus(this, MI_Config->text()))
        Timer_Fechar_Form6->start();
}

void TForm1::MI_TopicosClick() {
    // The help window has no outcome and no watch: the user closes it.
    ajuda_.openOrFocus(this, MI_Topicos->text());
}

void TForm1::MI_sobreClick() {
    if (sobre_.openOrFocus(this, MI_sobre->text()))
        Timer_Fechar_Form3->start();
}

void TForm1::Timer_Fechar_Form3Timer() {
    TForm3* sobre = sobre_.instance();
    if (!sobre || sobre->outcome() == 0)
        return;
    sobre_.destroy();
    Timer_Fechar_Form3->stop();
}

// Both requests are read before the window is destroyed.
void TForm1::Timer_Fechar_Form4Timer() {
    localisation::TForm4* idioma = idioma_.instance();
    if (!idioma)
        return;
    if (idioma->saveRequested()) {
        idioma_.destroy();
        Timer_Fechar_Form4->stop();
        // The history's words change: after any running step.
        whenIdle([this] { applySavedLanguage(); });
    } else if (idioma->cancelRequested()) {
        idioma_.destroy();
        Timer_Fechar_Form4->stop();
    }
}

// The outcome is read before the window is destroyed.
void TForm1::Timer_Fechar_Form6Timer() {
    settings::TForm6* config = config_.instance();
    if (!config || config->outcome() == 0)
        return;
    const int codigo = config->outcome();
    config_.destroy();
    if (codigo == 1)
        whenIdle([this] { applySavedSettings(); });  // the keys before it use the settings they met
    Timer_Fechar_Form6->stop();
}

void TForm1::applySavedSettings() {
    const platform::FileStatus status = CarregarConfiguracao();
    GroupBox_TelaResize();
    MostrarSimboloD();
    if (!status.ok())
        reportSettingsError(status);
}

void TForm1::applySavedLanguage() {
    // Windows already open keep their language.
    PTraduz_LC_INI();
    updateCodigoPubl();
    showNewSplash();
    EmApresentacao = true;
    Timer_Ini_Publ->start();
}

void TForm1::MM_fecharClick() {
    close();
}

void TForm1::Image_logoClick() {
    openMakerWebSite();
}

}  // namespace numelio::shell
