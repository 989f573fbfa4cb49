#include "help/tform5.hpp"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFontMetrics>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>

#include "help/help_topics.hpp"
#include "widgets/html_view.hpp"
#include "localisation/lc_ini.hpp"
#include "platform/confined_files.hpp"
#include "platform/text_files.hpp"
#include "platform/working_folder.hpp"

namespace numelio::help {

namespace {

QString q(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A bold push button.
QPushButton* botaoNegrito(QWidget* parent, const char* nome) {
    auto* botao = new QPushButton(parent);
    botao->setObjectName(QString::fromLatin1(nome));
    QFont fonte = botao->font();
    fonte.setBold(true);
    botao->setFont(fonte);
    return botao;
}

// The two labels left of the search boxes sit between the logo and the
// boxes; a caption too wide for that room is shown in a smaller font.
constexpr int LarguraLegenda = 104;
void ajustarLegenda(QLabel* label) {
    QFont fonte = label->parentWidget()->font();
    while (QFontMetrics(fonte).horizontalAdvance(label->text()) > LarguraLegenda - 2 && fonte.pointSizeF() > 6)
        fonte.setPointSizeF(fonte.pointSizeF() - 0.5);
    label->setFont(fonte);
}

QLabel* legenda(QWidget* parent, const char* nome) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(nome));
    return label;
}

}  // namespace

TForm5::TForm5(QWidget* parent) : QWidget(parent) {
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("Form5"));
    resize(DesignWidth, DesignHeight);
    setMinimumSize(DesignWidth, DesignHeight);
    criarControles();

    // The placeholder for pictures that cannot be loaded: an XPM file beside
    // the program, when one is installed.
    const platform::ConfinedRead xpm =
        platform::readInside(platform::workingFolder().absolutePath(), QString::fromLatin1(NomeImagemErro), 1024 * 1024);
    if (xpm.status == platform::ConfinedStatus::Ok) imagemErro_ = QImage::fromData(xpm.bytes + '\n', "XPM");

    FormCreate();
    FormResize();
}

void TForm5::criarControles() {
    Image_logo = legenda(this, "Image_logo");
    Image_logo->setGeometry(3, 3, 136, 40);
    Image_logo->setPixmap(QPixmap(QStringLiteral(":/numelio/logo.png")));
    Image_logo->setAccessibleName(QStringLiteral("Numelio"));

    Label_Pesquisar = legenda(this, "Label_Pesquisar");
    Label_Pesquisar->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit_Pesquisar = new QLineEdit(this);
    Edit_Pesquisar->setObjectName(QStringLiteral("Edit_Pesquisar"));
    Label_Pesquisar->setBuddy(Edit_Pesquisar);
    Button_Pesquisar = botaoNegrito(this, "Button_Pesquisar");

    Label_Tipo = legenda(this, "Label_Tipo");
    Label_Tipo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ComboBox_Tipo = new QComboBox(this);
    ComboBox_Tipo->setObjectName(QStringLiteral("ComboBox_Tipo"));
    ComboBox_Tipo->setEditable(true);
    ComboBox_Tipo->setInsertPolicy(QComboBox::NoInsert);
    Label_Tipo->setBuddy(ComboBox_Tipo);
    Button_Remover = botaoNegrito(this, "Button_Remover");
    Button_Remover->hide();

    Label_Topico = legenda(this, "Label_Topico");
    Label_Conteudo = legenda(this, "Label_Conteudo");
    ListBox_Topico = new QListWidget(this);
    ListBox_Topico->setObjectName(QStringLiteral("ListBox_Topico"));
    Label_Topico->setBuddy(ListBox_Topico);
    IpHtmlPanel_Conteudo = new TSupImagemIpHtml(this);
    IpHtmlPanel_Conteudo->setObjectName(QStringLiteral("IpHtmlPanel_Conteudo"));
    IpHtmlPanel_Conteudo->setFrameShape(QFrame::Box);
    IpHtmlPanel_Conteudo->setLineWidth(1);
    // Pages, pictures and links: any file inside the working folder, never one
    // outside it or reached through a link.
    IpHtmlPanel_Conteudo->setConfinement(platform::workingFolder().absolutePath(), QString());
    IpHtmlPanel_Conteudo->setImageSupplier([this](const QString& endereco) { return NovoGetImage(endereco); });
    Label_Conteudo->setBuddy(IpHtmlPanel_Conteudo);

    // The two bars only show their texts over the window.
    Button_Erro_Topics = botaoNegrito(this, "Button_Erro_Topics");
    Button_Erro_Topics2 = botaoNegrito(this, "Button_Erro_Topics2");
    for (QPushButton* barra : {Button_Erro_Topics, Button_Erro_Topics2}) {
        barra->hide();
        barra->raise();
    }

    connect(ListBox_Topico, &QListWidget::currentRowChanged, this, [this] { ListBox_TopicoSelectionChange(); });
    connect(IpHtmlPanel_Conteudo, &TSupImagemIpHtml::linkActivated, this,
            [this](const QString& href) { IpHtmlPanel_ConteudoHotClick(href); });
    connect(Button_Pesquisar, &QPushButton::clicked, this, [this] { Button_PesquisarClick(); });
    connect(Edit_Pesquisar, &QLineEdit::returnPressed, Button_Pesquisar, &QPushButton::click);
    connect(Button_Remover, &QPushButton::clicked, this, [this] { Button_RemoverClick(); });

    setTabOrder(ListBox_Topico, Edit_Pesquisar);
    setTabOrder(Edit_Pesquisar, Button_Pesquisar);
    setTabOrder(Button_Pesquisar, ComboBox_Tipo);
    setTabOrder(ComboBox_Tipo, Button_Remover);
    setTabOrder(Button_Remover, IpHtmlPanel_Conteudo);
    ListBox_Topico->setFocus();
}

