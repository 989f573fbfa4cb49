#include "widgets/big_text_edit.hpp"
#include "widgets/big_text_accessible.hpp"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace numelio::widgets {

namespace {

// Text an input method may see on each side of the caret: enough for any
// composition, bounded so that a million-digit line is never copied for it.
constexpr qsizetype SurroundingLimit = 512;
// Interval of the scrolling while a selection is dragged past an edge.
constexpr int AutoScrollMs = 50;

// Letters, digits and the marks inside a displayed number ("-1.234,5" without
// its sign): what a double click selects and Ctrl+arrow steps over as one word.
// Text a key press types, as opposed to a control key or a shortcut chord.
// Ctrl or Alt alone make a chord; both together are AltGr on some systems and
// type a character.
bool isTyping(const QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & (Qt::ControlModifier | Qt::MetaModifier);
    const bool alt = mods & Qt::AltModifier;
    if (ctrl != alt)
        return false;
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!c.isPrint() && !BigTextEdit::isLineBreak(c))
            return false;
    return true;
}

bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// `text` cut at its line breaks; CR LF is one break. Text without a break comes
// back as it is, still sharing its characters.
// Whether `text` holds a line break (BigTextEdit::isLineBreak). Qt's search
// for one character is vectorised, so four of them beat one pass that tests
// every character four ways: the history's lines and a result set into the
// entry are checked here, and they can be millions of characters long.
// One pass over the text for all four breaks: the results and operands set
// into the boxes are millions of characters without any. Four characters are
// tested at a time as one 64-bit word: a lane below U+000E (LF and CR are
// among them) or equal to U+2028/U+2029 once its last bit is cleared makes
// the block a candidate, which is then checked character by character.
bool containsLineBreak(QStringView text) {
    constexpr std::uint64_t Ones = 0x0001000100010001u;
    constexpr std::uint64_t Highs = 0x8000800080008000u;
    const auto candidates = [](std::uint64_t w) {
        const std::uint64_t separators = (w & ~Ones) ^ (Ones * 0x2028u);  // a zero lane for U+2028, U+2029
        return (((w - Ones * 0x000Eu) & ~w) | ((separators - Ones) & ~separators)) & Highs;
    };
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    constexpr qsizetype Block = 32;
    qsizetype i = 0;
    for (; i + Block <= n; i += Block) {
        std::uint64_t any = 0;
        for (qsizetype k = 0; k < Block; k += 4) {
            std::uint64_t w;
            std::memcpy(&w, p + i + k, sizeof w);
            any |= candidates(w);
        }
        if (any == 0)
            continue;
        for (qsizetype k = 0; k < Block; ++k)
            if (BigTextEdit::isLineBreak(QChar(p[i + k])))
                return true;
    }
    for (; i < n; ++i)
        if (BigTextEdit::isLineBreak(QChar(p[i])))
            return true;
    return false;
}

QStringList splitLines(const QString& text) {
    if (!containsLineBreak(text))
        return {text};
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!BigTextEdit::isLineBreak(c))
            continue;
        parts.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (parts.isEmpty())
        return {text};
    parts.append(text.mid(start));
    return parts;
}

using platform::CompactLines;
using platform::CompactText;

// `text` cut at its line breaks, in one byte per character where it can. A
// text without a break comes back as it is, still shared.
CompactLines splitCompactText(const CompactText& text) {
    if (!text.containsLineBreak())
        return {text};
    return platform::toCompactLines(splitLines(text.toString()));
}

enum class Step { PrevChar, NextChar, PrevWord, NextWord, PrevRow, NextRow, RowStart, RowEnd, DocStart, DocEnd, PrevPage, NextPage };

struct Navigation {
    QKeySequence::StandardKey key;
    Step step;
    bool select;
};

