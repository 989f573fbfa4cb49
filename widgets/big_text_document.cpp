// The text of the big text box: its lines (held in one byte per character and
// shared with whoever gave them), the whole-text setters, the insertions at
// either end, the replacement of a range that every edit goes through, and
// the queries of characters and words around a position.
#include "widgets/big_text_edit.hpp"

#include <QGuiApplication>
#include <QInputMethod>
#include <QScrollBar>

#include "widgets/big_text_clipboard.hpp"
#include "widgets/big_text_line_breaks.hpp"

namespace numelio::widgets {

using platform::CompactLines;
using platform::CompactText;

// A single line is converted directly. Otherwise length(), which already counts one "\n" between
// lines, sizes the buffer once, so the appends below need not grow it.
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

// lineStart_ counts a break after every line, the last one too, so its final entry is one more
// than the text's length. For the lines "12" and "345" it holds 0, 3, 7, and the length is 6.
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

// When no line holds a break, the given list itself is returned. Otherwise the lines before the
// first such line are taken over as they are and the inner loop goes on from there with the same
// index: "1", "2\n3", "4" gives "1", then "2", "3", "4".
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
    // The selection and the old length are read before lines_ changes, because the signals at the
    // end report what was replaced.
    const bool hadSelection = hasSelection();
    const qsizetype oldLength = length();
    // lines_ must hold at least one line: length(), textMimeData() and the position queries use
    // its first or last line without a check.
    lines_ = lines.isEmpty() ? CompactLines{CompactText()} : std::move(lines);
    ++revision_;
    caret_ = anchor_ = 0;
    caretAtRowEnd_ = false;
    goalColumn_ = -1;
    // From here the line offsets are rebuilt from the new lines, so that length() in the signal
    // below counts the new text.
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
        // In a one-line box the new text joins the front of the line. replaceRange leaves the
        // caret after the insertion and drops the selection, so both ends are saved and put back
        // shifted: with "123" put before "45", a caret at 1 ends at 4.
        const CompactText t = asLines(lines).front();
        const qsizetype caret = caret_, anchor = anchor_;
        replaceRange(0, 0, t);
        setSelection(anchor + t.size(), caret + t.size());
        return;
    }
    ensureLayout();
    // The first row in view and the row count are taken from the old layout. The rows gained are
    // added to the former below, which keeps the same text on screen.
    const qsizetype oldFirst = firstVisibleRow();
    const qsizetype oldRows = rowStart_.back();
    const CompactLines added = asLines(lines);
    qsizetype shift = 0;
    // Going from the last line to the first keeps their order, as each is put before the one added
    // previously. Each moves the old text by its size and one break: "12" and "3" shift it by 5.
    for (qsizetype i = added.size() - 1; i >= 0; --i) {
        lines_.prepend(added.at(i));
        shift += added.at(i).size() + 1;
    }
    ++revision_;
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
        // replaceRange would leave the caret at the end of the text, so the old caret and anchor
        // are restored afterwards.
        const qsizetype caret = caret_, anchor = anchor_;
        replaceRange(end, end, asLines(lines).front());
        setSelection(anchor, caret);
        return;
    }
    const QScrollBar* bar = verticalScrollBar();
    // This must be read before the lines are added, since the maximum grows with them. A bar with
    // nothing to scroll also counts as being at the bottom.
    const bool atBottom = bar->value() == bar->maximum();
    const qsizetype oldLength = length();
    lines_.append(asLines(lines));
    ++revision_;
    invalidateLayout();
    updateScrollBar();
    if (atBottom)
        scrollToRow(verticalScrollBar()->maximum());
    viewport()->update();
    // The change starts at the old end and includes the break that now follows the old last line:
    // appending "3" to "12" reports position 2 and 2 characters added. The caret has not moved, so
    // no cursor signal is sent.
    emit contentsChange(oldLength, 0, length() - oldLength);
    emit textChanged();
}

QString BigTextEdit::selectedText() const {
    if (!hasSelection())
        return QString();
    const LinePos a = linePos(selectionStart());
    const LinePos b = linePos(selectionEnd());
    return textOfLines(lines_, a.line, a.column, b.line, b.column);
}

