/*
 * Fits a caption to the button's current width, which must therefore be set beforehand.
 */
#include "shell/fitting_caption.hpp"

#include <QAbstractButton>
#include <QFontMetrics>

namespace numelio::shell {

void setFittingCaption(QAbstractButton* button, const QString& text, const QFont& base) {
    button->setText(text);
    const int room = button->width() - 6;
    auto fits = [&](const QFont& f) { return QFontMetrics(f).horizontalAdvance(text) <= room; };
    QFont f = base;
    if (!fits(f) && f.bold())
        f.setBold(false);
    // From 9 points it tries 8.5, 8 and so on; at 6 it stops, even if the caption is still too
    // wide.
    while (f.pointSizeF() > 6 && !fits(f))
        f.setPointSizeF(f.pointSizeF() - 0.5);
    button->setFont(f);
}

}  // namespace numelio::shell
