/*
 * Builds the settings window, fills it from LC.INI and CONFIG.INI, and turns the user's actions
 * into calls to the rules that work without widgets. Construction has a fixed order: controls,
 * texts, stored values, preview, and only then is filling_ cleared so that the change handlers may
 * warn and ask. After that, typing and ticking arrive through the controls' own signals, while
 * leaving a control is worked out from the application's focus signal. applyState() carries values
 * into the controls and state() collects them for a save. The two buttons only record their result
 * in outcome_, and closing the window emits closed().
 */
#include "settings/tform6.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "localisation/lc_ini.hpp"
#include "localisation/settings_texts.hpp"
#include "settings/config_ini.hpp"
#include "settings/format_preview.hpp"
#include "platform/working_folder.hpp"

namespace numelio::settings {

namespace {

// The length is passed along because a string_view need not end in a null character; the bytes are
// read as UTF-8.
QString q(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A label's text as the accessible name of the control it labels.
QString accessibleNameFor(const QString& label) {
    // Trimming comes first so that blanks after the colon do not hide it: "Path: " becomes "Path:"
    // and then "Path".
    QString n = label.trimmed();
    if (n.endsWith(u':')) n.chop(1);
    return n;
}

// Whether `w` is `control` or inside it (an editable box's line edit).
bool isInside(const QWidget* control, const QWidget* w) { return w && (w == control || control->isAncestorOf(w)); }

// The owner becomes the Qt parent and deletes the control with itself, so the raw pointers kept by
// the window are never deleted by hand. The object name repeats the member's name, which lets
// findChild locate a control.
template <typename T>
T* make(QWidget* owner, const char* name) {
    auto* w = new T(owner);
    w->setObjectName(QLatin1String(name));
    return w;
}

// Builds a box whose text may be picked from four symbols or typed freely. It has to become
// editable first: a box that is not editable has no line edit, so there would be nothing to take
// the completer setting or the length limit.
QComboBox* symbolBox(QWidget* owner, const char* name) {
    auto* c = make<QComboBox>(owner, name);
    c->setEditable(true);
    // Without this, pressing Enter would add the typed symbol to the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr);  // the text is exactly what was typed
    c->addItems({QStringLiteral(","), QStringLiteral(";"), QStringLiteral("."), QStringLiteral(" ")});
    // One character is the limit because a symbol is stored as a single character; the empty text
    // is still possible and has its own warning.
    c->lineEdit()->setMaxLength(1);
    return c;
}

// Builds a one-line, read-only field for a formatted number; its text can still be selected with
// the mouse.
QPlainTextEdit* previewBox(QWidget* owner, const char* name) {
    auto* m = make<QPlainTextEdit>(owner, name);
    m->setReadOnly(true);
    m->setFocusPolicy(Qt::ClickFocus);  // skipped by the Tab key
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The height is worked out once, from the font at creation: a line spacing of 16 gives 28
    // pixels, the extra 12 leaving room for the frame and margins.
    m->setFixedHeight(m->fontMetrics().lineSpacing() + 12);
    return m;
}

}  // namespace

TForm6::TForm6(QWidget* parent) : QWidget(parent) {
    // CustomizeWindowHint drops the default title bar buttons, so only the title and the close
    // button named here are asked for.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(353, 370);
    // The chooser is held as a callable, so chooseFolderClick() does not depend on the platform's
    // dialog and another function can stand in for it.
    chooseFolder_ = [](QWidget* owner, const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
    };
    createControls();

    // Language by the simple rule of LC.INI, then the controls from CONFIG.INI.
    const localisation::LcIni lc =
        localisation::readLcIni(platform::workingFilePath(QLatin1String(localisation::LanguageFileName)).toStdString());
    // The texts go in before the stored values, because PTraduzir() refills ComboBox6_IncCalcAnt
    // and selects its first item; the other way round, the stored choice would be lost.
    PTraduzir(q(localisation::languageCode(localisation::simpleRuleLanguage(lc))));

    // A missing or unreadable file still yields a complete state, so the controls are filled in
    // either case. The error text is only kept here, and showEvent() reports it.
    const WindowSettingsRead result = loadWindowSettings(ConfigIniPath(platform::workingFolder()));
    readError_ = result.status.error;
    applyState(result.state);
    Exemplo();
    // From here on a change of text counts as the user's. Clearing the flag before applyState()
    // would let the filling itself raise warnings.
    filling_ = false;
    folderPicked_ = false;

    // The signal covers the whole application, not just this window, so onFocusChanged() has to
    // sort out the moves that matter. It is connected after the filling, when the exit handlers
    // have valid contents to work on.
    connect(qApp, &QApplication::focusChanged, this, &TForm6::onFocusChanged);
    ComboBox6_SimboloD->setFocus();
}

// The focus watch is the application's: it must not reach a half-destroyed
// window while the controls go.
TForm6::~TForm6() { disconnect(qApp, nullptr, this, nullptr); }

// Creates the controls, lays them out and connects their signals. Labels, titles and buttons get
// their texts later from PTraduzir(). The signals are already live when applyState() runs, which
// is why the handlers look at filling_.
void TForm6::createControls() {
    PageControl6_Configuracoes = make<QTabWidget>(this, "PageControl6_Configuracoes");
    TabSheet6_Numerica = make<QWidget>(PageControl6_Configuracoes, "TabSheet6_Numerica");
    TabSheet6_CalculoAnterior = make<QWidget>(PageControl6_Configuracoes, "TabSheet6_CalculoAnterior");
    TabSheet6_Arquivo = make<QWidget>(PageControl6_Configuracoes, "TabSheet6_Arquivo");
    // All three tabs in view at the fixed width, in every language.
    PageControl6_Configuracoes->setUsesScrollButtons(false);
    QTabBar* tabs = PageControl6_Configuracoes->tabBar();
    tabs->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 3px; }"));
    QFont tabFont = tabs->font();
    // A tab font of 10 points becomes 9, which helps the three titles fit side by side without
    // scroll buttons.
    tabFont.setPointSizeF(tabFont.pointSizeF() * 0.9);
    tabs->setFont(tabFont);
    PageControl6_Configuracoes->setElideMode(Qt::ElideRight);
    // The pages are added with empty titles; PTraduzir() finds each one by its page widget and
    // sets the title.
    PageControl6_Configuracoes->addTab(TabSheet6_Numerica, QString());
    PageControl6_Configuracoes->addTab(TabSheet6_CalculoAnterior, QString());
    PageControl6_Configuracoes->addTab(TabSheet6_Arquivo, QString());