const Navigation NavigationKeys[] = {
    {QKeySequence::MoveToPreviousChar, Step::PrevChar, false},
    {QKeySequence::SelectPreviousChar, Step::PrevChar, true},
    {QKeySequence::MoveToNextChar, Step::NextChar, false},
    {QKeySequence::SelectNextChar, Step::NextChar, true},
    {QKeySequence::MoveToPreviousWord, Step::PrevWord, false},
    {QKeySequence::SelectPreviousWord, Step::PrevWord, true},
    {QKeySequence::MoveToNextWord, Step::NextWord, false},
    {QKeySequence::SelectNextWord, Step::NextWord, true},
    {QKeySequence::MoveToPreviousLine, Step::PrevRow, false},
    {QKeySequence::SelectPreviousLine, Step::PrevRow, true},
    {QKeySequence::MoveToNextLine, Step::NextRow, false},
    {QKeySequence::SelectNextLine, Step::NextRow, true},
    {QKeySequence::MoveToStartOfLine, Step::RowStart, false},
    {QKeySequence::SelectStartOfLine, Step::RowStart, true},
    {QKeySequence::MoveToEndOfLine, Step::RowEnd, false},
    {QKeySequence::SelectEndOfLine, Step::RowEnd, true},
    {QKeySequence::MoveToStartOfDocument, Step::DocStart, false},
    {QKeySequence::SelectStartOfDocument, Step::DocStart, true},
    {QKeySequence::MoveToEndOfDocument, Step::DocEnd, false},
    {QKeySequence::SelectEndOfDocument, Step::DocEnd, true},
    {QKeySequence::MoveToPreviousPage, Step::PrevPage, false},
    {QKeySequence::SelectPreviousPage, Step::PrevPage, true},
    {QKeySequence::MoveToNextPage, Step::NextPage, false},
    {QKeySequence::SelectNextPage, Step::NextPage, true},
};

bool isBackspace(const QKeyEvent* event) {
    return event->key() == Qt::Key_Backspace
           && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

}  // namespace

BigTextEdit::BigTextEdit(QWidget* parent) : QAbstractScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(1);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    viewport()->setCursor(Qt::IBeamCursor);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    updateMetrics();
    installBigTextAccessibility();
}

BigTextEdit::~BigTextEdit() = default;

// ---------------------------------------------------------------------------
// Content

QString BigTextEdit::text() const {
    if (lines_.size() == 1)
        return lines_.front().toString();
    QString r;
    r.reserve(length());
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        if (i > 0)
            r += u'\n';
        lines_.at(i).appendTo(r);
    }
    return r;
}

CompactText BigTextEdit::compactText() const {
    return platform::joinCompact(lines_, u"\n");
}

qsizetype BigTextEdit::length() const {
    ensureLayout();
    return lineStart_.back() - 1;
}

void BigTextEdit::setText(const QString& text) {
    resetLines(acceptLineBreaks_ ? platform::toCompactLines(splitLines(text)) : CompactLines{CompactText(cleaned(text))});
}

void BigTextEdit::setText(const CompactText& text) {
    resetLines(acceptLineBreaks_ ? splitCompactText(text) : CompactLines{cleaned(text)});
}

void BigTextEdit::setLines(const CompactLines& lines) {
    resetLines(asLines(lines));
}

CompactLines BigTextEdit::asLines(const CompactLines& lines) const {
    if (!acceptLineBreaks_)
        return CompactLines{cleaned(platform::joinCompact(lines, u""))};
    // A given line that holds line breaks is several lines.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).containsLineBreak())
            continue;
        CompactLines r = lines.mid(0, i);
        for (; i < lines.size(); ++i)
            r.append(splitCompactText(lines.at(i)));
        return r;
    }
    return lines;
}

void BigTextEdit::resetLines(CompactLines lines) {
    const bool hadSelection = hasSelection();
    const qsizetype oldLength = length();
    lines_ = lines.isEmpty() ? CompactLines{CompactText()} : std::move(lines);
    caret_ = anchor_ = 0;
    caretAtRowEnd_ = false;
    goalColumn_ = -1;
    invalidateLayout();
    updateScrollBar();
    verticalScrollBar()->setValue(0);
    restartBlink();
    viewport()->update();
    emit contentsChange(0, oldLength, length());
    emit textChanged();
    emit cursorPositionChanged();
    if (hadSelection) {
        emit selectionChanged();
        emit copyAvailable(false);
    }
}

