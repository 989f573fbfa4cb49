/*
 * Shows a progress bar over the client area, but only for work that lasts a while. A measured run
 * goes start(), set() as it advances, finish(); clock_ is valid only between start() and finish()
 * and tells set() when the panel may appear. setCancellable() adds the cancel button and a second
 * way to appear, a timer that needs no call to set(). Hiding after finish() is left to hideTimer_.
 */
#include "shell/progress_panel.hpp"

#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace numelio::shell {

using widgets::Anchors;

ProgressPanel::ProgressPanel(QWidget* clientArea, Anchors& anchors, std::function<bool()> busy)
    : QObject(clientArea), busy_(std::move(busy)) {
    Panel_Barra = new QFrame(clientArea);
    Panel_Barra->setObjectName(QStringLiteral("Panel_Barra"));
    Panel_Barra->setFrameShape(QFrame::NoFrame);
    // Opaque, so that repainting it during a calculation does not repaint the
    // text boxes under it, whose numbers can be a million digits long.
    Panel_Barra->setAutoFillBackground(true);
    anchors.place(Panel_Barra, QRect(136, 180, 378, 40), Anchors::Left | Anchors::Top | Anchors::Right);
    // From here on, places are relative to the panel, not to the client area.
    anchors_ = Anchors(Panel_Barra);

    // Created before the bar and the button, so it lies beneath them as their backdrop.
    background_ = new QLineEdit(Panel_Barra);
    background_->setObjectName(QStringLiteral("Panel_BarraFundo"));
    background_->setReadOnly(true);
    background_->setFocusPolicy(Qt::NoFocus);
    QPalette grey = background_->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Button));
    background_->setPalette(grey);
    anchors_.place(background_, QRect(0, 0, 378, 40), Anchors::All);

    ProgressBar_Barra = new QProgressBar(Panel_Barra);
    ProgressBar_Barra->setObjectName(QStringLiteral("ProgressBar_Barra"));
    ProgressBar_Barra->setRange(0, 100);
    ProgressBar_Barra->setTextVisible(false);
    anchors_.place(ProgressBar_Barra, QRect(6, 8, 367, 24), Anchors::Left | Anchors::Top);

    Button_Cancelar = new QPushButton(Panel_Barra);
    Button_Cancelar->setObjectName(QStringLiteral("Button_Cancelar"));
    Button_Cancelar->setFocusPolicy(Qt::NoFocus);  // the keyboard stays with the entry field; Esc cancels too
    anchors_.place(Button_Cancelar, QRect(297, 6, 76, 28), Anchors::Left | Anchors::Top);
    Button_Cancelar->hide();
    connect(Button_Cancelar, &QPushButton::clicked, this, &ProgressPanel::cancelClicked);

    Panel_Barra->hide();
    Panel_Barra->raise();
    Panel_Barra->installEventFilter(this);

    stepDelay_ = new QTimer(this);
    stepDelay_->setSingleShot(true);
    connect(stepDelay_, &QTimer::timeout, this, [this] {
        // Asked when the delay ends, because the work may be over by then.
        if (!busy_())
            return;
        Panel_Barra->raise();
        Panel_Barra->show();
    });

    hideTimer_ = new QTimer(this);
    hideTimer_->setSingleShot(true);
    connect(hideTimer_, &QTimer::timeout, Panel_Barra, &QWidget::hide);
}

void ProgressPanel::start() {
    // A pause left from the last finish() would otherwise hide the panel in the middle of the new
    // run.
    hideTimer_->stop();
    // Still up from the last step's pause: hidden before the bar goes back to
    // 0, so that the bar does not redraw now.
    Panel_Barra->hide();
    ProgressBar_Barra->setValue(0);
    clock_.start();
}

void ProgressPanel::set(int position) {
    ProgressBar_Barra->setValue(position);
    // Short work never flashes the panel here, and a late call after finish() cannot bring it
    // back.
    if (Panel_Barra->isVisible() || !clock_.isValid() || clock_.elapsed() < VisibleAfterMs)
        return;
    Panel_Barra->raise();
    Panel_Barra->show();
    // Paints at once, without waiting for the event loop, which a running calculation may be
    // holding up.
    Panel_Barra->repaint();
}

// Shows the full bar even when the run was too short for set() to show the panel.
void ProgressPanel::finish(int pauseMs) {
    ProgressBar_Barra->setValue(100);
    clock_.invalidate();
    Panel_Barra->raise();
    Panel_Barra->show();
    Panel_Barra->update();
    // The pause runs on the event loop, so the window answers meanwhile.
    hideTimer_->start(pauseMs);
}

void ProgressPanel::hideNow() {
    hideTimer_->stop();
    Panel_Barra->hide();
}

void ProgressPanel::setCancellable(bool cancellable) {
    // With the button, the bar ends at 6 + 287 = 293, 4 pixels before the button at 297; without
    // it, at 373, the button's own right edge.
    anchors_.place(ProgressBar_Barra, QRect(6, 8, cancellable ? 287 : 367, 24), Anchors::Left | Anchors::Top);
    Button_Cancelar->setVisible(cancellable);
    if (cancellable)
        stepDelay_->start(VisibleAfterMs);
    else
        stepDelay_->stop();
}

void ProgressPanel::setTexts(const QString& cancelCaption, const QString& cancelAccessibleName,
                             const QString& barAccessibleName) {
    Button_Cancelar->setText(cancelCaption);
    Button_Cancelar->setAccessibleName(cancelAccessibleName);
    ProgressBar_Barra->setAccessibleName(barAccessibleName);
}

bool ProgressPanel::eventFilter(QObject* watched, QEvent* event) {
    // The panel has no Qt layout, so its resizing is what moves its children. The event is passed
    // on, not consumed.
    if (watched == Panel_Barra && event->type() == QEvent::Resize)
        anchors_.apply();
    return QObject::eventFilter(watched, event);
}

}  // namespace numelio::shell