    // Tab "Formatting numbers": the preview on top, the number format below.
    GroupBox6_Exemplo = make<QGroupBox>(TabSheet6_Numerica, "GroupBox6_Exemplo");
    Label6_Positivo = make<QLabel>(GroupBox6_Exemplo, "Label6_Positivo");
    Memo6_Positivo = previewBox(GroupBox6_Exemplo, "Memo6_Positivo");
    Label6_Negativo = make<QLabel>(GroupBox6_Exemplo, "Label6_Negativo");
    Memo6_Negativo = previewBox(GroupBox6_Exemplo, "Memo6_Negativo");
    ToggleBox_Exemplo = make<QPushButton>(GroupBox6_Exemplo, "ToggleBox_Exemplo");
    ToggleBox_Exemplo->setCheckable(true);
    auto* exampleGrid = new QGridLayout(GroupBox6_Exemplo);
    exampleGrid->setContentsMargins(6, 2, 6, 4);
    exampleGrid->setVerticalSpacing(2);
    exampleGrid->addWidget(Label6_Positivo, 0, 0);
    exampleGrid->addWidget(Memo6_Positivo, 0, 1);
    exampleGrid->addWidget(Label6_Negativo, 1, 0);
    exampleGrid->addWidget(Memo6_Negativo, 1, 1);
    // The toggle sits in the third column and spans both rows, beside the two preview fields.
    exampleGrid->addWidget(ToggleBox_Exemplo, 0, 2, 2, 1);
    exampleGrid->setColumnStretch(1, 1);

    Label6_SimboloD = make<QLabel>(TabSheet6_Numerica, "Label6_SimboloD");
    ComboBox6_SimboloD = symbolBox(TabSheet6_Numerica, "ComboBox6_SimboloD");
    Label6_CasasD = make<QLabel>(TabSheet6_Numerica, "Label6_CasasD");
    SpinEdit6_CasasD = make<QSpinBox>(TabSheet6_Numerica, "SpinEdit6_CasasD");
    // The limits come from the same constants as the rules, so the box cannot hold a value that
    // the save would have to bring into range.
    SpinEdit6_CasasD->setRange(CasasDRange.minimum, CasasDRange.maximum);
    CheckBox6_OcultarD = make<QCheckBox>(TabSheet6_Numerica, "CheckBox6_OcultarD");
    Label6_SimboloA = make<QLabel>(TabSheet6_Numerica, "Label6_SimboloA");
    ComboBox6_SimboloA = symbolBox(TabSheet6_Numerica, "ComboBox6_SimboloA");
    Label6_Agrupamento = make<QLabel>(TabSheet6_Numerica, "Label6_Agrupamento");
    ComboBox6_Agrupamento = make<QComboBox>(TabSheet6_Numerica, "ComboBox6_Agrupamento");
    // All four items must exist before applyState() runs: setItemText() rewrites existing rows and
    // adds none, and setCurrentIndex() can only select a row that is there. The row number is also
    // the stored grouping style, so the order of the items matters.
    ComboBox6_Agrupamento->addItems(groupingStyleItems(QStringLiteral(".")));
    Label6_Zero = make<QLabel>(TabSheet6_Numerica, "Label6_Zero");
    ComboBox6_Zero = make<QComboBox>(TabSheet6_Numerica, "ComboBox6_Zero");
    // The same holds for these two rows, whose texts follow the decimal symbol.
    ComboBox6_Zero->addItems(leadingZeroItems(QStringLiteral(",")));

