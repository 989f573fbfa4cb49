// The main window's menus: the main menu (entry, history, options, help and
// the "Close" heading) and the pop-up menus of the history box and the entry
// field, which repeat the main menu's words. The window connects the items to
// its handlers.
#pragma once

#include <QWidget>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;

namespace numelio::localisation {
struct MainTexts;
}

namespace numelio::shell {

struct MainMenus {
    // Builds the menus, with their shortcuts and without captions, as the
    // menu bar of `window`; each pop-up menu opens on its box's context-menu
    // request and takes its shortcuts while the box has the focus.
    void build(QMainWindow* window, QWidget* historyBox, QWidget* entryBox);
    // The main menu's captions in the language of `texts`.
    void translate(const localisation::MainTexts& texts);
    // The pop-up menus repeat the main menu's words; "Delete" repeats the
    // history's clear button.
    void copyCaptionsToPopups(const QString& clearCaption);

    QMenuBar* MainMenuPrincipal = nullptr;
    QMenu* MM_Valor = nullptr;
    QAction* MI_Selecionar = nullptr;
    QAction* MI_Copiar = nullptr;
    QAction* MI_Colar = nullptr;
    QMenu* MM_MCalculoAnterior = nullptr;
    QAction* MI_SalvarRTF = nullptr;
    QAction* MI_SalvarHTML = nullptr;
    QAction* MI_SalvarTXT = nullptr;
    QMenu* MM_Opcao = nullptr;
    QAction* MI_Idioma = nullptr;
    QAction* MI_Config = nullptr;
    QMenu* MM_ajuda = nullptr;
    QAction* MI_Topicos = nullptr;
    QAction* MI_sobre = nullptr;
    QAction* MM_fechar = nullptr;
    QMenu* PopupMenu_CalculoAnterior = nullptr;
    QAction* MenuItem_Selecionar = nullptr;
    QAction* MenuItem_Copiar = nullptr;
    QAction* MenuItem_SalvarRTF = nullptr;
    QAction* MenuItem_SalvarHTML = nullptr;
    QAction* MenuItem_SalvarTXT = nullptr;
    QAction* MenuItem_Limpar = nullptr;
    QMenu* PopupMenu_Valor = nullptr;
    QAction* MenuItem_VSelecionar = nullptr;
    QAction* MenuItem_VCopiar = nullptr;
    QAction* MenuItem_VColar = nullptr;
};

}  // namespace numelio::shell
