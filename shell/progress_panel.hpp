// The main window's progress panel (Panel_Barra): one bar for every long
// step (a calculation on the worker thread, the history's load and save),
// with a Cancel button while a calculation runs.
//
// The panel is drawn only where it can be seen. A quick step (a calculation
// of a few milliseconds) keeps it hidden: drawing it then would cost more
// than the step. Once a step has lasted VisibleAfterMs, the panel appears at
// once, drawn now because the step holds the event loop, and from then on the
// bar itself redraws at each position. At the end it stands at 100 for its
// pause, drawn by the event loop with the rest of the window.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <functional>

#include "widgets/anchors.hpp"

class QFrame;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;

namespace numelio::shell {

class ProgressPanel : public QObject {
    Q_OBJECT
public:
    // The panel appears once a step has lasted this long.
    static constexpr int VisibleAfterMs = 100;

    // Builds the panel, hidden, on `clientArea`, placed through `anchors`.
    // `busy` tells whether the window's steps are still busy when the panel's
    // delay ends.
    ProgressPanel(QWidget* clientArea, widgets::Anchors& anchors, std::function<bool()> busy);

    QFrame* frame() const { return Panel_Barra; }

    // CalculatorView's progress: a step starts (the bar at 0, the panel
    // hidden), moves the bar, finishes (the bar at 100 for `pauseMs`).
    void start();
    void set(int position);
    void finish(int pauseMs);
    // Hidden at once: a step cancelled or abandoned.
    void hideNow();
    // A cancellable calculation starts or ends: the Cancel button shows (the
    // bar makes room for it) and the panel appears once the step has lasted
    // VisibleAfterMs, even when it moves no bar.
    void setCancellable(bool cancellable);
    // The Cancel button's caption and accessible name, and the bar's name.
    void setTexts(const QString& cancelCaption, const QString& cancelAccessibleName,
                  const QString& barAccessibleName);

signals:
    void cancelClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* Panel_Barra = nullptr;
    QLineEdit* background_ = nullptr;  // grey background of the panel
    QProgressBar* ProgressBar_Barra = nullptr;
    QPushButton* Button_Cancelar = nullptr;
    widgets::Anchors anchors_{nullptr};
    // Hides the panel after its closing pause.
    QTimer* hideTimer_ = nullptr;
    // Shows the panel once a cancellable step has lasted long enough.
    QTimer* stepDelay_ = nullptr;
    // Time since start(): the panel appears once a step has lasted long enough
    // to be seen.
    QElapsedTimer clock_;
    std::function<bool()> busy_;
};

}  // namespace numelio::shell
