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
#include <QShortcut>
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
QPushButton* boldButton(QWidget* parent, const char* name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    return button;
}

// The two labels left of the search boxes sit between the logo and the
// boxes; a caption too wide for that room is shown in a smaller font.
constexpr int CaptionWidth = 104;
void fitCaption(QLabel* label) {
    QFont font = label->parentWidget()->font();
    while (QFontMetrics(font).horizontalAdvance(label->text()) > CaptionWidth - 2 && font.pointSizeF() > 6)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
}

QLabel* caption(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

TForm5::TForm5(QWidget* parent) : QWidget(parent) {
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("Form5"));
    resize(DesignWidth, DesignHeight);
    setMinimumSize(DesignWidth, DesignHeight);
    createControls();

    // The placeholder for pictures that cannot be loaded: an XPM file beside
    // the program, when one is installed.
    const platform::ConfinedRead xpm =
        platform::readInside(platform::workingFolder().absolutePath(), QString::fromLatin1(ErrorImageName), 1024 * 1024);
    if (xpm.status == platform::ConfinedStatus::Ok) errorImage_ = QImage::fromData(xpm.bytes + '\n', "XPM");

    FormCreate();
    FormResize();
}

void TForm5::createControls() {
    Image_logo = caption(this, "Image_logo");
    Image_logo->setGeometry(3, 3, 136, 40);
    Image_logo->setPixmap(QPixmap(QStringLiteral(":/numelio/logo.png")));
    Image_logo->setAccessibleName(QStringLiteral("Numelio"));

    Label_Pesquisar = caption(this, "Label_Pesquisar");
    Label_Pesquisar->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit_Pesquisar = new QLineEdit(this);
    Edit_Pesquisar->setObjectName(QStringLiteral("Edit_Pesquisar"));
    Label_Pesquisar->setBuddy(Edit_Pesquisar);
    Button_Pesquisar = boldButton(this, "Button_Pesquisar");

    Label_Tipo = caption(this, "Label_Tipo");
    Label_Tipo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ComboBox_Tipo = new QComboBox(this);
    ComboBox_Tipo->setObjectName(QStringLiteral("ComboBox_Tipo"));
    ComboBox_Tipo->setEditable(true);
    ComboBox_Tipo->setInsertPolicy(QComboBox::NoInsert);
    Label_Tipo->setBuddy(ComboBox_Tipo);
    Button_Remover = boldButton(this, "Button_Remover");
    Button_Remover->hide();

    Label_Topico = caption(this, "Label_Topico");
    Label_Conteudo = caption(this, "Label_Conteudo");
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
    IpHtmlPanel_Conteudo->setImageSupplier([this](const QString& address) { return NovoGetImage(address); });
    // Pages are tried by the child program beside the window program, which
    // stands the placeholder in for pictures that fail; without the child the
    // view stays empty.
    IpHtmlPanel_Conteudo->usePageTrialBesideProgram(QString::fromLatin1(ErrorImageName));
    Label_Conteudo->setBuddy(IpHtmlPanel_Conteudo);

    // The two bars only show their texts over the window.
    Button_Erro_Topics = boldButton(this, "Button_Erro_Topics");
    Button_Erro_Topics2 = boldButton(this, "Button_Erro_Topics2");
    for (QPushButton* bar : {Button_Erro_Topics, Button_Erro_Topics2}) {
        bar->hide();
        bar->raise();
    }

    connect(ListBox_Topico, &QListWidget::currentRowChanged, this, [this] { ListBox_TopicoSelectionChange(); });
    connect(IpHtmlPanel_Conteudo, &TSupImagemIpHtml::linkActivated, this,
            [this](const QString& href) { IpHtmlPanel_ConteudoHotClick(href); });
    connect(Button_Pesquisar, &QPushButton::clicked, this, [this] { Button_PesquisarClick(); });
    connect(Edit_Pesquisar, &QLineEdit::returnPressed, Button_Pesquisar, &QPushButton::click);
    connect(Button_Remover, &QPushButton::clicked, this, [this] { Button_RemoverClick(); });
    // Esc closes the help as its close box does (an open list takes Esc first).
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);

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

void TForm5::PTraduzir(const QString& code) {
    const std::optional<localisation::Language> language = localisation::languageFromCode(code.toStdString());
    if (!language) return;
    const localisation::HelpWindowTable& t = localisation::helpWindowTable(*language);
    texts_ = &t;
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
    fitCaption(Label_Pesquisar);
    fitCaption(Label_Tipo);
    // Names for screen readers: the captions of the labels beside them.
    Edit_Pesquisar->setAccessibleName(q(t.Label_Pesquisar));
    ComboBox_Tipo->setAccessibleName(q(t.Label_Tipo));
    ListBox_Topico->setAccessibleName(q(t.Label_Topico));
    IpHtmlPanel_Conteudo->setAccessibleName(q(t.Label_Conteudo));
    loadTopics(*language);
}

