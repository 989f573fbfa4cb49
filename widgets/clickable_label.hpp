// A label that acts like a link: a left click on it, or Enter or Space while
// it has the keyboard focus, emits clicked().
#pragma once

#include <QLabel>

namespace numelio::widgets {

class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace numelio::widgets