    auto* numberForm = new QFormLayout;
    numberForm->setVerticalSpacing(3);
    numberForm->addRow(Label6_SimboloD, ComboBox6_SimboloD);
    numberForm->addRow(Label6_CasasD, SpinEdit6_CasasD);
    numberForm->addRow(CheckBox6_OcultarD);
    numberForm->addRow(Label6_SimboloA, ComboBox6_SimboloA);
    numberForm->addRow(Label6_Agrupamento, ComboBox6_Agrupamento);
    numberForm->addRow(Label6_Zero, ComboBox6_Zero);
    auto* numberColumn = new QVBoxLayout(TabSheet6_Numerica);
    numberColumn->setContentsMargins(6, 4, 6, 4);
    numberColumn->addWidget(GroupBox6_Exemplo);
    numberColumn->addLayout(numberForm);
    numberColumn->addStretch(1);

    // Tab "Previous Calculations".
    Label6_TelaCalcAnt = make<QLabel>(TabSheet6_CalculoAnterior, "Label6_TelaCalcAnt");
    Label6_TelaCalcAnt->setWordWrap(true);
    SpinEdit6_TelaCalcAnt = make<QSpinBox>(TabSheet6_CalculoAnterior, "SpinEdit6_TelaCalcAnt");
    SpinEdit6_TelaCalcAnt->setRange(TelaCalcAntRange.minimum, TelaCalcAntRange.maximum);
    // From 60 the arrows go to 70, 80 and 90 and stop there; a value in between, such as 65, can
    // still be typed.
    SpinEdit6_TelaCalcAnt->setSingleStep(TelaCalcAntStep);
    CheckBox6_SalvarCalcAnterior = make<QCheckBox>(TabSheet6_CalculoAnterior, "CheckBox6_SalvarCalcAnterior");
    Label6_LimparCalcAnt = make<QLabel>(TabSheet6_CalculoAnterior, "Label6_LimparCalcAnt");
    SpinEdit6_LimparCalcAnt = make<QSpinBox>(TabSheet6_CalculoAnterior, "SpinEdit6_LimparCalcAnt");
    SpinEdit6_LimparCalcAnt->setRange(LimparCalcAntRange.minimum, LimparCalcAntRange.maximum);
    Label6_IncCalcAnt = make<QLabel>(TabSheet6_CalculoAnterior, "Label6_IncCalcAnt");
    ComboBox6_IncCalcAnt = make<QComboBox>(TabSheet6_CalculoAnterior, "ComboBox6_IncCalcAnt");
    GroupBox6_ForCalcAnt = make<QGroupBox>(TabSheet6_CalculoAnterior, "GroupBox6_ForCalcAnt");
    CheckBox6_ForNumero = make<QCheckBox>(GroupBox6_ForCalcAnt, "CheckBox6_ForNumero");
    CheckBox6_ForSeparador = make<QCheckBox>(GroupBox6_ForCalcAnt, "CheckBox6_ForSeparador");
    CheckBox6_ForData = make<QCheckBox>(GroupBox6_ForCalcAnt, "CheckBox6_ForData");
    auto* formatColumn = new QVBoxLayout(GroupBox6_ForCalcAnt);
    formatColumn->addWidget(CheckBox6_ForNumero);
    formatColumn->addWidget(CheckBox6_ForSeparador);
    formatColumn->addWidget(CheckBox6_ForData);

    auto* historyForm = new QFormLayout;
    // The long label of the history share takes a row of its own.
    historyForm->addRow(Label6_TelaCalcAnt);
    auto* shareRow = new QHBoxLayout;
    shareRow->addWidget(SpinEdit6_TelaCalcAnt);
    shareRow->addStretch(1);
    historyForm->addRow(shareRow);
    historyForm->addRow(CheckBox6_SalvarCalcAnterior);
    historyForm->addRow(Label6_LimparCalcAnt, SpinEdit6_LimparCalcAnt);
    historyForm->addRow(Label6_IncCalcAnt, ComboBox6_IncCalcAnt);
    auto* historyColumn = new QVBoxLayout(TabSheet6_CalculoAnterior);
    historyColumn->addLayout(historyForm);
    historyColumn->addWidget(GroupBox6_ForCalcAnt);
    historyColumn->addStretch(1);

