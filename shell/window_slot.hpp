// One kind of secondary window as the main window keeps it: the instance last
// opened, its open flag and the check its watch timer runs.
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
#include <QWidget>
#include <functional>

namespace numelio::shell {

template <class Window>
class WindowSlot {
public:
    // `check` is the watch's tick for this kind (none for the help window).
    void setCheck(std::function<void()> check) { check_ = std::move(check); }

    Window* instance() const { return instance_.data(); }
    // The open flag: set when a window is opened, cleared when it reports
    // closed() and at start-up.
    bool isOpen() const { return open_ && instance_; }
    void clearOpenFlag() { open_ = false; }

    // MI_...Click. An open window only gets the keyboard focus. Otherwise a
    // window closed earlier through its close box first has its outcome acted
    // on (the watch's check) and is destroyed; then a fresh window is created,
    // titled `caption` and shown. Returns true when a new window was created.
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
        destroy();
        auto* w = new Window(owner);
        instance_ = w;
        QObject::connect(w, &Window::closed, w, [this, w] {
            if (instance_ == w)
                open_ = false;
        });
        w->setWindowTitle(caption);
        w->show();
        open_ = true;
        return true;
    }

    // The watch's "close and destroy".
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
};

}  // namespace numelio::shell