void TForm5::FormCreate() {
    const localisation::LcIni lc = localisation::readLcIni(platform::workingFilePath(QStringLiteral("LC.INI")).toStdString());
    PTraduzir(q(localisation::languageCode(localisation::simpleRuleLanguage(lc))));
}

void TForm5::PTraduzir(const QString& codigo) {
    const std::optional<localisation::Language> idioma = localisation::languageFromCode(codigo.toStdString());
    if (!idioma) return;
    const localisation::HelpWindowTable& t = localisation::helpWindowTable(*idioma);
    textos_ = &t;
    Label_Topico->setText(q(t.Label_Topico));
    Label_Conteudo->setText(q(t.Label_Conteudo));
    Label_Pesquisar->setText(q(t.Label_Pesquisar));
    Button_Pesquisar->setText(q(t.Button_Pesquisar));
    Button_Remover->setText(q(t.Button_Remover));
    Label_Tipo->setText(q(t.Label_Tipo));
    ComboBox_Tipo->clear();
    ComboBox_Tipo->addItems({q(t.ComboBox_Tipo1), q(t.ComboBox_Tipo2)});
    ComboBox_Tipo->setCurrentIndex(0);
    ComboBox_Tipo->lineEdit()->setCursorPosition(0);
    ajustarLegenda(Label_Pesquisar);
    ajustarLegenda(Label_Tipo);
    // Names for screen readers: the captions of the labels beside them.
    Edit_Pesquisar->setAccessibleName(q(t.Label_Pesquisar));
    ComboBox_Tipo->setAccessibleName(q(t.Label_Tipo));
    ListBox_Topico->setAccessibleName(q(t.Label_Topico));
    IpHtmlPanel_Conteudo->setAccessibleName(q(t.Label_Conteudo));
    carregarTopicos(*idioma);
}

void TForm5::carregarTopicos(localisation::Language idioma) {
    const TopicIndex indice = readTopicIndex(platform::workingFolder());
    const QSignalBlocker bloqueio(ListBox_Topico);
    ListBox_Topico->clear();
    ListBox_Endereco.clear();
    if (!indice.present) {
        Button_Erro_Topics->setText(q(textos_->Button_Erro_Topics));
        Button_Erro_Topics2->setText(q(textos_->Button_Erro_Topics2));
        Button_Erro_Topics->show();
        Button_Erro_Topics2->show();
        ListBox_Topico->setEnabled(false);
        Button_Pesquisar->setEnabled(false);
        return;
    }
    Button_Erro_Topics->hide();
    Button_Erro_Topics2->hide();
    ListBox_Topico->setEnabled(true);
    Button_Pesquisar->setEnabled(true);
    for (const HelpTopic& topico : indice.topics) {
        ListBox_Endereco.append(topicPagePath(topico.base, idioma));
        ListBox_Topico->addItem(topico.title(idioma));
        ListBox_Topico->item(ListBox_Topico->count() - 1)->setToolTip(topico.title(idioma));
    }
    if (!ListBox_Endereco.isEmpty()) {
        ListBox_Topico->setCurrentRow(0);
        Abrir_HTML_Coneteudo(ListBox_Endereco.front());
    }
}