    // Tab "External File".
    CheckBox6_ArquivoUsar = make<QCheckBox>(TabSheet6_Arquivo, "CheckBox6_ArquivoUsar");
    Label6_ArquivoCaminho = make<QLabel>(TabSheet6_Arquivo, "Label6_ArquivoCaminho");
    DirectoryEdit6_ArquivoCaminho = make<QLineEdit>(TabSheet6_Arquivo, "DirectoryEdit6_ArquivoCaminho");
    // The field cannot be typed in, so its text changes only through the folder chooser or
    // applyState().
    DirectoryEdit6_ArquivoCaminho->setReadOnly(true);
    DirectoryEdit6_Escolher = make<QToolButton>(TabSheet6_Arquivo, "DirectoryEdit6_Escolher");
    DirectoryEdit6_Escolher->setText(QStringLiteral("..."));
    DirectoryEdit6_Escolher->setFocusPolicy(Qt::StrongFocus);
    GroupBox6_Arquivo = make<QGroupBox>(TabSheet6_Arquivo, "GroupBox6_Arquivo");
    CheckBox6_ArquivoCalcAnt = make<QCheckBox>(GroupBox6_Arquivo, "CheckBox6_ArquivoCalcAnt");
    CheckBox6_ArquivoMemoriaRecente = make<QCheckBox>(GroupBox6_Arquivo, "CheckBox6_ArquivoMemoriaRecente");
    auto* fileOptionsColumn = new QVBoxLayout(GroupBox6_Arquivo);
    fileOptionsColumn->addWidget(CheckBox6_ArquivoCalcAnt);
    fileOptionsColumn->addWidget(CheckBox6_ArquivoMemoriaRecente);
    GroupBox6_Arquivos = make<QGroupBox>(TabSheet6_Arquivo, "GroupBox6_Arquivos");
    Memo6_Arquivos = make<QPlainTextEdit>(GroupBox6_Arquivos, "Memo6_Arquivos");
    Memo6_Arquivos->setReadOnly(true);
    // Each path stays on one line, so a long path is not mistaken for two; the horizontal scroll
    // bar reaches its end.
    Memo6_Arquivos->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo6_Arquivos->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Reachable and readable from the keyboard, as the paths can be long.
    Memo6_Arquivos->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo6_Arquivos->setFocusPolicy(Qt::StrongFocus);
    auto* filesColumn = new QVBoxLayout(GroupBox6_Arquivos);
    filesColumn->addWidget(Memo6_Arquivos);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(Label6_ArquivoCaminho);
    pathRow->addWidget(DirectoryEdit6_ArquivoCaminho, 1);
    pathRow->addWidget(DirectoryEdit6_Escolher);
    auto* externalColumn = new QVBoxLayout(TabSheet6_Arquivo);
    externalColumn->addWidget(CheckBox6_ArquivoUsar);
    externalColumn->addLayout(pathRow);
    externalColumn->addWidget(GroupBox6_Arquivo);
    externalColumn->addWidget(GroupBox6_Arquivos, 1);

    // The two buttons below the tabs.
    Button6_Salvar = make<QPushButton>(this, "Button6_Salvar");
    Button6_NSalvar = make<QPushButton>(this, "Button6_NSalvar");
    Button6_Salvar->setAutoDefault(false);
    Button6_NSalvar->setAutoDefault(false);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(Button6_Salvar);
    buttonRow->addWidget(Button6_NSalvar);
    auto* windowColumn = new QVBoxLayout(this);
    windowColumn->setContentsMargins(6, 6, 6, 6);
    windowColumn->addWidget(PageControl6_Configuracoes, 1);
    windowColumn->addLayout(buttonRow);

    // Each pair makes the control its label's buddy. PTraduzir() walks these links to set the
    // accessible names, so a new label and control added here get a name with no further code.
    for (auto [label, control] : {std::pair<QLabel*, QWidget*>{Label6_Positivo, Memo6_Positivo},
                                  {Label6_Negativo, Memo6_Negativo},
                                  {Label6_SimboloD, ComboBox6_SimboloD},
                                  {Label6_CasasD, SpinEdit6_CasasD},
                                  {Label6_SimboloA, ComboBox6_SimboloA},
                                  {Label6_Agrupamento, ComboBox6_Agrupamento},
                                  {Label6_Zero, ComboBox6_Zero},
                                  {Label6_TelaCalcAnt, SpinEdit6_TelaCalcAnt},
                                  {Label6_LimparCalcAnt, SpinEdit6_LimparCalcAnt},
                                  {Label6_IncCalcAnt, ComboBox6_IncCalcAnt},
                                  {Label6_ArquivoCaminho, DirectoryEdit6_ArquivoCaminho}})
        label->setBuddy(control);

    // Keyboard order: the number format first, the preview toggle, the buttons.
    setTabOrder(ComboBox6_SimboloD, SpinEdit6_CasasD);
    // Each call puts its second control right after its first, so the pairs must form one chain in
    // this order.
    setTabOrder(SpinEdit6_CasasD, CheckBox6_OcultarD);
    setTabOrder(CheckBox6_OcultarD, ComboBox6_SimboloA);
    setTabOrder(ComboBox6_SimboloA, ComboBox6_Agrupamento);
    setTabOrder(ComboBox6_Agrupamento, ComboBox6_Zero);
    setTabOrder(ComboBox6_Zero, ToggleBox_Exemplo);
    setTabOrder(ToggleBox_Exemplo, Button6_Salvar);
    setTabOrder(Button6_Salvar, Button6_NSalvar);

