// Answers the message boxes a window brings up, as the user would, by their
// buttons: the same polling of QApplication::activeModalWidget() that the main
// window's tests use. Every box seen is recorded; a box that finds no answer
// left is closed, so that an unexpected box never blocks a test.
#pragma once

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

struct SeenBox {
    QString title;
    QString text;
    int buttons = 0;  // QMessageBox::StandardButtons
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

class ModalAnswerer : public QObject {
public:
    // Answers each box with OK (or its only button) and records it.
    ModalAnswerer() {
        connect(&clock_, &QTimer::timeout, this, &ModalAnswerer::look);
        clock_.start(5);
    }

    QList<SeenBox> seen;

private:
    void look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || handled_.contains(modal)) return;
        handled_ << modal;
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            modal->close();
            return;
        }
        seen << SeenBox{box->windowTitle(), box->text(), int(box->standardButtons()), box->icon()};
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    }

    QList<QPointer<QWidget>> handled_;
    QTimer clock_;
};
