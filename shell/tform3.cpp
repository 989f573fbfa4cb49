/*
 * Shows the product's identity and its licence in a resizable window. The constructor places the
 * controls for the design size through anchors_, which resizeEvent applies again at each new size,
 * and then fills them by way of PTraduzir in the language LC.INI gives. The Close button and
 * Escape only record an outcome for the opener to act on; closed() follows when the window
 * receives its close event.
 */
#include "shell/tform3.hpp"

#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

#include "localisation/lc_ini.hpp"
#include "widgets/clickable_label.hpp"
#include "platform/working_folder.hpp"

namespace numelio::shell {

TForm3::TForm3(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("TForm3"));
    resize(DesignWidth, DesignHeight);
    // The design size is also the minimum, so the user can only enlarge the layout and the
    // controls never have to fit a smaller area.
    setMinimumSize(DesignWidth, DesignHeight);

    constexpr int L = Anchors::Left, T = Anchors::Top, R = Anchors::Right, B = Anchors::Bottom;
    const int W = DesignWidth;
    const int H = DesignHeight;

    labels_.create(this);
    anchors_.place(labels_.Image_logo_Software, QRect(2, 2, 198, 60), L | T);
    anchors_.place(labels_.Label_Versao, QRect(204, 2, 242, 16), L | T | R);
    anchors_.place(labels_.Label_Ano_Software, QRect(204, 16, 242, 16), L | T | R);
    anchors_.place(labels_.Label_Idioma1, QRect(204, 29, 140, 16), L | T);
    anchors_.place(labels_.Label_Idioma2, QRect(204, 43, 140, 16), L | T);
    anchors_.place(labels_.Label_Idioma3, QRect(204, 56, 140, 16), L | T);
    anchors_.place(labels_.Image_logo, QRect(W - 138, 2, 136, 40), T | R);
    labels_.Label_Pais->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    anchors_.place(labels_.Label_Pais, QRect(W - 242, 42, 240, 16), T | R);
    labels_.Label_Ano->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    anchors_.place(labels_.Label_Ano, QRect(W - 242, 56, 240, 16), T | R);
    anchors_.place(labels_.Label_Software, QRect(2, 72, W - 4, 16), L | T | R);
    anchors_.place(labels_.Label_Distribuicao, QRect(2, 88, W - 4, 16), L | T | R);

    rule_ = new QFrame(this);
    rule_->setObjectName(QStringLiteral("Panel_Regua"));
    rule_->setFrameShape(QFrame::NoFrame);
    // A plain child widget does not paint its own background; without this the frame, which has no
    // border either, would be invisible.
    rule_->setAutoFillBackground(true);
    QPalette green = rule_->palette();
    green.setColor(QPalette::Window, QColor(0, 64, 0));
    rule_->setPalette(green);
    anchors_.place(rule_, QRect(0, 104, W, 9), L | T | R);

    anchors_.place(labels_.Label_Convite, QRect(2, 112, W - 4, 16), L | T | R);
    // Reachable with Tab; Enter or Space opens the web site.
    labels_.Label_Convite->setFocusPolicy(Qt::StrongFocus);
    labels_.Image_logo->setFocusPolicy(Qt::StrongFocus);

    Label_Licensa = new QLabel(this);
    Label_Licensa->setObjectName(QStringLiteral("Label_Licensa"));
    anchors_.place(Label_Licensa, QRect(2, 128, W - 4, 16), L | T | R);