    // editTextChanged comes from typing, from a pick in the list and from setEditText() alike, so
    // a correction made by the code also passes through the change handlers.
    connect(ComboBox6_SimboloD, &QComboBox::editTextChanged, this, &TForm6::ComboBox6_SimboloDChange);
    connect(ComboBox6_SimboloA, &QComboBox::editTextChanged, this, &TForm6::ComboBox6_SimboloAChange);
    connect(ToggleBox_Exemplo, &QPushButton::toggled, this, &TForm6::ToggleBox_ExemploChange);
    // The list of files is rebuilt whenever the third tab comes to the front.
    connect(PageControl6_Configuracoes, &QTabWidget::currentChanged, this, [this](int) {
        if (PageControl6_Configuracoes->currentWidget() == TabSheet6_Arquivo) ArquivoCaminhoChange();
    });
    connect(CheckBox6_ArquivoCalcAnt, &QCheckBox::toggled, this, &TForm6::ArquivoCaminhoChange);
    connect(CheckBox6_ArquivoMemoriaRecente, &QCheckBox::toggled, this, &TForm6::ArquivoCaminhoChange);
    // This goes to the handler that may also ask about creating files, whereas the two check boxes
    // above only refresh the list.
    connect(DirectoryEdit6_ArquivoCaminho, &QLineEdit::textChanged, this, &TForm6::DirectoryEdit6_ArquivoCaminhoChange);
    connect(DirectoryEdit6_Escolher, &QToolButton::clicked, this, &TForm6::chooseFolderClick);
    connect(Button6_Salvar, &QPushButton::clicked, this, &TForm6::Button6_SalvarClick);
    connect(Button6_NSalvar, &QPushButton::clicked, this, &TForm6::Button6_NSalvarClick);
    // Esc leaves as "Exit, Not Save" does. An open list or message box takes
    // Esc first, so a pending question is answered, never skipped.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, Button6_NSalvar,
            &QPushButton::click);
}

// Sets every visible text from the table of one language and keeps the message texts for later
// use. It touches no stored setting except the selection of ComboBox6_IncCalcAnt, whose items are
// themselves translated.
void TForm6::PTraduzir(const QString& code) {
    const std::optional<localisation::Language> language = localisation::languageFromCode(code.toStdString());
    // An unknown code leaves all texts as they were.
    if (!language) return;
    const localisation::SettingsWindowTable& t = localisation::settingsWindowTable(*language);

    // The tab is looked up by its page, so a change in the order of the tabs does not mix up the
    // titles.
    PageControl6_Configuracoes->setTabText(PageControl6_Configuracoes->indexOf(TabSheet6_Numerica),
                                           q(t.TabSheet6_Numerica));
    GroupBox6_Exemplo->setTitle(q(t.GroupBox6_Exemplo));
    Label6_Positivo->setText(q(t.Label6_Positivo));
    Label6_Negativo->setText(q(t.Label6_Negativo));
    Label6_SimboloD->setText(q(t.Label6_SimboloD));
    Label6_CasasD->setText(q(t.Label6_CasasD));
    CheckBox6_OcultarD->setText(q(t.CheckBox6_OcultarD));
    Label6_SimboloA->setText(q(t.Label6_SimboloA));
    Label6_Agrupamento->setText(q(t.Label6_Agrupamento));
    Label6_Zero->setText(q(t.Label6_Zero));

    PageControl6_Configuracoes->setTabText(PageControl6_Configuracoes->indexOf(TabSheet6_CalculoAnterior),
                                           q(t.TabSheet6_CalculoAnterior));
    CheckBox6_SalvarCalcAnterior->setText(q(t.CheckBox6_SalvarCalcAnterior));
    Label6_TelaCalcAnt->setText(q(t.Label6_TelaCalcAnt));
    Label6_LimparCalcAnt->setText(q(t.Label6_LimparCalcAnt));
    Label6_IncCalcAnt->setText(q(t.Label6_IncCalcAnt));
    ComboBox6_IncCalcAnt->clear();
    ComboBox6_IncCalcAnt->addItems({q(t.ComboBox6_IncCalcAnt_Item1), q(t.ComboBox6_IncCalcAnt_Item2)});
    // The rebuilt list starts at its first item; in the constructor applyState() follows and
    // selects the stored one.
    ComboBox6_IncCalcAnt->setCurrentIndex(0);
    GroupBox6_ForCalcAnt->setTitle(q(t.GroupBox6_ForCalcAnt));
    CheckBox6_ForNumero->setText(q(t.CheckBox6_ForNumero));
    CheckBox6_ForSeparador->setText(q(t.CheckBox6_ForSeparador));
    CheckBox6_ForData->setText(q(t.CheckBox6_ForData));

    PageControl6_Configuracoes->setTabText(PageControl6_Configuracoes->indexOf(TabSheet6_Arquivo),
                                           q(t.TabSheet6_Arquivo));
    CheckBox6_ArquivoUsar->setText(q(t.CheckBox6_ArquivoUsar));
    Label6_ArquivoCaminho->setText(q(t.Label6_ArquivoCaminho));
    GroupBox6_Arquivo->setTitle(q(t.GroupBox6_Arquivo));
    CheckBox6_ArquivoCalcAnt->setText(q(t.CheckBox6_ArquivoCalcAnt));
    CheckBox6_ArquivoMemoriaRecente->setText(q(t.CheckBox6_ArquivoMemoriaRecente));
    GroupBox6_Arquivos->setTitle(q(t.GroupBox6_Arquivos));

    Button6_Salvar->setText(q(t.Button6_Salvar));
    Button6_NSalvar->setText(q(t.Button6_NSalvar));

    TxtSimboloIgual = q(t.TxtSimboloIgual);
    TxtCampoVazio = q(t.TxtCampoVazio);
    TxtCriarArquivos = q(t.TxtCriarArquivos);
    TxtAtivar = q(t.TxtAtivar);
    TxtDesativar = q(t.TxtDesativar);
    // The button names the action that a click will perform, so its text depends on the current
    // state, here and in ToggleBox_ExemploChange().
    ToggleBox_Exemplo->setText(ToggleBox_Exemplo->isChecked() ? TxtDesativar : TxtAtivar);

    // Screen readers name each control after its label (the label's buddy).
    for (QLabel* label : findChildren<QLabel*>())
        if (QWidget* control = label->buddy())
            control->setAccessibleName(accessibleNameFor(label->text()));
    // This button has no label of its own and borrows the folder label: "Path:" gives the name
    // "Path ...".
    DirectoryEdit6_Escolher->setAccessibleName(accessibleNameFor(Label6_ArquivoCaminho->text()) +
                                               QStringLiteral(" ..."));
    Memo6_Arquivos->setAccessibleName(accessibleNameFor(GroupBox6_Arquivos->title()));
}

