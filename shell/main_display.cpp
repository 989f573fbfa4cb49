#include "shell/main_display.hpp"

#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "settings/settings_record.hpp"
#include "widgets/big_text_edit.hpp"
#include "widgets/entry_field.hpp"
#include "widgets/html_view.hpp"

namespace numelio::shell {

using widgets::Anchors;
using widgets::BigTextEdit;
using widgets::EntryField;

namespace {

// Distances of GroupBox_TelaResize: the history's share is taken of the group
// box's height less 58 pixels; caption and entry follow at fixed offsets.
constexpr int ScreensReserve = 58;
constexpr int CaptionBelowHistory = 20;
constexpr int CaptionHeight = 16;
constexpr int ScreensBottomMargin = 24;
constexpr int ReserveWithoutHistory = 40;
// Design places of the controls that move with the screens' right edge.
constexpr QRect MemoryIndicator(448, 3, 20, 17);
constexpr QRect ErrorIndicator(440, 27, 20, 17);
constexpr QRect ClearButton(480, 3, 164, 21);
constexpr QRect HistoryCounter(485, 27, 150, 17);
constexpr QRect Rule(144, 40, 499, 3);
// The design's history and entry boxes are this much narrower than the
// screens group box.
constexpr int BoxesNarrowerThanScreens = 636 - 620;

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

}  // namespace

void MainDisplay::build(QWidget* client, Anchors& clientAnchors) {
    client_ = client;
    clientAnchors_ = &clientAnchors;
    constexpr int L = Anchors::Left, T = Anchors::Top, R = Anchors::Right;

    Image_logo = newLabel(client, "Image_logo");
    Image_logo->setPixmap(QPixmap(QStringLiteral(":/numelio/logo.png")));
    Image_logo->setCursor(Qt::PointingHandCursor);
    clientAnchors.place(Image_logo, QRect(3, 3, 136, 40), L | T);

    Label_TMostrarInteiro = newLabel(client, "Label_TMostrarInteiro");
    clientAnchors.place(Label_TMostrarInteiro, QRect(144, 3, 100, 17), L | T);
    Label_MostrarInteiro = newLabel(client, "Label_MostrarInteiro");
    clientAnchors.place(Label_MostrarInteiro, QRect(256, 3, 40, 17), L | T);
    Label_TMostrarDecimal = newLabel(client, "Label_TMostrarDecimal");
    clientAnchors.place(Label_TMostrarDecimal, QRect(144, 24, 100, 17), L | T);
    Label_MostrarDecimal = newLabel(client, "Label_MostrarDecimal");
    clientAnchors.place(Label_MostrarDecimal, QRect(256, 24, 40, 17), L | T);

    QFont bold = client->font();
    bold.setBold(true);
    Label_MostrarMemoria = newLabel(client, "Label_MostrarMemoria");
    Label_MostrarMemoria->setFont(bold);
    QPalette blue = Label_MostrarMemoria->palette();
    blue.setColor(QPalette::WindowText, Blue);
    Label_MostrarMemoria->setPalette(blue);
    Label_MostrarMemoria->setGeometry(MemoryIndicator);

    Label_MostrarErro = newLabel(client, "Label_MostrarErro");
    Label_MostrarErro->setFont(bold);
    QPalette brown = Label_MostrarErro->palette();
    brown.setColor(QPalette::WindowText, Brown);
    Label_MostrarErro->setPalette(brown);
    Label_MostrarErro->setGeometry(ErrorIndicator);

    Button_LimparCalculoAnterior = new QPushButton(client);
    Button_LimparCalculoAnterior->setObjectName(QStringLiteral("Button_LimparCalculoAnterior"));
    Button_LimparCalculoAnterior->setGeometry(ClearButton);

    Label_MostrarCalculoAnterior = newLabel(client, "Label_MostrarCalculoAnterior");
    Label_MostrarCalculoAnterior->setGeometry(HistoryCounter);

    // A rule in the text colour.
    Panel_Divisoria = new QFrame(client);
    Panel_Divisoria->setObjectName(QStringLiteral("Panel_Divisoria"));
    Panel_Divisoria->setFrameShape(QFrame::NoFrame);
    Panel_Divisoria->setAutoFillBackground(true);
    QPalette rule = Panel_Divisoria->palette();
    rule.setColor(QPalette::Window, rule.color(QPalette::WindowText));
    Panel_Divisoria->setPalette(rule);
    Panel_Divisoria->setGeometry(Rule);

    // The screens: history above, entry below, positioned inside the group box's
    // inner area so that their coordinates do not depend on the style's title.
    GroupBox_Tela = new QGroupBox(client);
    GroupBox_Tela->setObjectName(QStringLiteral("GroupBox_Tela"));
    const MainLayout design = layMainWindow(MainDesignClient);
    GroupBox_Tela->setGeometry(design.screens);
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

    Label_Publicidade = newLabel(client, "Label_Publicidade");
    Label_Publicidade->setGeometry(design.advertisingCaption);

    IpHtmlPanel_Publicidade = new widgets::TSupImagemIpHtml(client);
    IpHtmlPanel_Publicidade->setObjectName(QStringLiteral("IpHtmlPanel_Publicidade"));
    IpHtmlPanel_Publicidade->setFrameShape(QFrame::StyledPanel);
    IpHtmlPanel_Publicidade->setOpenLinks(false);
    IpHtmlPanel_Publicidade->setGeometry(design.advertisingPanel);
}

void MainDisplay::placeInitially() {
    arrange(layMainWindow(client_->size()));
    layoutScreens();
    const int boxes = GroupBox_Tela->width() - BoxesNarrowerThanScreens;
    screensAnchors_.place(Memo_CalculoAnterior, QRect(Memo_CalculoAnterior->pos(), QSize(boxes, Memo_CalculoAnterior->height())));
    screensAnchors_.place(Memo_Valor, QRect(Memo_Valor->pos(), QSize(boxes, Memo_Valor->height())));
}

void MainDisplay::arrange(const MainLayout& layout) {
    // Labels keep the size their text gave them.
    Label_MostrarMemoria->move(MemoryIndicator.topLeft() + QPoint(layout.indicatorShift, 0));
    Label_MostrarErro->move(ErrorIndicator.topLeft() + QPoint(layout.indicatorShift, 0));
    Label_MostrarCalculoAnterior->move(HistoryCounter.topLeft() + QPoint(layout.rightShift, 0));
    Button_LimparCalculoAnterior->setGeometry(ClearButton.translated(layout.rightShift, 0));
    Panel_Divisoria->setGeometry(Rule.adjusted(0, 0, layout.rightShift, 0));
    GroupBox_Tela->setGeometry(layout.screens);
    Label_Publicidade->setGeometry(layout.advertisingCaption);
    FormResize();
}

void MainDisplay::layoutScreens() {
    const QRect inner = GroupBox_Tela->contentsRect();
    if (screensClient_->geometry() != inner)
        screensClient_->setGeometry(inner);
    screensAnchors_.apply();
    GroupBox_TelaResize();
}

void MainDisplay::GroupBox_TelaResize() {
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

void MainDisplay::FormResize() {
    // 444 pixels taller than the caption from the design height up; below it
    // the caption keeps its one line and the panel still ends at the margin.
    const QRect panel = layMainWindow(client_->size()).advertisingPanel;
    IpHtmlPanel_Publicidade->setGeometry(Label_Publicidade->x(), panel.y(), Label_Publicidade->width(), panel.height());
}

}  // namespace numelio::shell