void TForm5::loadTopics(localisation::Language language) {
    const TopicIndex index = readTopicIndex(platform::workingFolder());
    const QSignalBlocker blocker(ListBox_Topico);
    ListBox_Topico->clear();
    ListBox_Endereco.clear();
    if (!index.present) {
        Button_Erro_Topics->setText(q(texts_->Button_Erro_Topics));
        Button_Erro_Topics2->setText(q(texts_->Button_Erro_Topics2));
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
    for (const HelpTopic& topic : index.topics) {
        ListBox_Endereco.append(topicPagePath(topic.base, language));
        ListBox_Topico->addItem(topic.title(language));
        ListBox_Topico->item(ListBox_Topico->count() - 1)->setToolTip(topic.title(language));
    }
    if (!ListBox_Endereco.isEmpty()) {
        ListBox_Topico->setCurrentRow(0);
        Abrir_HTML_Coneteudo(ListBox_Endereco.front());
    }
}

void TForm5::Abrir_HTML_Coneteudo(const QString& address) {
    const QString path = fileInsideHelp(platform::workingFolder(), platform::workingFolder().absolutePath(), address);
    if (!path.isEmpty()) openPage(path);
}

bool TForm5::openPage(const QString& path) {
    // One read: the page shown and the page searched are the same bytes.
    const QString name = IpHtmlPanel_Conteudo->allowedName(path);
    if (name.isEmpty()) return false;
    const platform::ConfinedRead read =
        platform::readInside(platform::workingFolder().absolutePath(), name, PageLimit);
    if (read.status != platform::ConfinedStatus::Ok) return false;
    bool decoded = true;
    QStringList lines = platform::decodeLines(read.bytes, &decoded);
    if (!decoded) return false;
    IpHtmlPanel_Conteudo->showBytes(path, read.bytes);
    pageText_ = std::move(lines);
    currentPage_ = path;
    return true;
}

QImage TForm5::NovoGetImage(const QString& address) {
    // "help\pic.png" or "help/pic.png" from the working folder, "pic.png"
    // beside the page; any regular file inside the working folder.
    const QImage image = IpHtmlPanel_Conteudo->confinedImage(address);
    return image.isNull() ? errorImage_ : image;
}

void TForm5::IpHtmlPanel_ConteudoHotClick(const QString& address) {
    if (classifyLink(address) == LinkKind::Web) {
        if (const std::optional<QUrl> url = webUrl(address)) QDesktopServices::openUrl(*url);
        return;
    }
    // A help page, with perhaps a place in it after "#".
    const qsizetype hashPos = address.indexOf(u'#');
    const QString file = QUrl::fromPercentEncoding(address.left(hashPos).toUtf8());
    const QString place = hashPos < 0 ? QString() : address.mid(hashPos + 1);
    if (file.isEmpty()) {
        if (!place.isEmpty()) IpHtmlPanel_Conteudo->scrollToAnchor(place);
        return;
    }
    // Pages name each other relative to their own folder; addresses relative
    // to the working folder ("help\...") are understood too. Any file inside
    // the working folder may be linked, never one outside it.
    const QDir work = platform::workingFolder();
    const QString pageFolder =
        currentPage_.isEmpty() ? work.filePath(QString::fromLatin1(HelpFolder)) : QFileInfo(currentPage_).absolutePath();
    QString relative = file;
    relative.replace(u'\\', u'/');
    if (relative.contains(u':') || QDir::isAbsolutePath(relative)) return;
    bool opened = false;
    for (const QString& folder : {pageFolder, work.absolutePath()}) {
        const QString path = QDir::cleanPath(folder + u'/' + relative);
        if (IpHtmlPanel_Conteudo->allowedName(path).isEmpty()) continue;
        if ((opened = openPage(path))) break;
    }
    if (!opened || place.isEmpty()) return;
    if (!IpHtmlPanel_Conteudo->pageTrialOn()) {
        IpHtmlPanel_Conteudo->scrollToAnchor(place);
        return;
    }
    // The page appears when its trial answers: the place is reached then.
    auto* once = new QObject(this);
    connect(IpHtmlPanel_Conteudo, &TSupImagemIpHtml::pageShown, once, [this, once, place] {
        IpHtmlPanel_Conteudo->scrollToAnchor(place);
        once->deleteLater();
    });
    connect(IpHtmlPanel_Conteudo, &TSupImagemIpHtml::pageRefused, once, &QObject::deleteLater);
}

void TForm5::ListBox_TopicoSelectionChange() {
    const int line = ListBox_Topico->currentRow();
    if (line >= 0 && line < ListBox_Endereco.size()) Abrir_HTML_Coneteudo(ListBox_Endereco[line]);
}

void TForm5::Button_PesquisarClick() {
    const QString upperKeyword = Edit_Pesquisar->text();
    if (upperKeyword.isEmpty()) {
        showMessage(q(texts_->TxtErroPalavra));
        return;
    }
    // The search box is disabled while a search runs; a keyboard user who
    // started it from there gets the focus back there.
    const bool focusOnBox = Edit_Pesquisar->hasFocus();
    switch (searchType(ComboBox_Tipo->currentText())) {
        case 1: searchTitles(upperKeyword); break;
        case 2: searchInTopic(upperKeyword); break;
        default: showMessage(q(texts_->TxtErroTipo)); break;
    }
    if (focusOnBox) Edit_Pesquisar->setFocus();
}

void TForm5::searchTitles(const QString& upperKeyword) {
    Button_Remover->show();
    Edit_Pesquisar->setEnabled(false);
    QStringList titles;
    for (int i = 0; i < ListBox_Topico->count(); ++i) titles.append(ListBox_Topico->item(i)->text());
    const QList<int> kept = titleSearch(titles, upperKeyword);
    {
        const QSignalBlocker blocker(ListBox_Topico);
        QStringList addresses;
        ListBox_Topico->clear();
        for (int i : kept) {
            ListBox_Topico->addItem(titles[i]);
            ListBox_Topico->item(ListBox_Topico->count() - 1)->setToolTip(titles[i]);
            addresses.append(ListBox_Endereco[i]);
        }
        ListBox_Endereco = addresses;
        if (!ListBox_Endereco.isEmpty()) ListBox_Topico->setCurrentRow(0);
    }
    if (!ListBox_Endereco.isEmpty()) Abrir_HTML_Coneteudo(ListBox_Endereco.front());
    showMessage(searchReport(int(kept.size()), q(texts_->TxtOcorrencias), q(texts_->TxtUmaOcorrencia),
                                 q(texts_->TxtNenhumaOcorrencia)));
    Edit_Pesquisar->setEnabled(true);
}

void TForm5::searchInTopic(const QString& upperKeyword) {
    Edit_Pesquisar->setEnabled(false);
    QString text;
    for (const QString& line : pageText_) text += line + QStringLiteral("\r\n");
    const Highlight highlightMarkup = highlightKeyword(text, upperKeyword);

    // The scratch page is the only file the window writes, never through a
    // link planted in its place.
    const QString relative = QString::fromLatin1(HelpFolder) + u'/' + QString::fromLatin1(SearchPageName);
    const QString path = platform::workingFolder().absoluteFilePath(relative);
    if (QFileInfo(path).isSymLink()) QFile::remove(path);  // removes the link itself
    bool encoded = false;
    const QByteArray bytes = platform::encode1252(highlightMarkup.text, &encoded);
    if (encoded && bytes.size() > PageLimit) {
        // A page the window would refuse to open is not written: the page
        // in view stays, and the count is still reported.
        showMessage(searchReport(highlightMarkup.count, q(texts_->TxtOcorrencias), q(texts_->TxtUmaOcorrencia),
                                 q(texts_->TxtNenhumaOcorrencia)));
        Edit_Pesquisar->setEnabled(true);
        return;
    }
    const platform::FileStatus status =
        encoded ? platform::replaceInside(platform::workingFolder().absolutePath(), relative, bytes)
                   : platform::FileStatus::failure(QStringLiteral("\"%1\": the page holds characters that "
                                                                  "Windows-1252 cannot store.")
                                                       .arg(path));
    if (!status.ok()) {
        QMessageBox::critical(this, windowTitle(), status.error);
        Edit_Pesquisar->setEnabled(true);
        return;
    }
    openPage(path);
    showMessage(searchReport(highlightMarkup.count, q(texts_->TxtOcorrencias), q(texts_->TxtUmaOcorrencia),
                                 q(texts_->TxtNenhumaOcorrencia)));
    Edit_Pesquisar->setEnabled(true);
}

void TForm5::Button_RemoverClick() {
    Button_Remover->hide();
    FormCreate();
}

void TForm5::showMessage(const QString& text) { QMessageBox::information(this, windowTitle(), text); }

void TForm5::FormResize() {
    const int w = width();
    const int h = height();
    Label_Pesquisar->setGeometry(244 - CaptionWidth, 3, CaptionWidth, 20);
    Edit_Pesquisar->setGeometry(248, 3, w - 352, 20);
    Button_Pesquisar->setGeometry(w - 100, 3, 96, 20);
    Label_Tipo->setGeometry(244 - CaptionWidth, 27, CaptionWidth, 22);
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
    if (shown_) return;
    shown_ = true;
    // Centred on the main window.
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->window()->frameGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    if (ListBox_Topico->isEnabled()) ListBox_Topico->setFocus();
}

void TForm5::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

}  // namespace numelio::help
