// One kind of secondary window as the main window keeps it: the instance last
// opened, its open flag, and its watch: a timer that runs the window's check
// while the window is open and until the check has acted on its outcome.
//
// The window class needs a constructor taking the owner, and a closed() signal
// emitted when it is closed (its close box, or the shell closing it). The
// shell owns the instance: it is a child of the main window, found again only
// through a QPointer, and destroyed with deleteLater, so that a window in the
// middle of its own event (a message box it runs, a click) is not deleted
// under itself.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "shell/screen_fit.hpp"

namespace numelio::shell {

template <class Window>
class WindowSlot {
public:
    // The watch for this kind (none for the help window and the splash): a
    // timer named `timerName`, child of `owner`, ticking every `intervalMs`
    // into `check`. The check ends the watch with finish().
    void setWatch(QObject* owner, const char* timerName, int intervalMs, std::function<void()> check) {
        watch_ = new QTimer(owner);
        watch_->setObjectName(QLatin1String(timerName));
        watch_->setInterval(intervalMs);
        check_ = std::move(check);
        QObject::connect(watch_, &QTimer::timeout, watch_, [this] { check_(); });
    }
    QTimer* watch() const { return watch_; }

    Window* instance() const { return instance_.data(); }
    // The open flag: set when a window is opened, cleared when it reports
    // closed() and at start-up.
    bool isOpen() const { return open_ && instance_; }
    void clearOpenFlag() { open_ = false; }

    // MI_...Click. An open window only gets the keyboard focus. Otherwise a
    // window closed earlier through its close box first has its outcome acted
    // on (the watch's check) and is destroyed; then a fresh window is created,
    // titled `caption` and shown, and the watch starts. Returns true when a
    // new window was created.
    bool openOrFocus(QWidget* owner, const QString& caption) {
        if (isOpen()) {
            Window* w = instance_;
            w->show();
            w->raise();
            w->activateWindow();
            return false;
        }
        if (instance_ && check_)
            check_();
        Window* w = openNew(owner);
        w->setWindowTitle(caption);
        w->show();
        fitOnScreen(w);  // centred on the owner, but whole on the screen
        if (watch_)
            watch_->start();
        return true;
    }

    // A fresh window, not yet shown, as the instance; any earlier one is
    // destroyed first.
    Window* openNew(QWidget* owner) {
        destroy();
        auto* w = new Window(owner);
        instance_ = w;
        QObject::connect(w, &Window::closed, w, [this, w] {
            if (instance_ == w)
                open_ = false;
        });
        open_ = true;
        return w;
    }

    // The check's end: the window closed and destroyed, the watch stopped.
    void finish() {
        destroy();
        if (watch_)
            watch_->stop();
    }

    // Close and destroy.
    void destroy() {
        open_ = false;
        if (Window* w = instance_) {
            instance_ = nullptr;
            w->close();
            w->deleteLater();
        }
    }

private:
    QPointer<Window> instance_;
    bool open_ = false;
    std::function<void()> check_;
    QTimer* watch_ = nullptr;
};

}  // namespace numelio::shell