// Takes the controls exactly as they stand, without correcting symbols. An index is -1 if a list
// has no selection, so the code that takes this state must allow for that.
SettingsWindowState TForm6::state() const {
    SettingsWindowState e;
    e.SimboloD = ComboBox6_SimboloD->currentText();
    e.OcultarD = CheckBox6_OcultarD->isChecked();
    e.SimboloA = ComboBox6_SimboloA->currentText();
    e.Agrupamento = ComboBox6_Agrupamento->currentIndex();
    e.Zero = ComboBox6_Zero->currentIndex();
    e.CasasD = SpinEdit6_CasasD->value();
    e.TelaCalcAnt = SpinEdit6_TelaCalcAnt->value();
    e.LimparCalcAnt = SpinEdit6_LimparCalcAnt->value();
    e.IncCalcAnt = ComboBox6_IncCalcAnt->currentIndex();
    e.ForNumero = CheckBox6_ForNumero->isChecked();
    e.ForSeparador = CheckBox6_ForSeparador->isChecked();
    e.ForData = CheckBox6_ForData->isChecked();
    e.SalvarCalcAnterior = CheckBox6_SalvarCalcAnterior->isChecked();
    e.ArquivoUsar = CheckBox6_ArquivoUsar->isChecked();
    e.ArquivoCalcAnt = CheckBox6_ArquivoCalcAnt->isChecked();
    e.ArquivoMemoriaRecente = CheckBox6_ArquivoMemoriaRecente->isChecked();
    e.ArquivoCaminho = DirectoryEdit6_ArquivoCaminho->text();
    return e;
}

// The controls from a state (creation). The symbols go in without the
// warnings; the items built from them follow.
void TForm6::applyState(const SettingsWindowState& e) {
    // Setting the texts fires the change handlers, which return at once because filling_ is still
    // set.
    ComboBox6_SimboloD->setEditText(e.SimboloD);
    ComboBox6_SimboloA->setEditText(e.SimboloA);
    const QStringList zero = leadingZeroItems(e.SimboloD);
    // Rewriting the rows in place keeps the selected index; clearing and refilling the list would
    // lose it.
    for (int i = 0; i < zero.size(); ++i) ComboBox6_Zero->setItemText(i, zero[i]);
    const QStringList groups = groupingStyleItems(e.SimboloA);
    for (int i = 0; i < groups.size(); ++i) ComboBox6_Agrupamento->setItemText(i, groups[i]);
    CheckBox6_OcultarD->setChecked(e.OcultarD);
    ComboBox6_Agrupamento->setCurrentIndex(e.Agrupamento);
    ComboBox6_Zero->setCurrentIndex(e.Zero);
    SpinEdit6_CasasD->setValue(e.CasasD);
    SpinEdit6_TelaCalcAnt->setValue(e.TelaCalcAnt);
    SpinEdit6_LimparCalcAnt->setValue(e.LimparCalcAnt);
    ComboBox6_IncCalcAnt->setCurrentIndex(e.IncCalcAnt);
    CheckBox6_ForNumero->setChecked(e.ForNumero);
    CheckBox6_ForSeparador->setChecked(e.ForSeparador);
    CheckBox6_ForData->setChecked(e.ForData);
    CheckBox6_SalvarCalcAnterior->setChecked(e.SalvarCalcAnterior);
    CheckBox6_ArquivoUsar->setChecked(e.ArquivoUsar);
    CheckBox6_ArquivoCalcAnt->setChecked(e.ArquivoCalcAnt);
    CheckBox6_ArquivoMemoriaRecente->setChecked(e.ArquivoMemoriaRecente);
    DirectoryEdit6_ArquivoCaminho->setText(e.ArquivoCaminho);
    // The call is needed although setText() can trigger the same refresh: setting an empty path on
    // an empty field emits no signal, and the list would stay blank.
    ArquivoCaminhoChange();
}

