/*
 * Handles a matching key in two steps, each looking it up afresh in the menu: accepting the
 * override makes Qt deliver an ordinary key press, and that press triggers the action.
 */
#include "widgets/popup_shortcuts.hpp"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

namespace numelio::widgets {

PopupShortcuts::PopupShortcuts(QWidget* widget, QMenu* menu) : QObject(widget), menu_(menu) {
    widget->installEventFilter(this);
}

QAction* PopupShortcuts::match(const QKeyEvent* event) const {
    if (!menu_)
        return nullptr;
    // Sequences compare exactly, so without the mask Ctrl+5 from the keypad would miss an action
    // on Ctrl+5.
    const QKeySequence pressed(
        QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
    // Submenus are not searched, and the first enabled match wins.
    for (QAction* action : menu_->actions())
        if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == pressed)
            return action;
    return nullptr;
}

bool PopupShortcuts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        if (match(static_cast<QKeyEvent*>(event))) {
            event->accept();  // the key comes to the widget as a key press
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        if (QAction* action = match(static_cast<QKeyEvent*>(event))) {
            action->trigger();
            // Stops the widget from handling the same key too.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace numelio::widgets
