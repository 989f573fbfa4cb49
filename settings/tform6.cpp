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
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include "localisation/lc_ini.hpp"
#include "localisation/settings_texts.hpp"
#include "settings/config_ini.hpp"
#include "settings/format_preview.hpp"

namespace numelio::settings {

namespace {

QString q(std::string_view texto) { return QString::fromUtf8(texto.data(), qsizetype(texto.size())); }

// A label's text as the accessible name of the control it labels.
QString nomeAcessivel(const QString& rotulo) {
    QString n = rotulo.trimmed();
    if (n.endsWith(u':')) n.chop(1);
    return n;
}

// Whether `w` is `controle` or inside it (an editable box's line edit).
bool dentro(const QWidget* controle, const QWidget* w) {
    return w && (w == controle || controle->isAncestorOf(w));
}

template <typename T>
T* criar(QWidget* pai, const char* nome) {
    auto* w = new T(pai);
    w->setObjectName(QLatin1String(nome));
    return w;
}

QComboBox* caixaDeSimbolo(QWidget* pai, const char* nome) {
    auto* c = criar<QComboBox>(pai, nome);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr);  // the text is exactly what was typed
    c->addItems({QStringLiteral(","), QStringLiteral(";"), QStringLiteral("."), QStringLiteral(" ")});
    c->lineEdit()->setMaxLength(1);
    return c;
}

QPlainTextEdit* caixaDeExemplo(QWidget* pai, const char* nome) {
    auto* m = criar<QPlainTextEdit>(pai, nome);
    m->setReadOnly(true);
    m->setFocusPolicy(Qt::ClickFocus);  // skipped by the Tab key
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m->setFixedHeight(m->fontMetrics().lineSpacing() + 12);
    return m;
}

}  // namespace

TForm6::TForm6(QWidget* parent) : QWidget(parent) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(353, 370);
    escolherPasta_ = [](QWidget* pai, const QString& titulo, const QString& inicio) {
        return QFileDialog::getExistingDirectory(pai, titulo, inicio, QFileDialog::ShowDirsOnly);
    };
    criarControles();

    // Language by the simple rule of LC.INI, then the controls from CONFIG.INI.
    const localisation::LcIni lc =
        localisation::readLcIni(QDir::current().filePath(QLatin1String(localisation::NomeArquivoIdioma)).toStdString());
    PTraduzir(q(localisation::languageCode(localisation::simpleRuleLanguage(lc))));

    const LeituraJanelaConfig leitura = CarregarConfigDaJanela(CaminhoConfigIni(QDir::current()));
    erroDeLeitura_ = leitura.status.error;
    aplicarEstado(leitura.estado);
    Exemplo();
    preenchendo_ = false;
    pastaEscolhida_ = false;

    connect(qApp, &QApplication::focusChanged, this, &TForm6::focoMudou);
    ComboBox6_SimboloD->setFocus();
}