void BigTextEdit::insertLinesAtTop(const CompactLines& lines) {
    if (lines.isEmpty())
        return;
    if (!acceptLineBreaks_) {
        const CompactText t = asLines(lines).front();
        const qsizetype caret = caret_, anchor = anchor_;
        replaceRange(0, 0, t);
        setSelection(anchor + t.size(), caret + t.size());
        return;
    }
    ensureLayout();
    const qsizetype oldFirst = firstVisibleRow();
    const qsizetype oldRows = rowStart_.back();
    const CompactLines added = asLines(lines);
    qsizetype shift = 0;
    for (qsizetype i = added.size() - 1; i >= 0; --i) {
        lines_.prepend(added.at(i));
        shift += added.at(i).size() + 1;
    }
    caret_ += shift;
    anchor_ += shift;
    invalidateLayout();
    updateScrollBar();
    // A view at the top shows what came in; any other keeps its text in place.
    if (oldFirst > 0)
        scrollToRow(oldFirst + rowStart_.back() - oldRows);
    viewport()->update();
    emit contentsChange(0, 0, shift);
    emit textChanged();
    emit cursorPositionChanged();
}

void BigTextEdit::appendLines(const CompactLines& lines) {
    if (lines.isEmpty())
        return;
    if (!acceptLineBreaks_) {
        const qsizetype end = length();
        const qsizetype caret = caret_, anchor = anchor_;
        replaceRange(end, end, asLines(lines).front());
        setSelection(anchor, caret);
        return;
    }
    const QScrollBar* bar = verticalScrollBar();
    const bool atBottom = bar->value() == bar->maximum();
    const qsizetype oldLength = length();
    lines_.append(asLines(lines));
    invalidateLayout();
    updateScrollBar();
    if (atBottom)
        scrollToRow(verticalScrollBar()->maximum());
    viewport()->update();
    emit contentsChange(oldLength, 0, length() - oldLength);
    emit textChanged();
}

// ---------------------------------------------------------------------------
// Modes

void BigTextEdit::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImReadOnly);
    viewport()->update();
}

void BigTextEdit::setAcceptLineBreaks(bool accept) {
    if (accept == acceptLineBreaks_)
        return;
    acceptLineBreaks_ = accept;
    if (!accept && lines_.size() > 1)
        setText(platform::joinCompact(lines_, u""));
}

// ---------------------------------------------------------------------------
// Caret and selection

void BigTextEdit::setCursorPosition(qsizetype position, bool keepAnchor) {
    moveCaret(position, keepAnchor);
    ensureCursorVisible();
}

void BigTextEdit::setSelection(qsizetype anchor, qsizetype position) {
    const qsizetype oldCaret = caret_, oldAnchor = anchor_;
    anchor_ = std::clamp<qsizetype>(anchor, 0, length());
    caret_ = std::clamp<qsizetype>(position, 0, length());
    caretAtRowEnd_ = false;
    goalColumn_ = -1;
    caretMoved(oldCaret, oldAnchor);
    ensureCursorVisible();
}

QString BigTextEdit::selectedText() const {
    if (!hasSelection())
        return QString();
    const LinePos a = linePos(selectionStart());
    const LinePos b = linePos(selectionEnd());
    if (a.line == b.line)
        return lines_.at(a.line).mid(a.column, b.column - a.column);
    QString r;
    r.reserve(selectionEnd() - selectionStart());
    lines_.at(a.line).appendTo(r, a.column);
    for (qsizetype l = a.line + 1; l < b.line; ++l) {
        r += u'\n';
        lines_.at(l).appendTo(r);
    }
    r += u'\n';
    lines_.at(b.line).appendTo(r, 0, b.column);
    return r;
}

void BigTextEdit::replaceSelection(const QString& text) {
    replaceRange(selectionStart(), selectionEnd(), cleaned(text));
}

void BigTextEdit::selectAll() {
    const qsizetype oldCaret = caret_, oldAnchor = anchor_;
    anchor_ = 0;
    caret_ = length();
    caretAtRowEnd_ = false;
    goalColumn_ = -1;
    caretMoved(oldCaret, oldAnchor);
}

