// The main window's display: the logo, the digit counters, the memory and
// error indicators, the history's counter and clear button, the screens group
// box with the history box above the entry field, and the advertisement panel
// under its caption. Controls are laid out by coordinates on the window's
// client area (780 x 500 as designed): those at the left of the top strip stay
// where they are; the screens, the controls beside their right edge and the
// advertisement column go where the client area's MainLayout puts them
// (shell/main_layout.hpp). The layout rules computed at run time
// (Dimensoes_Iniciais, GroupBox_TelaResize, FormResize) live here too.
#pragma once

#include "shell/main_layout.hpp"
#include "widgets/anchors.hpp"

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace numelio::widgets {
class BigTextEdit;
class EntryField;
class TSupImagemIpHtml;
}

namespace numelio::shell {

struct MainDisplay {
    // Builds the controls on `client`, placed through `clientAnchors` (kept
    // for the layout rules).
    void build(QWidget* client, widgets::Anchors& clientAnchors);
    // The initial geometry: the layout for the client area's size, and the
    // history and entry boxes as wide as designed for it.
    void placeInitially();
    // Puts the screens, the controls beside their right edge and the
    // advertisement column where `layout` says.
    void arrange(const MainLayout& layout);
    // The group box's inner area follows the box, then GroupBox_TelaResize.
    void layoutScreens();
    // Shares the screens group box between history and entry by TelaCalcAnt.
    void GroupBox_TelaResize();
    // Places the advertisement panel under its caption label, as wide as the
    // label, down to the client area's bottom margin.
    void FormResize();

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
    QWidget* screensClient_ = nullptr;  // the group box's inner area; its children's origin
    QLabel* Label_CalculoAnterior = nullptr;
    widgets::BigTextEdit* Memo_CalculoAnterior = nullptr;
    QLabel* Label_Valor = nullptr;
    widgets::EntryField* Memo_Valor = nullptr;
    QLabel* Label_Publicidade = nullptr;
    widgets::TSupImagemIpHtml* IpHtmlPanel_Publicidade = nullptr;

private:
    QWidget* client_ = nullptr;
    widgets::Anchors* clientAnchors_ = nullptr;
    widgets::Anchors screensAnchors_{nullptr};
};

}  // namespace numelio::shell