// The focus moved. A control counts as left when the focus arrives at another
// control of this window: moving to a message box, a drop-down list or
// another window and back is no exit.
void TForm6::onFocusChanged(QWidget*, QWidget* now) {
    // The focus is null when the application loses it, and an open list or message box is a window
    // of its own. In both cases lastFocus_ keeps the last control of this window, so coming back
    // to it is no exit.
    if (!now || now->window() != this) return;
    QWidget* previous = lastFocus_;
    // Updated before any exit handler runs, because a handler can open a warning, which moves the
    // focus and calls this method again.
    lastFocus_ = now;
    if (!previous || previous == now) return;
    // Both ends are tested with isInside(), so a move between a box and its own line edit is not
    // an exit.
    auto left = [&](const QWidget* control) { return isInside(control, previous) && !isInside(control, now); };
    // The former focus lies in one control at most, so the first match settles it. Tabbing from
    // ComboBox6_SimboloD to SpinEdit6_CasasD, for example, runs only ComboBox6_SimboloDExit().
    if (left(ComboBox6_SimboloD))
        ComboBox6_SimboloDExit();
    else if (left(ComboBox6_SimboloA))
        ComboBox6_SimboloAExit();
    else if (left(ComboBox6_Agrupamento))
        ComboBox6_AgrupamentoExit();
    else if (left(SpinEdit6_CasasD) || left(CheckBox6_OcultarD))
        SpinEdit6_CasasDExit();
}

// The message box is modal: the call returns once the user has answered, so several warnings
// appear one after another.
void TForm6::warn(const QString& text) { QMessageBox::warning(this, windowTitle(), text); }

// Warns while the user types but corrects nothing; the correction waits for the exit. The changed
// box is passed first and the other second, since the test for an empty box concerns the changed
// one.
void TForm6::ComboBox6_SimboloDChange() {
    if (filling_) return;
    for (SymbolWarning warning :
         warningsOnSymbolChange(ComboBox6_SimboloD->currentText(), ComboBox6_SimboloA->currentText()))
        warn(warning == SymbolWarning::EqualSymbols ? TxtSimboloIgual : TxtCampoVazio);
}

// The mirror of the decimal handler, with the two texts swapped.
void TForm6::ComboBox6_SimboloAChange() {
    if (filling_) return;
    for (SymbolWarning warning :
         warningsOnSymbolChange(ComboBox6_SimboloA->currentText(), ComboBox6_SimboloD->currentText()))
        warn(warning == SymbolWarning::EqualSymbols ? TxtSimboloIgual : TxtCampoVazio);
}

// Corrects the symbol, then rebuilds the items that show it, then the preview, which reads the
// corrected box. Typing "5" and leaving gives ",", and the items become ",73" and "0,73".
void TForm6::ComboBox6_SimboloDExit() {
    const QString symbol = correctDecimalSymbol(ComboBox6_SimboloD->currentText());
    // Setting the text fires the change handler again, so a correction can itself bring up a
    // warning: "5" turned into "," while the grouping symbol is also ",".
    if (symbol != ComboBox6_SimboloD->currentText()) ComboBox6_SimboloD->setEditText(symbol);
    const QStringList items = leadingZeroItems(symbol);
    for (int i = 0; i < items.size(); ++i) ComboBox6_Zero->setItemText(i, items[i]);
    Exemplo();
}

// Works as the decimal exit does, on the four grouping items: "-" becomes ".", and the second item
// then reads "123.456.789".
void TForm6::ComboBox6_SimboloAExit() {
    const QString symbol = correctGroupingSymbol(ComboBox6_SimboloA->currentText());
    if (symbol != ComboBox6_SimboloA->currentText()) ComboBox6_SimboloA->setEditText(symbol);
    const QStringList items = groupingStyleItems(symbol);
    for (int i = 0; i < items.size(); ++i) ComboBox6_Agrupamento->setItemText(i, items[i]);
    Exemplo();
}

// The grouping style alters no other control, so refreshing the preview is enough.
void TForm6::ComboBox6_AgrupamentoExit() { Exemplo(); }

void TForm6::SpinEdit6_CasasDExit() { Exemplo(); }

void TForm6::ToggleBox_ExemploChange() {
    ToggleBox_Exemplo->setText(ToggleBox_Exemplo->isChecked() ? TxtDesativar : TxtAtivar);
    Exemplo();
}