void BigTextEdit::copy() {
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void BigTextEdit::cut() {
    if (readOnly_ || !hasSelection())
        return;
    copy();
    replaceRange(selectionStart(), selectionEnd(), QString());
}

void BigTextEdit::paste() {
    if (!readOnly_)
        insertMimeData(QGuiApplication::clipboard()->mimeData());
}

// ---------------------------------------------------------------------------
// Wrapping

int BigTextEdit::columns() const {
    const qreal room = viewport()->width() - 2 * TextMargin;
    return std::max(1, int(std::floor(room / advance_ + 1e-9)));
}

int BigTextEdit::visibleRows() const {
    return std::max(1, (viewport()->height() - TextMargin) / rowHeight_);
}

qsizetype BigTextEdit::rowsFor(qsizetype length, qsizetype columns) const {
    return length == 0 ? 1 : (length + columns - 1) / columns;
}

void BigTextEdit::invalidateLayout() {
    layoutValid_ = false;
}

void BigTextEdit::ensureLayout() const {
    const int cols = columns();
    if (layoutValid_ && cols == layoutColumns_)
        return;
    const qsizetype n = lines_.size();
    lineStart_.resize(n + 1);
    rowStart_.resize(n + 1);
    qsizetype offset = 0, row = 0;
    for (qsizetype i = 0; i < n; ++i) {
        lineStart_[i] = offset;
        rowStart_[i] = row;
        const qsizetype len = lines_.at(i).size();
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

qsizetype BigTextEdit::positionAt(qsizetype row, qsizetype column, bool* atRowEnd) const {
    ensureLayout();
    row = std::clamp<qsizetype>(row, 0, rowStart_.back() - 1);
    const auto it = std::upper_bound(rowStart_.begin(), rowStart_.end() - 1, row);
    const qsizetype line = (it - rowStart_.begin()) - 1;
    const qsizetype r = row - rowStart_[line];
    const qsizetype cols = layoutColumns_;
    const qsizetype begin = r * cols;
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
    const qsizetype row = firstVisibleRow()
                          + qsizetype(std::floor(qreal(point.y() - TextMargin) / rowHeight_));
    if (row < 0)
        return 0;
    if (row >= rowStart_.back())
        return length();
    const qreal x = qreal(point.x() - TextMargin) / advance_;
    const qsizetype column = std::max<qsizetype>(0, qsizetype(nearest ? std::floor(x + 0.5) : std::floor(x)));
    return positionAt(row, column, atRowEnd);
}

qsizetype BigTextEdit::positionAt(const QPoint& viewportPoint) const {
    return positionAtPoint(viewportPoint, nullptr);
}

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

qsizetype BigTextEdit::topPositionOfLayout() const {
    if (!layoutValid_)
        return 0;
    const qsizetype row = std::clamp<qsizetype>(firstVisibleRow(), 0, rowStart_.back() - 1);
    const auto it = std::upper_bound(rowStart_.begin(), rowStart_.end() - 1, row);
    const qsizetype line = (it - rowStart_.begin()) - 1;
    return lineStart_[line] + (row - rowStart_[line]) * layoutColumns_;
}

// ---------------------------------------------------------------------------
// Editing

QString BigTextEdit::cleaned(const QString& text) const {
    if (acceptLineBreaks_ || !containsLineBreak(text))
        return text;
    QString r = text;
    r.removeIf(isLineBreak);  // copies only when there is a break to remove
    return r;
}

CompactText BigTextEdit::cleaned(const CompactText& text) const {
    if (acceptLineBreaks_ || !text.containsLineBreak())
        return text;
    return CompactText(cleaned(text.toString()));
}

void BigTextEdit::replaceRange(qsizetype from, qsizetype to, const CompactText& text) {
    const qsizetype total = length();
    from = std::clamp<qsizetype>(from, 0, total);
    to = std::clamp<qsizetype>(to, from, total);
    if (from == to && text.isEmpty())
        return;
    const bool hadSelection = hasSelection();
    const LinePos a = linePos(from);
    const LinePos b = linePos(to);
    CompactLines parts = splitCompactText(text);
    qsizetype inserted = parts.size() - 1;
    for (const CompactText& p : parts)
        inserted += p.size();
    if (a.line == b.line && parts.size() == 1) {
        CompactText& l = lines_[a.line];
        if (a.column == 0 && b.column == l.size())
            l = parts.front();  // keeps sharing the given text
        else
            l.replace(a.column, b.column - a.column, parts.front());
    } else {
        parts.front().prepend(lines_.at(a.line).sliced(0, a.column));
        parts.back().append(lines_.at(b.line).sliced(b.column));
        CompactLines next;
        next.reserve(lines_.size() - (b.line - a.line + 1) + parts.size());
        next.append(lines_.mid(0, a.line));
        next.append(parts);
        next.append(lines_.mid(b.line + 1));
        lines_ = std::move(next);
    }
    invalidateLayout();
    caret_ = anchor_ = from + inserted;
    caretAtRowEnd_ = false;
    goalColumn_ = -1;
    ensureCursorVisible();
    restartBlink();
    viewport()->update();
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    emit contentsChange(from, to - from, inserted);
    emit textChanged();
    emit cursorPositionChanged();
    if (hadSelection) {
        emit selectionChanged();
        emit copyAvailable(false);
    }
}

void BigTextEdit::userReplaceSelection(const QString& text) {
    if (!readOnly_)
        replaceSelection(text);
}

void BigTextEdit::typeText(const QString& text) {
    const QString kept = cleaned(text);
    if (!kept.isEmpty())  // Enter in a box without line breaks leaves the selection
        userReplaceSelection(kept);
}

void BigTextEdit::insertMimeData(const QMimeData* source) {
    if (readOnly_ || !source || !source->hasText())
        return;
    const QString t = cleaned(source->text());
    if (!t.isEmpty())
        replaceSelection(t);
}

// One step left or right that never splits a surrogate pair.
static qsizetype stepBack(const CompactText& line, qsizetype column) {
    if (column >= 2 && line.at(column - 1).isLowSurrogate() && line.at(column - 2).isHighSurrogate())
        return column - 2;
    return column - 1;
}

static qsizetype stepForward(const CompactText& line, qsizetype column) {
    if (column + 1 < line.size() && line.at(column).isHighSurrogate() && line.at(column + 1).isLowSurrogate())
        return column + 2;
    return column + 1;
}

void BigTextEdit::deleteBackward(bool word) {
    if (readOnly_)
        return;
    if (hasSelection()) {
        replaceRange(selectionStart(), selectionEnd(), QString());
        return;
    }
    if (caret_ == 0)
        return;
    qsizetype from;
    if (word) {
        from = previousWord(caret_);
    } else {
        const LinePos lp = linePos(caret_);
        from = lp.column == 0 ? caret_ - 1 : caret_ - lp.column + stepBack(lines_.at(lp.line), lp.column);
    }
    replaceRange(from, caret_, QString());
}

void BigTextEdit::deleteForward(bool word) {
    if (readOnly_)
        return;
    if (hasSelection()) {
        replaceRange(selectionStart(), selectionEnd(), QString());
        return;
    }
    if (caret_ >= length())
        return;
    qsizetype to;
    if (word) {
        to = nextWord(caret_);
    } else {
        const LinePos lp = linePos(caret_);
        const CompactText& l = lines_.at(lp.line);
        to = lp.column == l.size() ? caret_ + 1 : caret_ - lp.column + stepForward(l, lp.column);
    }
    replaceRange(caret_, to, QString());
}

// ---------------------------------------------------------------------------
// Caret

void BigTextEdit::moveCaret(qsizetype position, bool keepAnchor, bool atRowEnd) {
    const qsizetype oldCaret = caret_, oldAnchor = anchor_;
    caret_ = std::clamp<qsizetype>(position, 0, length());
    if (!keepAnchor)
        anchor_ = caret_;
    caretAtRowEnd_ = atRowEnd;
    goalColumn_ = -1;
    caretMoved(oldCaret, oldAnchor);
}

void BigTextEdit::caretMoved(qsizetype oldCaret, qsizetype oldAnchor) {
    restartBlink();
    viewport()->update();
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    if (caret_ != oldCaret)
        emit cursorPositionChanged();
    const bool had = oldCaret != oldAnchor;
    if (std::minmax(oldCaret, oldAnchor) != std::minmax(caret_, anchor_) && (had || hasSelection()))
        emit selectionChanged();
    if (had != hasSelection())
        emit copyAvailable(hasSelection());
}

void BigTextEdit::restartBlink() {
    caretVisible_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0)
        blinkTimer_.start(flash / 2, this);
    else
        blinkTimer_.stop();
}

QChar BigTextEdit::charAt(qsizetype position) const {
    const LinePos lp = linePos(position);
    const CompactText& l = lines_.at(lp.line);
    return lp.column < l.size() ? l.at(lp.column) : QChar(u'\n');
}

qsizetype BigTextEdit::wordStart(qsizetype position) const {
    const LinePos lp = linePos(position);
    const CompactText& l = lines_.at(lp.line);
    qsizetype c = lp.column;
    while (c > 0 && isWordChar(l.at(c - 1)))
        --c;
    return position - (lp.column - c);
}

qsizetype BigTextEdit::wordEnd(qsizetype position) const {
    const LinePos lp = linePos(position);
    const CompactText& l = lines_.at(lp.line);
    qsizetype c = lp.column;
    while (c < l.size() && isWordChar(l.at(c)))
        ++c;
    return position + (c - lp.column);
}

qsizetype BigTextEdit::nextWord(qsizetype position) const {
    const LinePos lp = linePos(position);
    const CompactText& l = lines_.at(lp.line);
    if (lp.column >= l.size())
        return std::min(position + 1, length());  // over the line break
    qsizetype c = lp.column;
    while (c < l.size() && isWordChar(l.at(c)))
        ++c;
    while (c < l.size() && !isWordChar(l.at(c)))
        ++c;
    return position + (c - lp.column);
}

qsizetype BigTextEdit::previousWord(qsizetype position) const {
    const LinePos lp = linePos(position);
    if (lp.column == 0)
        return std::max<qsizetype>(0, position - 1);  // over the line break
    const CompactText& l = lines_.at(lp.line);
    qsizetype c = lp.column;
    while (c > 0 && !isWordChar(l.at(c - 1)))
        --c;
    while (c > 0 && isWordChar(l.at(c - 1)))
        --c;
    return position - (lp.column - c);
}

void BigTextEdit::selectWordAt(qsizetype position) {
    const QChar c = charAt(position);
    qsizetype from = position, to = position;
    if (isWordChar(c)) {
        from = wordStart(position);
        to = wordEnd(position);
    } else if (position < length()) {
        to = position + 1;  // the one character (or line break) under the pointer
    }
    setSelection(from, to);
}

void BigTextEdit::extendSelectionTo(const QPoint& viewportPoint) {
    bool atRowEnd = false;
    const qsizetype position = positionAtPoint(viewportPoint, &atRowEnd);
    moveCaret(position, true, atRowEnd);
    ensureCursorVisible();
}

bool BigTextEdit::handleNavigation(QKeyEvent* event) {
    const Navigation* nav = nullptr;
    for (const Navigation& n : NavigationKeys)
        if (event->matches(n.key)) {
            nav = &n;
            break;
        }
    if (!nav)
        return false;
    ensureLayout();
    const RowColumn here = rowColumn(caret_, caretAtRowEnd_);
    const qsizetype goal = goalColumn_ >= 0 ? goalColumn_ : here.column;
    const qsizetype total = rowStart_.back();
    bool atRowEnd = false;
    bool vertical = false;
    qsizetype target = caret_;
    auto toRow = [&](qsizetype row) {
        vertical = true;
        if (row < 0)
            return qsizetype(0);
        if (row >= total)
            return length();
        return positionAt(row, goal, &atRowEnd);
    };
    switch (nav->step) {
    case Step::PrevChar:
        if (hasSelection() && !nav->select) {
            target = selectionStart();
        } else if (caret_ > 0) {
            const LinePos lp = linePos(caret_);
            target = lp.column == 0 ? caret_ - 1 : caret_ - lp.column + stepBack(lines_.at(lp.line), lp.column);
        }
        break;
    case Step::NextChar:
        if (hasSelection() && !nav->select) {
            target = selectionEnd();
        } else if (caret_ < length()) {
            const LinePos lp = linePos(caret_);
            const CompactText& l = lines_.at(lp.line);
            target = lp.column == l.size() ? caret_ + 1 : caret_ - lp.column + stepForward(l, lp.column);
        }
        break;
    case Step::PrevWord: target = previousWord(caret_); break;
    case Step::NextWord: target = nextWord(caret_); break;
    case Step::PrevRow: target = toRow(here.row - 1); break;
    case Step::NextRow: target = toRow(here.row + 1); break;
    case Step::RowStart: target = positionAt(here.row, 0, nullptr); break;
    case Step::RowEnd: target = positionAt(here.row, layoutColumns_, &atRowEnd); break;
    case Step::DocStart: target = 0; break;
    case Step::DocEnd: target = length(); break;
    case Step::PrevPage:
    case Step::NextPage: {
        // The view moves by a page and the caret with it, keeping its place on screen.
        const qsizetype page = nav->step == Step::PrevPage ? -visibleRows() : visibleRows();
        scrollToRow(firstVisibleRow() + page);
        target = toRow(here.row + page);
        break;
    }
    }
    moveCaret(target, nav->select, atRowEnd);
    if (vertical)
        goalColumn_ = goal;
    ensureCursorVisible();
    return true;
}

bool BigTextEdit::isHandledKey(QKeyEvent* event) const {
    for (const Navigation& n : NavigationKeys)
        if (event->matches(n.key))
            return true;
    if (event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy))
        return true;
    if (readOnly_)
        return false;
    return event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste)
           || event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteStartOfWord)
           || event->matches(QKeySequence::DeleteEndOfWord) || isBackspace(event) || isEnter(event)
           || isTyping(event);
}