    Memo_Licensa = new QPlainTextEdit(this);
    Memo_Licensa->setObjectName(QStringLiteral("Memo_Licensa"));
    Memo_Licensa->setReadOnly(true);
    // Read-only text still takes the keyboard: arrows and pages scroll it.
    Memo_Licensa->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // Keeps the licence's own line breaks; longer lines are reached with the horizontal scroll
    // bar.
    Memo_Licensa->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo_Licensa->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo_Licensa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont console;
    console.setFamilies({QStringLiteral("Lucida Console"), QStringLiteral("DejaVu Sans Mono"),
                         QStringLiteral("monospace")});
    // Makes Qt look for another fixed-width font when none of the named families is installed.
    console.setStyleHint(QFont::Monospace);
    console.setPixelSize(14);
    Memo_Licensa->setFont(console);
    QPalette paper = Memo_Licensa->palette();
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::Text, Qt::black);
    Memo_Licensa->setPalette(paper);
    // From 144 the box ends at H - 54, which leaves 2 pixels above the first bottom label at H -
    // 52.
    anchors_.place(Memo_Licensa, QRect(2, 144, W - 4, H - 54 - 144), Anchors::All);

    Button_Fechar = new QPushButton(this);
    Button_Fechar->setObjectName(QStringLiteral("Button_Fechar"));
    QFont bold = Button_Fechar->font();
    bold.setBold(true);
    Button_Fechar->setFont(bold);
    anchors_.place(Button_Fechar, QRect(8, H - 29 - 12, 67, 29), L | B);
    connect(Button_Fechar, &QPushButton::clicked, this, &TForm3::Button_FecharClick);
    // Escape does what Close does, as in any information window.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &TForm3::Button_FecharClick);

    QLabel* bottom[] = {labels_.Label_Direito, labels_.Label_Desenvolvedor, labels_.Label_Documentacao};
    // The three tops are H - 52, H - 36 and H - 20, so the last label ends 4 pixels above the
    // bottom edge. The labels start at x = 85, clear of the button, which ends at 75.
    int top = H - 52;
    for (QLabel* label : bottom) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        anchors_.place(label, QRect(85, top, W - 87, 16), L | R | B);
        top += 16;
    }

    // Tab order: the licence first (it has the initial focus), then Close and
    // the two links.
    setTabOrder(Memo_Licensa, Button_Fechar);
    // Each call puts its second widget right after its first, so the chain has to be built from
    // front to back.
    setTabOrder(Button_Fechar, labels_.Label_Convite);
    setTabOrder(labels_.Label_Convite, labels_.Image_logo);
    Memo_Licensa->setFocus(Qt::OtherFocusReason);

    // Centred over the top-level window that holds the parent, even when the parent is a child
    // control. Without a parent no position is set here.
    if (parent) {
        const QRect owner = parent->window()->frameGeometry();
        move(owner.center() - rect().center());
    }

    const localisation::LcIni lcIni =
        localisation::readLcIni(platform::workingFilePath(QLatin1String(localisation::LanguageFileName)).toStdString());
    // Has to come after all the controls exist, since PTraduzir writes to the labels, the licence
    // box and the button.
    PTraduzir(QString::fromLatin1(localisation::languageCode(localisation::simpleRuleLanguage(lcIni))));
}

void TForm3::PTraduzir(const QString& code) {
    const std::optional<localisation::Language> language = localisation::languageFromCode(code.toStdString());
    if (!language)
        return;
    const IdentityTexts texts = identityTexts(*language);
    labels_.apply(texts);
    Label_Licensa->setText(texts.Label_Licensa);
    // The licence is fetched without a language; only its caption and the button follow the code.
    // Setting the text again also returns the box to its start.
    Memo_Licensa->setPlainText(licenceText());
    Memo_Licensa->setAccessibleName(texts.Label_Licensa);
    Button_Fechar->setText(texts.Button_Fechar);
}

void TForm3::Button_FecharClick() {
    // Does not close the window: the owner watches for the outcome and acts on it. Pressing twice
    // just stores the same value again.
    outcome_ = 1;
}

void TForm3::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Also reached from the title bar's close button, in which case outcome_ is not set here, so a
    // listener must not count on it.
    emit closed();
}

void TForm3::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Moves the controls to suit the new size; without it they would keep their design rectangles
    // while the window grows.
    anchors_.apply();
}

}  // namespace numelio::shell
