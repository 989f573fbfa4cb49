/*
 * Turns left-button releases and activation keys into one signal, leaving other keys to QLabel.
 */
#include "widgets/clickable_label.hpp"

#include <QKeyEvent>
#include <QMouseEvent>

namespace numelio::widgets {

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Qt sends the release to the pressed widget, so dragging off the label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ClickableLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            emit clicked();
            // Skips QLabel's handler, so the key stays accepted and does not reach the parent.
            return;
        default:
            QLabel::keyPressEvent(event);
    }
}

}  // namespace numelio::widgets