// ---------------------------------------------------------------------------
// Events

bool BigTextEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && isHandledKey(static_cast<QKeyEvent*>(event))) {
        // The key edits or moves in the box: it comes here as a key press
        // rather than triggering a window shortcut.
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void BigTextEdit::keyPressEvent(QKeyEvent* event) {
    event->accept();
    if (handleNavigation(event))
        return;
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (!readOnly_) {
        if (event->matches(QKeySequence::Cut)) {
            cut();
            return;
        }
        if (event->matches(QKeySequence::Paste)) {
            paste();
            return;
        }
        if (event->matches(QKeySequence::DeleteStartOfWord)) {
            deleteBackward(true);
            return;
        }
        if (event->matches(QKeySequence::DeleteEndOfWord)) {
            deleteForward(true);
            return;
        }
        if (event->matches(QKeySequence::Delete)) {
            deleteForward(false);
            return;
        }
        if (isBackspace(event)) {
            deleteBackward(false);
            return;
        }
        if (isEnter(event)) {
            // Enter types a carriage return whatever the modifiers.
            typeText(QStringLiteral("\r"));
            return;
        }
        if (isTyping(event)) {
            typeText(event->text());
            return;
        }
    }
    // Anything else belongs to the window (Alt with a letter opens a menu).
    event->ignore();
}

void BigTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (readOnly_) {
        event->ignore();
        return;
    }
    const QString commit = event->commitString();
    if (event->replacementLength() > 0 && !commit.isEmpty()) {
        const qsizetype from = caret_ + event->replacementStart();
        setSelection(from, from + event->replacementLength());
    }
    preedit_ = event->preeditString();
    if (!commit.isEmpty())
        typeText(commit);
    viewport()->update();
    event->accept();
}