QMimeData* BigTextEdit::selectionMimeData() const {
    if (!hasSelection())
        return nullptr;
    const LinePos a = linePos(selectionStart());
    const LinePos b = linePos(selectionEnd());
    // The clipboard object gets its own list value, so later edits of the box do not change what
    // was copied.
    return new LazyTextMimeData(lines_, a.line, a.column, b.line, b.column);
}

QMimeData* BigTextEdit::textMimeData() const {
    return new LazyTextMimeData(lines_, 0, 0, lines_.size() - 1, lines_.back().size());
}

void BigTextEdit::replaceSelection(const QString& text) {
    replaceRange(selectionStart(), selectionEnd(), cleaned(text));
}

// A box that accepts breaks gets the text back untouched; cutting it into lines is left to setText
// and replaceRange.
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

// Splits `text` at its breaks whatever the box's mode, so callers must pass it through cleaned()
// or asLines() first when breaks may occur in it.
void BigTextEdit::replaceRange(qsizetype from, qsizetype to, const CompactText& text) {
    const qsizetype total = length();
    from = std::clamp<qsizetype>(from, 0, total);
    // The end is clamped to start no earlier than `from`, so a reversed range such as 5 to 3
    // becomes an empty one at 5.
    to = std::clamp<qsizetype>(to, from, total);
    if (from == to && text.isEmpty())
        return;
    const bool hadSelection = hasSelection();
    CompactLines parts = splitCompactText(text);
    // The length as the box counts it, one character per break: "1\r\n23" becomes the parts "1"
    // and "23" and counts 4, not 5.
    qsizetype inserted = parts.size() - 1;
    for (const CompactText& p : parts)
        inserted += p.size();
    // linePos needs the layout of the old lines, so both ends are resolved before the splice;
    // rangeReplaced invalidates the layout afterwards.
    spliceLines(lines_, linePos(from), linePos(to), std::move(parts));
    ++revision_;
    rangeReplaced(from, to, inserted, hadSelection);
}

// Works on the list it is given and on no box, which lets LongPaste::prepare run it on its own
// copy. `a` must not lie after `b`, and `parts` must not be empty.
void BigTextEdit::spliceLines(CompactLines& lines, LinePos a, LinePos b, CompactLines parts) {
    if (a.line == b.line && parts.size() == 1) {
        CompactText& l = lines[a.line];
        if (a.column == 0 && b.column == l.size())
            l = parts.front();  // keeps sharing the given text
        else
            l.replace(a.column, b.column - a.column, parts.front());
    } else {
        parts.front().prepend(lines.at(a.line).sliced(0, a.column));
        parts.back().append(lines.at(b.line).sliced(b.column));
        CompactLines next;
        next.reserve(lines.size() - (b.line - a.line + 1) + parts.size());
        next.append(lines.mid(0, a.line));
        next.append(parts);
        next.append(lines.mid(b.line + 1));
        lines = std::move(next);
    }
}

// Shared by replaceRange and LongPaste::commit. The caller has already put in the new lines and
// raised revision_; `from` and `to` are offsets in the old text.
void BigTextEdit::rangeReplaced(qsizetype from, qsizetype to, qsizetype inserted, bool hadSelection) {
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

// The end of a line reads as "\n", and so does the end of the whole text, where no break follows.
QChar BigTextEdit::charAt(qsizetype position) const {
    const LinePos lp = linePos(position);
    const CompactText& l = lines_.at(lp.line);
    return lp.column < l.size() ? l.at(lp.column) : QChar(u'\n');
}

// Looks no further than the position's own line. In "12 345", position 5 gives 3; without a word
// character just before it, the position itself comes back.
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

// Skips the rest of the current word, then what separates it from the next, and stops at the
// line's end at the latest. In "12 + 34", position 1 moves to 5.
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

// The mirror of nextWord: separators first, then the word before them. In "12 + 34", position 7
// moves to 5, and 5 moves to 0.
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

}  // namespace numelio::widgets
