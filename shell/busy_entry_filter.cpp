/*
 * Holds back user input while the step runner is busy and replays it through whenIdle. An event is
 * passed on, swallowed, or cloned and swallowed, the clone going to the same object later. A
 * replayed event comes through this filter again, so it is held once more if the runner is busy
 * again by then.
 */
#include "shell/busy_entry_filter.hpp"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "calculator/step_runner.hpp"

namespace numelio::shell {

BusyEntryFilter::BusyEntryFilter(QWidget* entry, QWidget* viewport, calculator::StepRunner& steps,
                                 std::function<void()> cancel)
    : QObject(entry), steps_(steps), cancel_(std::move(cancel)) {
    entry->installEventFilter(this);
    viewport->installEventFilter(this);
}

bool BusyEntryFilter::eventFilter(QObject* watched, QEvent* event) {
    if (!steps_.busy())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            cancel_();
            return true;
        }
        break;
    }
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        break;
    case QEvent::MouseMove:
        // A move with no button held is mere hovering; with one held it belongs to a drag and must
        // stay between its press and release.
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            return false;
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // A drop cannot wait: its data belongs to the drag. Refused meanwhile.
        event->ignore();
        return true;
    default:
        return false;
    }
    // The event is kept and given to the field again once the step has finished.
    std::shared_ptr<QEvent> copy(event->clone());
    // The field may be destroyed before the step ends; the guarded pointer is then null and the
    // clone is dropped.
    QPointer<QObject> target(watched);
    steps_.whenIdle([target, copy] {
        if (target)
            QCoreApplication::sendEvent(target, copy.get());
    });
    return true;
}

}  // namespace numelio::shell