QVariant BigTextEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled:
        return !readOnly_ && isEnabled();
    case Qt::ImReadOnly:
        return readOnly_;
    case Qt::ImCursorRectangle:
        return QRectF(cursorRect().translated(viewport()->pos()));
    case Qt::ImAnchorRectangle: {
        const RowColumn rc = rowColumn(anchor_, false);
        const qsizetype dy = std::clamp<qsizetype>(rc.row - firstVisibleRow(), -1, visibleRows() + 1);
        return QRectF(TextMargin + rc.column * advance_, TextMargin + dy * rowHeight_, 1, rowHeight_)
            .translated(viewport()->pos());
    }
    case Qt::ImFont:
        return font();
    case Qt::ImAbsolutePosition:
        return qlonglong(caret_);
    case Qt::ImSurroundingText:
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor: {
        // A window of the caret's line around the caret.
        const LinePos lp = linePos(caret_);
        const CompactText& l = lines_.at(lp.line);
        const qsizetype from = std::max<qsizetype>(0, lp.column - SurroundingLimit);
        const qsizetype to = std::min<qsizetype>(l.size(), lp.column + SurroundingLimit);
        const qsizetype anchorColumn = std::clamp<qsizetype>(anchor_ - (caret_ - lp.column), from, to);
        switch (query) {
        case Qt::ImSurroundingText: return l.mid(from, to - from);
        case Qt::ImCursorPosition: return qlonglong(lp.column - from);
        case Qt::ImAnchorPosition: return qlonglong(anchorColumn - from);
        case Qt::ImTextBeforeCursor: return l.mid(from, lp.column - from);
        default: return l.mid(lp.column, to - lp.column);
        }
    }
    case Qt::ImCurrentSelection:
        return selectionEnd() - selectionStart() <= 2 * SurroundingLimit ? selectedText() : QString();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void BigTextEdit::resizeEvent(QResizeEvent* event) {
    // Called when the viewport has its new size. The text at the top of the
    // view stays there when the width, and so the wrapping, changes.
    const bool rewrap = layoutValid_ && columns() != layoutColumns_;
    const qsizetype top = topPositionOfLayout();
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
    if (rewrap)
        scrollToRow(rowColumn(top, false).row);
}

