/*
 * Creates the window's menu bar and two pop-up menus without words, then fills the words in
 * separately. build() must come first, since the other two methods follow the pointers it sets.
 * translate() writes the menu bar's captions, and copyCaptionsToPopups() reads them back from
 * those same actions, so it has to run after translate() at each change of language.
 */
#include "shell/main_menus.hpp"

#include <QAbstractScrollArea>
#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "localisation/main_texts.hpp"
#include "widgets/popup_shortcuts.hpp"

namespace numelio::shell {

namespace {

// The new action belongs to `menu` and goes to its end, so the order of the calls is the order on
// screen. An empty `shortcut` leaves the item without a key.
QAction* addItem(QMenu* menu, const char* name, const QKeySequence& shortcut) {
    QAction* action = menu->addAction(QString());
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    return action;
}

// The pop-up menu opens where the box was clicked, on its viewport.
void attachPopup(QWidget* box, QMenu* menu) {
    new widgets::PopupShortcuts(box, menu);
    // Qt reports `pos` in the viewport's coordinates when the box is a scroll area; mapping it
    // from the box itself would shift the menu by the viewport's offset. Other widgets map from
    // themselves. The signal comes only while the box's context-menu policy is
    // Qt::CustomContextMenu. With `menu` as context object, the connection ends when the menu is
    // destroyed.
    QObject::connect(box, &QWidget::customContextMenuRequested, menu, [box, menu](const QPoint& pos) {
        auto* area = qobject_cast<QAbstractScrollArea*>(box);
        menu->popup((area ? area->viewport() : box)->mapToGlobal(pos));
    });
}

}  // namespace

void MainMenus::build(QMainWindow* window, QWidget* historyBox, QWidget* entryBox) {
    MainMenuPrincipal = new QMenuBar(window);
    MainMenuPrincipal->setObjectName(QStringLiteral("MainMenuPrincipal"));
    window->setMenuBar(MainMenuPrincipal);

    // Uses MainMenuPrincipal, so the bar must exist before the first call; headings stand in the
    // bar in call order.
    auto heading = [this](const char* name) {
        QMenu* menu = MainMenuPrincipal->addMenu(QString());
        menu->setObjectName(QLatin1String(name));
        return menu;
    };
    const QKeySequence none;

    MM_Valor = heading("MM_Valor");
    MI_Selecionar = addItem(MM_Valor, "MI_Selecionar", QKeySequence(Qt::CTRL | Qt::Key_T));
    MI_Copiar = addItem(MM_Valor, "MI_Copiar", QKeySequence(Qt::CTRL | Qt::Key_C));
    MI_Colar = addItem(MM_Valor, "MI_Colar", QKeySequence(Qt::CTRL | Qt::Key_V));

    MM_MCalculoAnterior = heading("MM_MCalculoAnterior");
    MI_SalvarRTF = addItem(MM_MCalculoAnterior, "MI_SalvarRTF", QKeySequence(Qt::Key_F6));
    MI_SalvarHTML = addItem(MM_MCalculoAnterior, "MI_SalvarHTML", QKeySequence(Qt::Key_F7));
    MI_SalvarTXT = addItem(MM_MCalculoAnterior, "MI_SalvarTXT", QKeySequence(Qt::Key_F8));

    MM_Opcao = heading("MM_Opcao");
    MI_Idioma = addItem(MM_Opcao, "MI_Idioma", none);
    MI_Config = addItem(MM_Opcao, "MI_Config", none);

    MM_ajuda = heading("MM_ajuda");
    MI_Topicos = addItem(MM_ajuda, "MI_Topicos", QKeySequence(Qt::Key_F1));
    MI_sobre = addItem(MM_ajuda, "MI_sobre", QKeySequence(Qt::CTRL | Qt::Key_F1));

    // "Close" is a heading without items: choosing it acts at once.
    MM_fechar = MainMenuPrincipal->addAction(QString());
    // A QAction, not a QMenu, so translate() sets its text rather than a title.
    MM_fechar->setObjectName(QStringLiteral("MM_fechar"));

    // Pop-up menus. Their menus hang on no window, so their shortcuts are shown
    // but never compete with the main menu's; PopupShortcuts gives them their
    // keys while their box has the focus.
    PopupMenu_CalculoAnterior = new QMenu(window);
    PopupMenu_CalculoAnterior->setObjectName(QStringLiteral("PopupMenu_CalculoAnterior"));
    MenuItem_Selecionar = addItem(PopupMenu_CalculoAnterior, "MenuItem_Selecionar", QKeySequence(Qt::CTRL | Qt::Key_T));
    MenuItem_Copiar = addItem(PopupMenu_CalculoAnterior, "MenuItem_Copiar", QKeySequence(Qt::CTRL | Qt::Key_C));
    MenuItem_SalvarRTF = addItem(PopupMenu_CalculoAnterior, "MenuItem_SalvarRTF", QKeySequence(Qt::Key_F6));
    MenuItem_SalvarHTML = addItem(PopupMenu_CalculoAnterior, "MenuItem_SalvarHTML", QKeySequence(Qt::Key_F7));
    MenuItem_SalvarTXT = addItem(PopupMenu_CalculoAnterior, "MenuItem_SalvarTXT", QKeySequence(Qt::Key_F8));
    // This item has no twin in the main menu, so its caption reaches copyCaptionsToPopups() as an
    // argument.
    MenuItem_Limpar = addItem(PopupMenu_CalculoAnterior, "MenuItem_Limpar", QKeySequence(Qt::CTRL | Qt::Key_D));

    PopupMenu_Valor = new QMenu(window);
    PopupMenu_Valor->setObjectName(QStringLiteral("PopupMenu_Valor"));
    MenuItem_VSelecionar = addItem(PopupMenu_Valor, "MenuItem_VSelecionar", QKeySequence(Qt::CTRL | Qt::Key_T));
    MenuItem_VCopiar = addItem(PopupMenu_Valor, "MenuItem_VCopiar", QKeySequence(Qt::CTRL | Qt::Key_C));
    MenuItem_VColar = addItem(PopupMenu_Valor, "MenuItem_VColar", QKeySequence(Qt::CTRL | Qt::Key_V));

    attachPopup(historyBox, PopupMenu_CalculoAnterior);
    attachPopup(entryBox, PopupMenu_Valor);
}

// Replaces words only: actions, shortcuts and connections stay, so it can be called again for
// another language. The pop-up menus keep their former words until copyCaptionsToPopups() runs.
void MainMenus::translate(const localisation::MainTexts& t) {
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
}

// One main caption can serve both pop-ups: the text of MI_Copiar goes to MenuItem_Copiar and
// MenuItem_VCopiar.
void MainMenus::copyCaptionsToPopups(const QString& clearCaption) {
    MenuItem_Selecionar->setText(MI_Selecionar->text());
    MenuItem_VSelecionar->setText(MI_Selecionar->text());
    MenuItem_Copiar->setText(MI_Copiar->text());
    MenuItem_VCopiar->setText(MI_Copiar->text());
    MenuItem_VColar->setText(MI_Colar->text());
    MenuItem_SalvarRTF->setText(MI_SalvarRTF->text());
    MenuItem_SalvarHTML->setText(MI_SalvarHTML->text());
    MenuItem_SalvarTXT->setText(MI_SalvarTXT->text());
    MenuItem_Limpar->setText(clearCaption);
}

}  // namespace numelio::shell