void TForm5::Abrir_HTML_Coneteudo(const QString& endereco) {
    const QString caminho = fileInsideHelp(platform::workingFolder(), platform::workingFolder().absolutePath(), endereco);
    if (!caminho.isEmpty()) abrirPagina(caminho);
}

bool TForm5::abrirPagina(const QString& caminho) {
    // One read: the page shown and the page searched are the same bytes.
    const QString nome = IpHtmlPanel_Conteudo->allowedName(caminho);
    if (nome.isEmpty()) return false;
    const platform::ConfinedRead lido =
        platform::readInside(platform::workingFolder().absolutePath(), nome, LimitePagina);
    if (lido.status != platform::ConfinedStatus::Ok) return false;
    bool decodificado = true;
    QStringList linhas = platform::decodeLines(lido.bytes, &decodificado);
    if (!decodificado) return false;
    IpHtmlPanel_Conteudo->showBytes(caminho, lido.bytes);
    textoPagina_ = std::move(linhas);
    paginaAtual_ = caminho;
    return true;
}

QImage TForm5::NovoGetImage(const QString& endereco) {
    // "help\pic.png" or "help/pic.png" from the working folder, "pic.png"
    // beside the page; any regular file inside the working folder.
    const QImage imagem = IpHtmlPanel_Conteudo->confinedImage(endereco);
    return imagem.isNull() ? imagemErro_ : imagem;
}

void TForm5::IpHtmlPanel_ConteudoHotClick(const QString& endereco) {
    if (classifyLink(endereco) == LinkKind::Web) {
        if (const std::optional<QUrl> url = webUrl(endereco)) QDesktopServices::openUrl(*url);
        return;
    }
    // A help page, with perhaps a place in it after "#".
    const qsizetype cerquilha = endereco.indexOf(u'#');
    const QString arquivo = QUrl::fromPercentEncoding(endereco.left(cerquilha).toUtf8());
    const QString lugar = cerquilha < 0 ? QString() : endereco.mid(cerquilha + 1);
    if (arquivo.isEmpty()) {
        if (!lugar.isEmpty()) IpHtmlPanel_Conteudo->scrollToAnchor(lugar);
        return;
    }
    // Pages name each other relative to their own folder; addresses relative
    // to the working folder ("help\...") are understood too. Any file inside
    // the working folder may be linked, never one outside it.
    const QDir trabalho = platform::workingFolder();
    const QString pastaDaPagina =
        paginaAtual_.isEmpty() ? trabalho.filePath(QString::fromLatin1(PastaAjuda)) : QFileInfo(paginaAtual_).absolutePath();
    QString relativo = arquivo;
    relativo.replace(u'\\', u'/');
    if (relativo.contains(u':') || QDir::isAbsolutePath(relativo)) return;
    bool aberto = false;
    for (const QString& pasta : {pastaDaPagina, trabalho.absolutePath()}) {
        const QString caminho = QDir::cleanPath(pasta + u'/' + relativo);
        if (IpHtmlPanel_Conteudo->allowedName(caminho).isEmpty()) continue;
        if ((aberto = abrirPagina(caminho))) break;
    }
    if (!aberto) return;
    if (!lugar.isEmpty()) IpHtmlPanel_Conteudo->scrollToAnchor(lugar);
}

void TForm5::ListBox_TopicoSelectionChange() {
    const int linha = ListBox_Topico->currentRow();
    if (linha >= 0 && linha < ListBox_Endereco.size()) Abrir_HTML_Coneteudo(ListBox_Endereco[linha]);
}

void TForm5::Button_PesquisarClick() {
    const QString chave = Edit_Pesquisar->text();
    if (chave.isEmpty()) {
        mostrarMensagem(q(textos_->TxtErroPalavra));
        return;
    }
    // The search box is disabled while a search runs; a keyboard user who
    // started it from there gets the focus back there.
    const bool focoNaCaixa = Edit_Pesquisar->hasFocus();
    switch (searchType(ComboBox_Tipo->currentText())) {
        case 1: pesquisarTitulos(chave); break;
        case 2: pesquisarNoTopico(chave); break;
        default: mostrarMensagem(q(textos_->TxtErroTipo)); break;
    }
    if (focoNaCaixa) Edit_Pesquisar->setFocus();
}