// Formats the two sample numbers with the values now in the controls, saved or not. The exit
// handlers call it last, after their corrections.
void TForm6::Exemplo() {
    // With the toggle off both fields are emptied, so no sample in an outdated format stays in
    // view.
    if (!ToggleBox_Exemplo->isChecked()) {
        Memo6_Positivo->clear();
        Memo6_Negativo->clear();
        return;
    }
    // Only 0 to 3 are grouping styles. Any other index, such as -1 for no selection, is passed on
    // as 0xFF and so cannot be taken for one of them.
    const int style = ComboBox6_Agrupamento->currentIndex();
    auto format = [&](double value) {
        return FormatNum(ComboBox6_SimboloA->currentText(), ComboBox6_SimboloD->currentText(), value,
                         style >= 0 && style <= 3 ? quint8(style) : quint8(0xFF), SpinEdit6_CasasD->value(),
                         ComboBox6_Zero->currentIndex(), CheckBox6_OcultarD->isChecked());
    };
    Memo6_Positivo->setPlainText(format(ExemploPositivo));
    Memo6_Negativo->setPlainText(format(ExemploNegativo));
}

// Rebuilds the whole list, one path per line, from the folder and the two check boxes. It only
// displays paths and creates no file.
void TForm6::ArquivoCaminhoChange() {
    Memo6_Arquivos->setPlainText(externalFiles(DirectoryEdit6_ArquivoCaminho->text(),
                                               CheckBox6_ArquivoCalcAnt->isChecked(),
                                               CheckBox6_ArquivoMemoriaRecente->isChecked())
                                     .join(u'\n'));
}

// The list follows every change of the folder, but the question about creating files is asked only
// after a pick in the chooser, which sets folderPicked_.
void TForm6::DirectoryEdit6_ArquivoCaminhoChange() {
    ArquivoCaminhoChange();
    if (!folderPicked_ || filling_) return;
    // Cleared before the question opens, so one pick asks once whatever the answer, and a later
    // change of text does not ask again.
    folderPicked_ = false;
    if (QMessageBox::question(this, windowTitle(), TxtCriarArquivos, QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    // The paths are worked out again from the controls after the answer. If one file fails, those
    // created before it remain, and the error is shown.
    const platform::FileStatus status =
        createMissingFiles(externalFiles(DirectoryEdit6_ArquivoCaminho->text(), CheckBox6_ArquivoCalcAnt->isChecked(),
                                         CheckBox6_ArquivoMemoriaRecente->isChecked()));
    if (!status.ok()) QMessageBox::critical(this, windowTitle(), status.error);
}

// The folder field's button: the platform's folder chooser. Every pick asks
// the folder question once, also when the same folder is picked again.
void TForm6::chooseFolderClick() {
    const QString folder =
        chooseFolder_ ? chooseFolder_(this, windowTitle(), DirectoryEdit6_ArquivoCaminho->text()) : QString();
    // An empty result means the chooser was cancelled; the folder stays as it is and nothing is
    // asked.
    if (folder.isEmpty()) return;
    const QString text = QDir::toNativeSeparators(folder);
    // Must be set before the text, because setText() runs the change handler before it returns.
    folderPicked_ = true;
    // Setting an equal text emits no signal, so the handler is called directly. The comparison
    // uses native separators, the form in which a picked folder is put into the field.
    if (text == DirectoryEdit6_ArquivoCaminho->text())
        DirectoryEdit6_ArquivoCaminhoChange();
    else
        DirectoryEdit6_ArquivoCaminho->setText(text);
}

// Writes the current state to CONFIG.INI in the working folder. On failure outcome_ is left alone,
// so the user's entries stay in the window and the save can be tried again.
void TForm6::Button6_SalvarClick() {
    const platform::FileStatus status = saveWindowSettings(ConfigIniPath(platform::workingFolder()), state());
    if (!status.ok()) {
        QMessageBox::critical(this, windowTitle(), status.error);
        return;
    }
    // 1 stands for a completed save and is set only after the write has succeeded.
    outcome_ = 1;
}

// 2 stands for leaving without saving; nothing is written. Esc arrives here too, through a click
// on the button.
void TForm6::Button6_NSalvarClick() { outcome_ = 2; }

// A window can be shown more than once; firstShow_ limits the placing, the initial focus and the
// error report to the first time.
void TForm6::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!firstShow_) return;
    firstShow_ = false;
    // Centres this window on the parent's window, frame included. With that centre at (800, 500)
    // and a size of 353 by 370, the corner goes to (624, 315), as 353 / 2 is cut to 176. Without a
    // parent the position is left to the system.
    if (QWidget* mainWindow = parentWidget() ? parentWidget()->window() : nullptr)
        move(mainWindow->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    ComboBox6_SimboloD->setFocus();
    if (!readError_.isEmpty()) {
        // Reported once the window is up, so the message stands over it.
        QTimer::singleShot(0, this, [this] {
            // The stored text is emptied before the message box opens, because the box runs its
            // own event loop while it waits.
            const QString error = std::exchange(readError_, QString());
            QMessageBox::critical(this, windowTitle(), error);
        });
    }
}

// The signal follows the base handler and comes with every close event. It carries no result, and
// outcome_ is not changed here, so closing by the title bar leaves it at its previous value.
void TForm6::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

}  // namespace numelio::settings
