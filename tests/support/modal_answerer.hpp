// Answers the modal windows (message boxes, the file dialog) that come up in a
// GUI test, as a user answers them, by their buttons. A timer polls
// QApplication::activeModalWidget(); each new modal window is recorded and
// given the next answer in the list, or the fallback answer once the list is
// used up, so that an unexpected window never blocks a test.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

namespace numelio::testing {

// What a modal window showed when it came up.
struct SeenModal {
    QString className;  // "QMessageBox", "QFileDialog", ...
    QString title;
    QString text;       // a message box's message, or the name a file dialog offers
    int buttons = 0;    // a message box's QMessageBox::StandardButtons
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList nameFilters;  // a file dialog's filters
    QString defaultSuffix;    // and its default suffix
};

// One answer to a modal window.
using ModalAction = std::function<void(QWidget*)>;

// Closes the window as Escape does (a dialog is rejected).
inline void dismissWindow(QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
    else
        w->close();
}

inline ModalAction dismiss() { return dismissWindow; }

// Clicks a button of a message box; anything else, or a box without that
// button, is dismissed.
inline ModalAction clickButton(QMessageBox::StandardButton button) {
    return [button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box && box->button(button))
            box->button(button)->click();
        else
            dismissWindow(w);
    };
}

// Types `name` into a file dialog's file name field and presses Save.
inline ModalAction saveAs(const QString& name) {
    return [name](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        auto* field = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        auto* buttons = dialog ? dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")) : nullptr;
        QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
        if (!field || !save) {
            dismissWindow(w);
            return;
        }
        field->setText(name);
        save->click();
    };
}

// Presses a dialog's Cancel button.
inline ModalAction cancelDialog() {
    return [](QWidget* w) {
        auto* buttons = w->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (QPushButton* b = buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr)
            b->click();
        else
            dismissWindow(w);
    };
}

// Answers the modal windows that come up while it lives, in order: each with
// the next of `answers`, then every further one with `otherwise`. Every window
// seen is recorded in `seen`.
class ModalAnswerer : public QObject {
public:
    explicit ModalAnswerer(QList<ModalAction> answers = {}, ModalAction otherwise = dismiss())
        : answers_(std::move(answers)), otherwise_(std::move(otherwise)) {
        connect(&clock_, &QTimer::timeout, this, &ModalAnswerer::look);
        clock_.start(5);
    }

    QList<SeenModal> seen;

    // The messages (or offered file names) seen, in order.
    QStringList texts() const {
        QStringList r;
        for (const SeenModal& s : seen)
            r << s.text;
        return r;
    }

    // Lets the event loop run until `count` windows were seen (or five seconds
    // passed, so that a missing window fails the comparison instead of
    // hanging).
    void waitFor(qsizetype count) { QTRY_VERIFY_WITH_TIMEOUT(seen.size() >= count, 5000); }

private:
    void look() {
        // A window handled before counts again once it has been hidden (the
        // save dialog is the same object at every export).
        handled_.removeIf([](const QPointer<QWidget>& w) { return w.isNull() || !w->isVisible(); });
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        for (const QPointer<QWidget>& w : handled_)
            if (w == modal)
                return;
        handled_ << modal;

        SeenModal s;
        s.className = QString::fromLatin1(modal->metaObject()->className());
        s.title = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            s.text = box->text();
            s.buttons = int(box->standardButtons());
            s.icon = box->icon();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                s.text = name->text();
            s.nameFilters = dialog->nameFilters();
            s.defaultSuffix = dialog->defaultSuffix();
        }
        seen << s;

        (answers_.isEmpty() ? otherwise_ : answers_.takeFirst())(modal);
    }

    QList<ModalAction> answers_;
    ModalAction otherwise_;
    QList<QPointer<QWidget>> handled_;
    QTimer clock_;
};

}  // namespace numelio::testing