void BigTextEdit::scrollContentsBy(int, int) {
    viewport()->update();
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImAnchorRectangle);
}

void BigTextEdit::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        bool atRowEnd = false;
        const qsizetype position = positionAtPoint(point, &atRowEnd);
        pressPoint_ = lastMousePoint_ = point;
        if (event->modifiers() & Qt::ShiftModifier) {
            moveCaret(position, true, atRowEnd);
            selecting_ = true;
        } else if (hasSelection() && position > selectionStart() && position < selectionEnd()) {
            dragCandidate_ = true;  // a click inside the selection may drag it out
        } else {
            moveCaret(position, false, atRowEnd);
            selecting_ = true;
        }
        event->accept();
    } else if (event->button() == Qt::MiddleButton && !readOnly_
               && QGuiApplication::clipboard()->supportsSelection()) {
        moveCaret(positionAtPoint(point, nullptr), false);
        insertMimeData(QGuiApplication::clipboard()->mimeData(QClipboard::Selection));
        event->accept();
    } else {
        event->ignore();
    }
}

void BigTextEdit::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    lastMousePoint_ = point;
    if (dragCandidate_) {
        if ((point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
            dragCandidate_ = false;
            auto* mime = new QMimeData;
            mime->setText(selectedText());
            auto* drag = new QDrag(this);
            drag->setMimeData(mime);
            drag->exec(Qt::CopyAction);
        }
        return;
    }
    if (!selecting_)
        return;
    extendSelectionTo(point);
    const bool outside = point.y() < 0 || point.y() >= viewport()->height();
    if (outside && !autoScrollTimer_.isActive())
        autoScrollTimer_.start(AutoScrollMs, this);
    else if (!outside)
        autoScrollTimer_.stop();
}

