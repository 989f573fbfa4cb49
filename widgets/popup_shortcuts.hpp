// Gives a widget's pop-up menu the first say over its shortcut keys.
//
// The actions of a pop-up menu show their shortcuts but are not registered with
// Qt's shortcut map (their menu is attached to no window), so they never clash
// with the main menu's actions for the same keys. While the widget has the
// focus, this filter claims those keys before the main menu sees them and
// triggers the matching pop-up action; elsewhere the main menu answers.
#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
class QMenu;
class QWidget;

namespace numelio::widgets {

class PopupShortcuts : public QObject {
    Q_OBJECT
public:
    // Installs itself on `widget`, which owns it; `menu` may be destroyed first.
    PopupShortcuts(QWidget* widget, QMenu* menu);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* match(const QKeyEvent* event) const;

    QPointer<QMenu> menu_;
};

}  // namespace numelio::widgets
