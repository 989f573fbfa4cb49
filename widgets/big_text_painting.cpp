// The painting of the big text box: only the rows in view are converted to
// UTF-16 and drawn, in runs of characters that fill one cell each, with the
// selection, the drop place, the caret and the text being composed.
#include "widgets/big_text_edit.hpp"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace numelio::widgets {

using platform::CompactLines;
using platform::CompactText;

// A character that fills exactly one cell, so that a run of them can be drawn
// in one call and still land on the grid.
bool BigTextEdit::isRegular(QChar c) const {
    if (c.isSurrogate() || !c.isPrint() || c.category() == QChar::Mark_NonSpacing
        || c.category() == QChar::Mark_Enclosing)
        return false;
    // A run drawn in one call is laid out by the bidirectional algorithm: a
    // right-to-left character would move away from its cell.
    switch (c.direction()) {
    case QChar::DirR: case QChar::DirAL: case QChar::DirRLE: case QChar::DirRLO: case QChar::DirRLI:
    case QChar::DirLRE: case QChar::DirLRO: case QChar::DirLRI: case QChar::DirFSI: case QChar::DirPDF:
    case QChar::DirPDI:
        return false;
    default:
        break;
    }
    if (regular_.empty())
        regular_.assign(0x10000, 0);
    unsigned char& known = regular_[c.unicode()];
    if (known == 0) {
        QFont f = font();
        f.setKerning(false);
        const qreal w = QFontMetricsF(f).horizontalAdvance(QString(8, c)) / 8.0;
        known = std::abs(w - advance_) < 0.01 ? 1 : 2;
    }
    return known == 1;
}

void BigTextEdit::drawRun(QPainter& painter, qreal x, qreal baseline, QStringView run) const {
    qsizetype i = 0;
    while (i < run.size()) {
        qsizetype j = i;
        while (j < run.size() && isRegular(run[j]))
            ++j;
        if (j > i) {
            painter.drawText(QPointF(x + i * advance_, baseline), run.mid(i, j - i).toString());
            i = j;
            continue;
        }
        // A character of another width, a pair of surrogates or a control
        // character: drawn alone in its cell (a pair in its first one).
        const QChar c = run[i];
        qsizetype n = 1;
        if (c.isHighSurrogate() && i + 1 < run.size() && run[i + 1].isLowSurrogate())
            n = 2;
        if (c.isPrint() || n == 2)
            painter.drawText(QPointF(x + i * advance_, baseline), run.mid(i, n).toString());
        i += n;
    }
}

void BigTextEdit::paintEvent(QPaintEvent* event) {
    ensureLayout();
    QPainter painter(viewport());
    QFont f = font();
    f.setKerning(false);
    painter.setFont(f);
    const QRect clip = event->rect();
    const QPalette::ColorGroup group =
        !isEnabled() ? QPalette::Disabled : (hasFocus() ? QPalette::Active : QPalette::Inactive);
    const QColor textColor = palette().color(group, QPalette::Text);
    const QColor highlight = palette().color(group, QPalette::Highlight);
    const QColor highlightedText = palette().color(group, QPalette::HighlightedText);

    const qsizetype total = rowStart_.back();
    const qsizetype cols = layoutColumns_;
    const qsizetype selStart = selectionStart(), selEnd = selectionEnd();
    const int skip = std::max(0, (clip.top() - TextMargin) / rowHeight_);
    qsizetype row = firstVisibleRow() + skip;
    int y = TextMargin + skip * rowHeight_;
    auto columnX = [this](qsizetype column) { return TextMargin + qRound(column * advance_); };

    if (row < total) {
        qsizetype line = (std::upper_bound(rowStart_.begin(), rowStart_.end() - 1, row) - rowStart_.begin()) - 1;
        for (; row < total && y <= clip.bottom(); ++row, y += rowHeight_) {
            while (row >= rowStart_[line + 1])
                ++line;
            const CompactText& text = lines_.at(line);
            const qsizetype begin = (row - rowStart_[line]) * cols;
            const qsizetype count = std::min<qsizetype>(cols, text.size() - begin);
            const qsizetype at = lineStart_[line] + begin;
            const qsizetype a = std::clamp<qsizetype>(selStart - at, 0, count);
            const qsizetype b = std::clamp<qsizetype>(selEnd - at, 0, count);
            if (a < b)
                painter.fillRect(QRect(columnX(a), y, columnX(b) - columnX(a), rowHeight_), highlight);
            // A selected line break shows as one cell after the line's last row.
            const qsizetype lineBreak = lineStart_[line] + text.size();
            if (row == rowStart_[line + 1] - 1 && line + 1 < lines_.size() && selStart <= lineBreak
                && lineBreak < selEnd && count < cols)
                painter.fillRect(QRect(columnX(count), y, columnX(count + 1) - columnX(count), rowHeight_),
                                 highlight);
            // Only this row becomes UTF-16.
            const QString rowString = text.mid(begin, count);
            const QStringView rowText(rowString);
            const qreal baseline = y + ascent_;
            painter.setPen(textColor);
            drawRun(painter, columnX(0), baseline, rowText.left(a));
            drawRun(painter, columnX(b), baseline, rowText.mid(b));
            if (a < b) {
                painter.setPen(highlightedText);
                drawRun(painter, columnX(a), baseline, rowText.mid(a, b - a));
            }
        }
    }

    if (dropPosition_ >= 0) {
        const RowColumn rc = rowColumn(dropPosition_, false);
        const qsizetype dy = rc.row - firstVisibleRow();
        if (dy >= 0 && dy <= visibleRows())
            painter.fillRect(QRect(columnX(rc.column), TextMargin + int(dy) * rowHeight_, 1, rowHeight_), textColor);
    }
    if (hasFocus()) {
        QRect caret = cursorRect();
        if (!preedit_.isEmpty()) {
            // The text being composed, underlined over the text at the caret.
            const QRect box(caret.left(), caret.top(), qRound(preedit_.size() * advance_), rowHeight_);
            painter.fillRect(box, palette().color(group, QPalette::Base));
            painter.setPen(textColor);
            painter.drawText(QPointF(box.left(), box.top() + ascent_), preedit_);
            painter.drawLine(box.bottomLeft(), box.bottomRight());
            caret.moveLeft(box.right() + 1);
        }
        if (caretVisible_)
            painter.fillRect(caret, textColor);
    }
}

}  // namespace numelio::widgets