void TForm6::criarControles() {
    PageControl6_Configuracoes = criar<QTabWidget>(this, "PageControl6_Configuracoes");
    TabSheet6_Numerica = criar<QWidget>(PageControl6_Configuracoes, "TabSheet6_Numerica");
    TabSheet6_CalculoAnterior = criar<QWidget>(PageControl6_Configuracoes, "TabSheet6_CalculoAnterior");
    TabSheet6_Arquivo = criar<QWidget>(PageControl6_Configuracoes, "TabSheet6_Arquivo");
    PageControl6_Configuracoes->addTab(TabSheet6_Numerica, QString());
    PageControl6_Configuracoes->addTab(TabSheet6_CalculoAnterior, QString());
    PageControl6_Configuracoes->addTab(TabSheet6_Arquivo, QString());

    // Tab "Formatting numbers": the preview on top, the number format below.
    GroupBox6_Exemplo = criar<QGroupBox>(TabSheet6_Numerica, "GroupBox6_Exemplo");
    Label6_Positivo = criar<QLabel>(GroupBox6_Exemplo, "Label6_Positivo");
    Memo6_Positivo = caixaDeExemplo(GroupBox6_Exemplo, "Memo6_Positivo");
    Label6_Negativo = criar<QLabel>(GroupBox6_Exemplo, "Label6_Negativo");
    Memo6_Negativo = caixaDeExemplo(GroupBox6_Exemplo, "Memo6_Negativo");
    ToggleBox_Exemplo = criar<QPushButton>(GroupBox6_Exemplo, "ToggleBox_Exemplo");
    ToggleBox_Exemplo->setCheckable(true);
    auto* gradeExemplo = new QGridLayout(GroupBox6_Exemplo);
    gradeExemplo->setContentsMargins(6, 2, 6, 4);
    gradeExemplo->setVerticalSpacing(2);
    gradeExemplo->addWidget(Label6_Positivo, 0, 0);
    gradeExemplo->addWidget(Memo6_Positivo, 0, 1);
    gradeExemplo->addWidget(Label6_Negativo, 1, 0);
    gradeExemplo->addWidget(Memo6_Negativo, 1, 1);
    gradeExemplo->addWidget(ToggleBox_Exemplo, 0, 2, 2, 1);
    gradeExemplo->setColumnStretch(1, 1);

    Label6_SimboloD = criar<QLabel>(TabSheet6_Numerica, "Label6_SimboloD");
    ComboBox6_SimboloD = caixaDeSimbolo(TabSheet6_Numerica, "ComboBox6_SimboloD");
    Label6_CasasD = criar<QLabel>(TabSheet6_Numerica, "Label6_CasasD");
    SpinEdit6_CasasD = criar<QSpinBox>(TabSheet6_Numerica, "SpinEdit6_CasasD");
    SpinEdit6_CasasD->setRange(IntervaloCasasD.minimo, IntervaloCasasD.maximo);
    CheckBox6_OcultarD = criar<QCheckBox>(TabSheet6_Numerica, "CheckBox6_OcultarD");
    Label6_SimboloA = criar<QLabel>(TabSheet6_Numerica, "Label6_SimboloA");
    ComboBox6_SimboloA = caixaDeSimbolo(TabSheet6_Numerica, "ComboBox6_SimboloA");
    Label6_Agrupamento = criar<QLabel>(TabSheet6_Numerica, "Label6_Agrupamento");
    ComboBox6_Agrupamento = criar<QComboBox>(TabSheet6_Numerica, "ComboBox6_Agrupamento");
    ComboBox6_Agrupamento->addItems(ItensAgrupamento(QStringLiteral(".")));
    Label6_Zero = criar<QLabel>(TabSheet6_Numerica, "Label6_Zero");
    ComboBox6_Zero = criar<QComboBox>(TabSheet6_Numerica, "ComboBox6_Zero");
    ComboBox6_Zero->addItems(ItensZero(QStringLiteral(",")));

    auto* formaNumerica = new QFormLayout;
    formaNumerica->setVerticalSpacing(3);
    formaNumerica->addRow(Label6_SimboloD, ComboBox6_SimboloD);
    formaNumerica->addRow(Label6_CasasD, SpinEdit6_CasasD);
    formaNumerica->addRow(CheckBox6_OcultarD);
    formaNumerica->addRow(Label6_SimboloA, ComboBox6_SimboloA);
    formaNumerica->addRow(Label6_Agrupamento, ComboBox6_Agrupamento);
    formaNumerica->addRow(Label6_Zero, ComboBox6_Zero);
    auto* colunaNumerica = new QVBoxLayout(TabSheet6_Numerica);
    colunaNumerica->setContentsMargins(6, 4, 6, 4);
    colunaNumerica->addWidget(GroupBox6_Exemplo);
    colunaNumerica->addLayout(formaNumerica);
    colunaNumerica->addStretch(1);

    // Tab "Previous Calculations".
    Label6_TelaCalcAnt = criar<QLabel>(TabSheet6_CalculoAnterior, "Label6_TelaCalcAnt");
    Label6_TelaCalcAnt->setWordWrap(true);
    SpinEdit6_TelaCalcAnt = criar<QSpinBox>(TabSheet6_CalculoAnterior, "SpinEdit6_TelaCalcAnt");
    SpinEdit6_TelaCalcAnt->setRange(IntervaloTelaCalcAnt.minimo, IntervaloTelaCalcAnt.maximo);
    SpinEdit6_TelaCalcAnt->setSingleStep(PassoTelaCalcAnt);
    CheckBox6_SalvarCalcAnterior = criar<QCheckBox>(TabSheet6_CalculoAnterior, "CheckBox6_SalvarCalcAnterior");
    Label6_LimparCalcAnt = criar<QLabel>(TabSheet6_CalculoAnterior, "Label6_LimparCalcAnt");
    SpinEdit6_LimparCalcAnt = criar<QSpinBox>(TabSheet6_CalculoAnterior, "SpinEdit6_LimparCalcAnt");
    SpinEdit6_LimparCalcAnt->setRange(IntervaloLimparCalcAnt.minimo, IntervaloLimparCalcAnt.maximo);
    Label6_IncCalcAnt = criar<QLabel>(TabSheet6_CalculoAnterior, "Label6_IncCalcAnt");
    ComboBox6_IncCalcAnt = criar<QComboBox>(TabSheet6_CalculoAnterior, "ComboBox6_IncCalcAnt");
    GroupBox6_ForCalcAnt = criar<QGroupBox>(TabSheet6_CalculoAnterior, "GroupBox6_ForCalcAnt");
    CheckBox6_ForNumero = criar<QCheckBox>(GroupBox6_ForCalcAnt, "CheckBox6_ForNumero");
    CheckBox6_ForSeparador = criar<QCheckBox>(GroupBox6_ForCalcAnt, "CheckBox6_ForSeparador");
    CheckBox6_ForData = criar<QCheckBox>(GroupBox6_ForCalcAnt, "CheckBox6_ForData");
    auto* colunaFormato = new QVBoxLayout(GroupBox6_ForCalcAnt);
    colunaFormato->addWidget(CheckBox6_ForNumero);
    colunaFormato->addWidget(CheckBox6_ForSeparador);
    colunaFormato->addWidget(CheckBox6_ForData);

    auto* formaHistorico = new QFormLayout;
    formaHistorico->addRow(Label6_TelaCalcAnt, SpinEdit6_TelaCalcAnt);
    formaHistorico->addRow(CheckBox6_SalvarCalcAnterior);
    formaHistorico->addRow(Label6_LimparCalcAnt, SpinEdit6_LimparCalcAnt);
    formaHistorico->addRow(Label6_IncCalcAnt, ComboBox6_IncCalcAnt);
    auto* colunaHistorico = new QVBoxLayout(TabSheet6_CalculoAnterior);
    colunaHistorico->addLayout(formaHistorico);
    colunaHistorico->addWidget(GroupBox6_ForCalcAnt);
    colunaHistorico->addStretch(1);

    // Tab "External File".
    CheckBox6_ArquivoUsar = criar<QCheckBox>(TabSheet6_Arquivo, "CheckBox6_ArquivoUsar");
    Label6_ArquivoCaminho = criar<QLabel>(TabSheet6_Arquivo, "Label6_ArquivoCaminho");
    DirectoryEdit6_ArquivoCaminho = criar<QLineEdit>(TabSheet6_Arquivo, "DirectoryEdit6_ArquivoCaminho");
    DirectoryEdit6_ArquivoCaminho->setReadOnly(true);
    DirectoryEdit6_Escolher = criar<QToolButton>(TabSheet6_Arquivo, "DirectoryEdit6_Escolher");
    DirectoryEdit6_Escolher->setText(QStringLiteral("..."));
    DirectoryEdit6_Escolher->setFocusPolicy(Qt::StrongFocus);
    GroupBox6_Arquivo = criar<QGroupBox>(TabSheet6_Arquivo, "GroupBox6_Arquivo");
    CheckBox6_ArquivoCalcAnt = criar<QCheckBox>(GroupBox6_Arquivo, "CheckBox6_ArquivoCalcAnt");
    CheckBox6_ArquivoMemoriaRecente = criar<QCheckBox>(GroupBox6_Arquivo, "CheckBox6_ArquivoMemoriaRecente");
    auto* colunaArquivo = new QVBoxLayout(GroupBox6_Arquivo);
    colunaArquivo->addWidget(CheckBox6_ArquivoCalcAnt);
    colunaArquivo->addWidget(CheckBox6_ArquivoMemoriaRecente);
    GroupBox6_Arquivos = criar<QGroupBox>(TabSheet6_Arquivo, "GroupBox6_Arquivos");
    Memo6_Arquivos = criar<QPlainTextEdit>(GroupBox6_Arquivos, "Memo6_Arquivos");
    Memo6_Arquivos->setReadOnly(true);
    Memo6_Arquivos->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo6_Arquivos->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* colunaArquivos = new QVBoxLayout(GroupBox6_Arquivos);
    colunaArquivos->addWidget(Memo6_Arquivos);

    auto* linhaCaminho = new QHBoxLayout;
    linhaCaminho->addWidget(Label6_ArquivoCaminho);
    linhaCaminho->addWidget(DirectoryEdit6_ArquivoCaminho, 1);
    linhaCaminho->addWidget(DirectoryEdit6_Escolher);
    auto* colunaExterna = new QVBoxLayout(TabSheet6_Arquivo);
    colunaExterna->addWidget(CheckBox6_ArquivoUsar);
    colunaExterna->addLayout(linhaCaminho);
    colunaExterna->addWidget(GroupBox6_Arquivo);
    colunaExterna->addWidget(GroupBox6_Arquivos, 1);

    // The two buttons below the tabs.
    Button6_Salvar = criar<QPushButton>(this, "Button6_Salvar");
    Button6_NSalvar = criar<QPushButton>(this, "Button6_NSalvar");
    Button6_Salvar->setAutoDefault(false);
    Button6_NSalvar->setAutoDefault(false);
    auto* linhaBotoes = new QHBoxLayout;
    linhaBotoes->addWidget(Button6_Salvar);
    linhaBotoes->addWidget(Button6_NSalvar);
    auto* janela = new QVBoxLayout(this);
    janela->setContentsMargins(6, 6, 6, 6);
    janela->addWidget(PageControl6_Configuracoes, 1);
    janela->addLayout(linhaBotoes);

    for (auto [rotulo, controle] : {std::pair<QLabel*, QWidget*>{Label6_Positivo, Memo6_Positivo},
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
        rotulo->setBuddy(controle);

    // Keyboard order: the number format first, the preview toggle, the buttons.
    setTabOrder(ComboBox6_SimboloD, SpinEdit6_CasasD);
    setTabOrder(SpinEdit6_CasasD, CheckBox6_OcultarD);
    setTabOrder(CheckBox6_OcultarD, ComboBox6_SimboloA);
    setTabOrder(ComboBox6_SimboloA, ComboBox6_Agrupamento);
    setTabOrder(ComboBox6_Agrupamento, ComboBox6_Zero);
    setTabOrder(ComboBox6_Zero, ToggleBox_Exemplo);
    setTabOrder(ToggleBox_Exemplo, Button6_Salvar);
    setTabOrder(Button6_Salvar, Button6_NSalvar);

    connect(ComboBox6_SimboloD, &QComboBox::editTextChanged, this, &TForm6::ComboBox6_SimboloDChange);
    connect(ComboBox6_SimboloA, &QComboBox::editTextChanged, this, &TForm6::ComboBox6_SimboloAChange);
    connect(ToggleBox_Exemplo, &QPushButton::toggled, this, &TForm6::ToggleBox_ExemploChange);
    connect(PageControl6_Configuracoes, &QTabWidget::currentChanged, this, [this](int) {
        if (PageControl6_Configuracoes->currentWidget() == TabSheet6_Arquivo) ArquivoCaminhoChange();
    });
    connect(CheckBox6_ArquivoCalcAnt, &QCheckBox::toggled, this, &TForm6::ArquivoCaminhoChange);
    connect(CheckBox6_ArquivoMemoriaRecente, &QCheckBox::toggled, this, &TForm6::ArquivoCaminhoChange);
    connect(DirectoryEdit6_ArquivoCaminho, &QLineEdit::textChanged, this,
            &TForm6::DirectoryEdit6_ArquivoCaminhoChange);
    connect(DirectoryEdit6_Escolher, &QToolButton::clicked, this, &TForm6::escolherPastaClick);
    connect(Button6_Salvar, &QPushButton::clicked, this, &TForm6::Button6_SalvarClick);
    connect(Button6_NSalvar, &QPushButton::clicked, this, &TForm6::Button6_NSalvarClick);
}

void TForm6::PTraduzir(const QString& codigo) {
    const std::optional<localisation::Language> idioma = localisation::languageFromCode(codigo.toStdString());
    if (!idioma) return;
    const localisation::SettingsWindowTable& t = localisation::settingsWindowTable(*idioma);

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
    ToggleBox_Exemplo->setText(ToggleBox_Exemplo->isChecked() ? TxtDesativar : TxtAtivar);

    // Screen readers name each control after its label.
    for (auto [rotulo, controle] : {std::pair<QLabel*, QWidget*>{Label6_Positivo, Memo6_Positivo},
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
        controle->setAccessibleName(nomeAcessivel(rotulo->text()));
    DirectoryEdit6_Escolher->setAccessibleName(nomeAcessivel(Label6_ArquivoCaminho->text()) + QStringLiteral(" ..."));
    Memo6_Arquivos->setAccessibleName(nomeAcessivel(GroupBox6_Arquivos->title()));
}

EstadoJanelaConfig TForm6::estado() const {
    EstadoJanelaConfig e;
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
void TForm6::aplicarEstado(const EstadoJanelaConfig& e) {
    ComboBox6_SimboloD->setEditText(e.SimboloD);
    ComboBox6_SimboloA->setEditText(e.SimboloA);
    const QStringList zero = ItensZero(e.SimboloD);
    for (int i = 0; i < zero.size(); ++i) ComboBox6_Zero->setItemText(i, zero[i]);
    const QStringList grupos = ItensAgrupamento(e.SimboloA);
    for (int i = 0; i < grupos.size(); ++i) ComboBox6_Agrupamento->setItemText(i, grupos[i]);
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
    ArquivoCaminhoChange();
}

// The focus moved. A control counts as left when the focus arrives at another
// control of this window: moving to a message box, a drop-down list or
// another window and back is no exit.
void TForm6::focoMudou(QWidget*, QWidget* agora) {
    if (!agora || agora->window() != this) return;
    QWidget* anterior = ultimoFoco_;
    ultimoFoco_ = agora;
    if (!anterior || anterior == agora) return;
    auto saiu = [&](const QWidget* controle) { return dentro(controle, anterior) && !dentro(controle, agora); };
    if (saiu(ComboBox6_SimboloD)) ComboBox6_SimboloDExit();
    else if (saiu(ComboBox6_SimboloA)) ComboBox6_SimboloAExit();
    else if (saiu(ComboBox6_Agrupamento)) ComboBox6_AgrupamentoExit();
    else if (saiu(SpinEdit6_CasasD) || saiu(CheckBox6_OcultarD)) SpinEdit6_CasasDExit();
}

void TForm6::avisar(const QString& texto) { QMessageBox::warning(this, windowTitle(), texto); }

void TForm6::ComboBox6_SimboloDChange() {
    if (preenchendo_) return;
    for (AvisoSimbolo aviso : AvisosAoMudar(ComboBox6_SimboloD->currentText(), ComboBox6_SimboloA->currentText()))
        avisar(aviso == AvisoSimbolo::SimboloIgual ? TxtSimboloIgual : TxtCampoVazio);
}

void TForm6::ComboBox6_SimboloAChange() {
    if (preenchendo_) return;
    for (AvisoSimbolo aviso : AvisosAoMudar(ComboBox6_SimboloA->currentText(), ComboBox6_SimboloD->currentText()))
        avisar(aviso == AvisoSimbolo::SimboloIgual ? TxtSimboloIgual : TxtCampoVazio);
}

void TForm6::ComboBox6_SimboloDExit() {
    const QString simbolo = CorrigirSimboloD(ComboBox6_SimboloD->currentText());
    if (simbolo != ComboBox6_SimboloD->currentText()) ComboBox6_SimboloD->setEditText(simbolo);
    const QStringList itens = ItensZero(simbolo);
    for (int i = 0; i < itens.size(); ++i) ComboBox6_Zero->setItemText(i, itens[i]);
    Exemplo();
}

void TForm6::ComboBox6_SimboloAExit() {
    const QString simbolo = CorrigirSimboloA(ComboBox6_SimboloA->currentText());
    if (simbolo != ComboBox6_SimboloA->currentText()) ComboBox6_SimboloA->setEditText(simbolo);
    const QStringList itens = ItensAgrupamento(simbolo);
    for (int i = 0; i < itens.size(); ++i) ComboBox6_Agrupamento->setItemText(i, itens[i]);
    Exemplo();
}

void TForm6::ComboBox6_AgrupamentoExit() { Exemplo(); }

void TForm6::SpinEdit6_CasasDExit() { Exemplo(); }

void TForm6::ToggleBox_ExemploChange() {
    ToggleBox_Exemplo->setText(ToggleBox_Exemplo->isChecked() ? TxtDesativar : TxtAtivar);
    Exemplo();
}

void TForm6::Exemplo() {
    if (!ToggleBox_Exemplo->isChecked()) {
        Memo6_Positivo->clear();
        Memo6_Negativo->clear();
        return;
    }
    const int estilo = ComboBox6_Agrupamento->currentIndex();
    auto formatar = [&](double valor) {
        return FormatNum(ComboBox6_SimboloA->currentText(), ComboBox6_SimboloD->currentText(), valor,
                         estilo >= 0 && estilo <= 3 ? quint8(estilo) : quint8(0xFF), SpinEdit6_CasasD->value(),
                         ComboBox6_Zero->currentIndex(), CheckBox6_OcultarD->isChecked());
    };
    Memo6_Positivo->setPlainText(formatar(ExemploPositivo));
    Memo6_Negativo->setPlainText(formatar(ExemploNegativo));
}

void TForm6::ArquivoCaminhoChange() {
    Memo6_Arquivos->setPlainText(ArquivosExternos(DirectoryEdit6_ArquivoCaminho->text(),
                                                  CheckBox6_ArquivoCalcAnt->isChecked(),
                                                  CheckBox6_ArquivoMemoriaRecente->isChecked())
                                     .join(u'\n'));
}

void TForm6::DirectoryEdit6_ArquivoCaminhoChange() {
    ArquivoCaminhoChange();
    if (!pastaEscolhida_ || preenchendo_) return;
    pastaEscolhida_ = false;
    if (QMessageBox::question(this, windowTitle(), TxtCriarArquivos, QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    const platform::FileStatus status =
        CriarArquivosQueFaltam(ArquivosExternos(DirectoryEdit6_ArquivoCaminho->text(),
                                                CheckBox6_ArquivoCalcAnt->isChecked(),
                                                CheckBox6_ArquivoMemoriaRecente->isChecked()));
    if (!status.ok()) QMessageBox::critical(this, windowTitle(), status.error);
}

// The folder field's button: the platform's folder chooser. Every pick asks
// the folder question once, also when the same folder is picked again.
void TForm6::escolherPastaClick() {
    const QString pasta = escolherPasta_ ? escolherPasta_(this, windowTitle(), DirectoryEdit6_ArquivoCaminho->text())
                                         : QString();
    if (pasta.isEmpty()) return;
    const QString texto = QDir::toNativeSeparators(pasta);
    pastaEscolhida_ = true;
    if (texto == DirectoryEdit6_ArquivoCaminho->text())
        DirectoryEdit6_ArquivoCaminhoChange();
    else
        DirectoryEdit6_ArquivoCaminho->setText(texto);
}

void TForm6::Button6_SalvarClick() {
    const platform::FileStatus status = SalvarConfigDaJanela(CaminhoConfigIni(QDir::current()), estado());
    if (!status.ok()) {
        QMessageBox::critical(this, windowTitle(), status.error);
        return;
    }
    outcome_ = 1;
}

void TForm6::Button6_NSalvarClick() { outcome_ = 2; }

void TForm6::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!primeiraExibicao_) return;
    primeiraExibicao_ = false;
    if (QWidget* principal = parentWidget() ? parentWidget()->window() : nullptr)
        move(principal->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    ComboBox6_SimboloD->setFocus();
    if (!erroDeLeitura_.isEmpty()) {
        // Reported once the window is up, so the message stands over it.
        QTimer::singleShot(0, this, [this] {
            const QString erro = std::exchange(erroDeLeitura_, QString());
            QMessageBox::critical(this, windowTitle(), erro);
        });
    }
}

void TForm6::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

}  // namespace numelio::settings