void BigTextEdit::mouseReleaseEvent(QMouseEvent* event) {
    autoScrollTimer_.stop();
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (dragCandidate_) {
        // A click inside the selection that did not drag: the caret goes there.
        bool atRowEnd = false;
        moveCaret(positionAtPoint(event->position().toPoint(), &atRowEnd), false, atRowEnd);
    }
    dragCandidate_ = false;
    selecting_ = false;
    if (hasSelection() && QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setText(selectedText(), QClipboard::Selection);
}

void BigTextEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    selectWordAt(positionAtPoint(event->position().toPoint(), nullptr, false));
    dragCandidate_ = false;
    selecting_ = true;
}

void BigTextEdit::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void BigTextEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blinkTimer_.stop();
    viewport()->update();
}

void BigTextEdit::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateMetrics();
    viewport()->update();
}

void BigTextEdit::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blinkTimer_.timerId()) {
        caretVisible_ = !caretVisible_;
        viewport()->update(cursorRect().adjusted(-1, 0, 1, 0));
    } else if (event->timerId() == autoScrollTimer_.timerId()) {
        extendSelectionTo(lastMousePoint_);
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void BigTextEdit::dragEnterEvent(QDragEnterEvent* event) {
    if (readOnly_ || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void BigTextEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (readOnly_ || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    dropPosition_ = positionAtPoint(event->position().toPoint(), nullptr);
    viewport()->update();
    event->acceptProposedAction();
}

void BigTextEdit::dragLeaveEvent(QDragLeaveEvent*) {
    dropPosition_ = -1;
    viewport()->update();
}

void BigTextEdit::dropEvent(QDropEvent* event) {
    dropPosition_ = -1;
    viewport()->update();
    if (readOnly_ || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    moveCaret(positionAtPoint(event->position().toPoint(), nullptr), false);
    insertMimeData(event->mimeData());
    event->acceptProposedAction();
    setFocus(Qt::MouseFocusReason);
}

// ---------------------------------------------------------------------------
// Painting

void BigTextEdit::updateMetrics() {
    QFont f = font();
    f.setKerning(false);
    const QFontMetricsF fm(f);
    // The advance of many characters, divided: the shaper's own spacing, with
    // no rounding of a single glyph.
    advance_ = fm.horizontalAdvance(QString(64, u'0')) / 64.0;
    if (advance_ <= 0)
        advance_ = 1;
    rowHeight_ = std::max(1, int(std::ceil(fm.lineSpacing())));
    ascent_ = int(std::ceil(fm.ascent()));
    regular_.clear();
    invalidateLayout();
    updateScrollBar();
}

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
