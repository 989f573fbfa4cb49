// Where the text of the big text box stands on screen: the wrap of each line
// at the viewport's width, the prefix sums of offsets and visual rows that
// turn a position into a row and column and back, the scroll bar, and the
// font's cell metrics.
#include "widgets/big_text_edit.hpp"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethod>
#include <QScrollBar>
#include <QStyle>
#include <climits>
#include <cmath>

namespace numelio::widgets {

using platform::CompactLines;
using platform::CompactText;

// Counts the whole character cells between the two side margins. The tiny addend stops a quotient
// that should be exactly 80 but comes out as 79.9999999999 from losing a column. The result is at
// least 1 even in a very narrow viewport, because the wrap arithmetic divides by it.
int BigTextEdit::columns() const {
    const qreal room = viewport()->width() - 2 * TextMargin;
    return std::max(1, int(std::floor(room / advance_ + 1e-9)));
}

int BigTextEdit::visibleRows() const {
    return std::max(1, (viewport()->height() - TextMargin) / rowHeight_);
}

// A ceiling division in which an empty line still takes one row. At 80 columns, a length of 80
// gives 1 row and 81 gives 2.
qsizetype BigTextEdit::rowsFor(qsizetype length, qsizetype columns) const {
    return length == 0 ? 1 : (length + columns - 1) / columns;
}

// Only marks the tables stale; the next ensureLayout() rebuilds them. A change of width needs no
// call here, since ensureLayout() compares the column count itself.
void BigTextEdit::invalidateLayout() {
    layoutValid_ = false;
}

void BigTextEdit::ensureLayout() const {
    const int cols = columns();
    if (layoutValid_ && cols == layoutColumns_)
        return;
    const qsizetype n = lines_.size();
    // One entry more than there are lines, the last holding the totals. At 4 columns the lines
    // "abc", "" and "hello" give offsets 0, 4, 5, 11 and rows 0, 1, 2, 4.
    lineStart_.resize(n + 1);
    rowStart_.resize(n + 1);
    qsizetype offset = 0, row = 0;
    for (qsizetype i = 0; i < n; ++i) {
        lineStart_[i] = offset;
        rowStart_[i] = row;
        const qsizetype len = lines_.at(i).size();
        // The extra 1 is the line break. The last line is given one too, so the final offset is
        // one past the end position of the text.
        offset += len + 1;
        row += rowsFor(len, cols);
    }
    lineStart_[n] = offset;
    rowStart_[n] = row;
    layoutColumns_ = cols;
    layoutValid_ = true;
}

qsizetype BigTextEdit::visualRowCount() const {
    ensureLayout();
    return rowStart_.back();
}

qsizetype BigTextEdit::rowsOfLine(qsizetype index) const {
    ensureLayout();
    return rowStart_.at(index + 1) - rowStart_.at(index);
}

void BigTextEdit::updateScrollBar() {
    ensureLayout();
    const int visible = visibleRows();
    qsizetype maximum = std::max<qsizetype>(0, rowStart_.back() - visible);
    // Whether the bar is needed is decided at the width the text has without
    // it, so that showing the bar (and wrapping more) never keeps it shown for
    // a text that fits without it.
    if (maximum > 0 && verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded) {
        const qreal room = maximumViewportSize().width() - 2 * TextMargin;
        const qsizetype wide = std::max(1, int(std::floor(room / advance_ + 1e-9)));
        // At an equal column count the layout has already been measured at this width, so a second
        // count would give the same answer.
        if (wide != layoutColumns_) {
            qsizetype rows = 0;
            for (const CompactText& l : lines_) {
                rows += rowsFor(l.size(), wide);
                if (rows > visible)
                    break;
            }
            if (rows <= visible)
                maximum = 0;
        }
    }
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(visible);
    // A scroll bar holds an int, so a larger row count is capped instead of wrapping round to a
    // negative range.
    bar->setRange(0, int(std::min<qsizetype>(maximum, INT_MAX)));
}

BigTextEdit::LinePos BigTextEdit::linePos(qsizetype position) const {
    ensureLayout();
    position = std::clamp<qsizetype>(position, 0, lineStart_.back() - 1);
    const auto it = std::upper_bound(lineStart_.begin(), lineStart_.end() - 1, position);
    const qsizetype line = (it - lineStart_.begin()) - 1;
    return {line, position - lineStart_[line]};
}

qsizetype BigTextEdit::lineStartPosition(qsizetype index) const {
    ensureLayout();
    return lineStart_[std::clamp<qsizetype>(index, 0, lines_.size() - 1)];
}

// A position at a wrap is both the end of one row and the start of the next, and atRowEnd chooses
// between them. At 4 columns, column 4 of "hello" is column 0 of its second row, or column 4 of
// its first when the flag is set.
BigTextEdit::RowColumn BigTextEdit::rowColumn(qsizetype position, bool atRowEnd) const {
    const LinePos lp = linePos(position);
    const qsizetype cols = layoutColumns_;
    const qsizetype rows = rowStart_[lp.line + 1] - rowStart_[lp.line];
    qsizetype r = lp.column / cols;
    if (r >= rows)
        r = rows - 1;  // the end of a line that fills its last row
    else if (atRowEnd && r > 0 && lp.column % cols == 0)
        r -= 1;
    return {rowStart_[lp.line] + r, lp.column - r * cols};
}

BigTextEdit::RowColumn BigTextEdit::rowColumnOf(qsizetype position) const {
    return rowColumn(position, false);
}

// The inverse of rowColumn(): out-of-range rows and columns are clamped to the nearest valid
// place. The flag it reports must be kept with the position, or a caret at the end of a wrapped
// row would jump to the start of the next.
qsizetype BigTextEdit::positionAt(qsizetype row, qsizetype column, bool* atRowEnd) const {
    ensureLayout();
    row = std::clamp<qsizetype>(row, 0, rowStart_.back() - 1);
    const auto it = std::upper_bound(rowStart_.begin(), rowStart_.end() - 1, row);
    const qsizetype line = (it - rowStart_.begin()) - 1;
    const qsizetype r = row - rowStart_[line];
    const qsizetype cols = layoutColumns_;
    const qsizetype begin = r * cols;
    // The last row of a line may be short, and an empty line has length 0, so the column is held
    // to the characters really there.
    const qsizetype rowLen = std::min<qsizetype>(cols, lines_.at(line).size() - begin);
    const qsizetype c = std::clamp<qsizetype>(column, 0, rowLen);
    if (atRowEnd)
        *atRowEnd = c == cols && row < rowStart_[line + 1] - 1;
    return lineStart_[line] + begin + c;
}

qsizetype BigTextEdit::positionAt(qsizetype row, qsizetype column) const {
    return positionAt(row, column, nullptr);
}

qsizetype BigTextEdit::positionAtPoint(const QPoint& point, bool* atRowEnd, bool nearest) const {
    ensureLayout();
    if (atRowEnd)
        *atRowEnd = false;
    // Rounding down, not towards zero, puts a point in the top margin at row -1 relative to the
    // view, not at row 0.
    const qsizetype row = firstVisibleRow()
                          + qsizetype(std::floor(qreal(point.y() - TextMargin) / rowHeight_));
    if (row < 0)
        return 0;
    if (row >= rowStart_.back())
        return length();
    const qreal x = qreal(point.x() - TextMargin) / advance_;
    // With nearest set, the boundary closest to the point wins; otherwise it is the cell under the
    // point. An x of 2.6 cells gives 3 or 2.
    const qsizetype column = std::max<qsizetype>(0, qsizetype(nearest ? std::floor(x + 0.5) : std::floor(x)));
    return positionAt(row, column, atRowEnd);
}

qsizetype BigTextEdit::positionAt(const QPoint& viewportPoint) const {
    return positionAtPoint(viewportPoint, nullptr);
}

// The scroll bar counts in visual rows, not pixels, so its value is directly an index of a row.
qsizetype BigTextEdit::firstVisibleRow() const {
    return verticalScrollBar()->value();
}

QRect BigTextEdit::cursorRect() const {
    const RowColumn rc = rowColumn(caret_, caretAtRowEnd_);
    // Rows far outside the view are placed just outside it.
    const qsizetype dy = std::clamp<qsizetype>(rc.row - firstVisibleRow(), -1, visibleRows() + 1);
    const int width = std::max(1, style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
    return QRect(TextMargin + qRound(rc.column * advance_), TextMargin + int(dy) * rowHeight_, width, rowHeight_);
}

void BigTextEdit::scrollToRow(qsizetype row) {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(int(std::clamp<qsizetype>(row, bar->minimum(), bar->maximum())));
}

// The range is refreshed first because scrollToRow() clamps to it. The view then moves as little
// as possible: with 20 rows visible from row 10, a caret on row 30 makes row 11 the first.
void BigTextEdit::ensureCursorVisible() {
    updateScrollBar();
    const qsizetype row = rowColumn(caret_, caretAtRowEnd_).row;
    const qsizetype first = firstVisibleRow();
    const int visible = visibleRows();
    if (row < first)
        scrollToRow(row);
    else if (row >= first + visible)
        scrollToRow(row - visible + 1);
}

// Deliberately does not call ensureLayout(): resizeEvent() needs the position under the old
// wrapping, which the scroll value still refers to.
qsizetype BigTextEdit::topPositionOfLayout() const {
    if (!layoutValid_)
        return 0;
    const qsizetype row = std::clamp<qsizetype>(firstVisibleRow(), 0, rowStart_.back() - 1);
    const auto it = std::upper_bound(rowStart_.begin(), rowStart_.end() - 1, row);
    const qsizetype line = (it - rowStart_.begin()) - 1;
    return lineStart_[line] + (row - rowStart_[line]) * layoutColumns_;
}

void BigTextEdit::resizeEvent(QResizeEvent* event) {
    // Called when the viewport has its new size. The text at the top of the
    // view stays there when the width, and so the wrapping, changes.
    const bool rewrap = layoutValid_ && columns() != layoutColumns_;
    // Must be read before updateScrollBar(), which rebuilds the tables at the new width and may
    // change the scroll value.
    const qsizetype top = topPositionOfLayout();
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
    if (rewrap)
        scrollToRow(rowColumn(top, false).row);
}

// Repaints the whole viewport, and tells the input method that the caret has moved on screen
// although its text position is unchanged.
void BigTextEdit::scrollContentsBy(int, int) {
    viewport()->update();
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImAnchorRectangle);
}

void BigTextEdit::updateMetrics() {
    QFont f = font();
    // Kerning would shift glyphs by pairs, while every column calculation here multiplies or
    // divides by one fixed advance.
    f.setKerning(false);
    const QFontMetricsF fm(f);
    // The advance of many characters, divided: the shaper's own spacing, with
    // no rounding of a single glyph.
    advance_ = fm.horizontalAdvance(QString(64, u'0')) / 64.0;
    // columns() and positionAtPoint() divide by the advance, so it must not be zero.
    if (advance_ <= 0)
        advance_ = 1;
    rowHeight_ = std::max(1, int(std::ceil(fm.lineSpacing())));
    ascent_ = int(std::ceil(fm.ascent()));
    regular_.clear();
    invalidateLayout();
    updateScrollBar();
}

}  // namespace numelio::widgets