void TForm5::pesquisarTitulos(const QString& chave) {
    Button_Remover->show();
    Edit_Pesquisar->setEnabled(false);
    QStringList titulos;
    for (int i = 0; i < ListBox_Topico->count(); ++i) titulos.append(ListBox_Topico->item(i)->text());
    const QList<int> mantidos = titleSearch(titulos, chave);
    {
        const QSignalBlocker bloqueio(ListBox_Topico);
        QStringList enderecos;
        ListBox_Topico->clear();
        for (int i : mantidos) {
            ListBox_Topico->addItem(titulos[i]);
            ListBox_Topico->item(ListBox_Topico->count() - 1)->setToolTip(titulos[i]);
            enderecos.append(ListBox_Endereco[i]);
        }
        ListBox_Endereco = enderecos;
        if (!ListBox_Endereco.isEmpty()) ListBox_Topico->setCurrentRow(0);
    }
    if (!ListBox_Endereco.isEmpty()) Abrir_HTML_Coneteudo(ListBox_Endereco.front());
    mostrarMensagem(searchReport(int(mantidos.size()), q(textos_->TxtOcorrencias), q(textos_->TxtUmaOcorrencia),
                                 q(textos_->TxtNenhumaOcorrencia)));
    Edit_Pesquisar->setEnabled(true);
}

void TForm5::pesquisarNoTopico(const QString& chave) {
    Edit_Pesquisar->setEnabled(false);
    QString texto;
    for (const QString& linha : textoPagina_) texto += linha + QStringLiteral("\r\n");
    const Highlight destaque = highlightKeyword(texto, chave);

    // The scratch page is the only file the window writes, never through a
    // link planted in its place.
    const QString relativo = QString::fromLatin1(PastaAjuda) + u'/' + QString::fromLatin1(NomePaginaPesquisa);
    const QString caminho = platform::workingFolder().absoluteFilePath(relativo);
    if (QFileInfo(caminho).isSymLink()) QFile::remove(caminho);  // removes the link itself
    bool codificado = false;
    const QByteArray bytes = platform::encode1252(destaque.text, &codificado);
    const platform::FileStatus status =
        codificado ? platform::replaceInside(platform::workingFolder().absolutePath(), relativo, bytes)
                   : platform::FileStatus::failure(QStringLiteral("\"%1\": the page holds characters that "
                                                                  "Windows-1252 cannot store.")
                                                       .arg(caminho));
    if (!status.ok()) {
        QMessageBox::critical(this, windowTitle(), status.error);
        Edit_Pesquisar->setEnabled(true);
        return;
    }
    abrirPagina(caminho);
    mostrarMensagem(searchReport(destaque.count, q(textos_->TxtOcorrencias), q(textos_->TxtUmaOcorrencia),
                                 q(textos_->TxtNenhumaOcorrencia)));
    Edit_Pesquisar->setEnabled(true);
}

void TForm5::Button_RemoverClick() {
    Button_Remover->hide();
    FormCreate();
}

void TForm5::mostrarMensagem(const QString& texto) { QMessageBox::information(this, windowTitle(), texto); }

void TForm5::FormResize() {
    const int w = width();
    const int h = height();
    Label_Pesquisar->setGeometry(244 - LarguraLegenda, 3, LarguraLegenda, 20);
    Edit_Pesquisar->setGeometry(248, 3, w - 352, 20);
    Button_Pesquisar->setGeometry(w - 100, 3, 96, 20);
    Label_Tipo->setGeometry(244 - LarguraLegenda, 27, LarguraLegenda, 22);
    ComboBox_Tipo->setGeometry(248, 27, 135, 22);
    Button_Remover->setGeometry(387, 27, 135, 22);
    Label_Topico->setGeometry(4, 53, 134, 16);
    Label_Conteudo->setGeometry(144, 53, 200, 16);
    ListBox_Topico->setGeometry(4, 70, 134, h - 76);
    // The page: as high as the topic list, as wide as the search box + 192.
    IpHtmlPanel_Conteudo->setGeometry(144, 70, Edit_Pesquisar->width() + 192, ListBox_Topico->height());
    Button_Erro_Topics->setGeometry(4, 138, w - 8, 30);
    Button_Erro_Topics2->setGeometry(4, 240, w - 8, 30);
}

void TForm5::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void TForm5::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (mostrada_) return;
    mostrada_ = true;
    // Centred on the main window.
    if (QWidget* dono = parentWidget()) {
        const QRect area = dono->window()->frameGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    if (ListBox_Topico->isEnabled()) ListBox_Topico->setFocus();
}

void TForm5::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

}  // namespace numelio::help
