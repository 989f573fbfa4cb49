/*
 * Answers assistive technology's questions about a BigTextEdit and reports its changes. The
 * factory wraps an edit in a BigTextAccessible when Qt asks for its interface, and the constructor
 * ties the edit's signals to accessibility events, so no events are sent before that. Questions
 * about a piece of text go through segmentAt(), which finds its bounds, and range(), which
 * converts just those characters. Selections and edits are passed on to the edit, which holds all
 * the text state. Positions are qsizetype inside and are narrowed to int where Qt's interface
 * needs it.
 */
#include "widgets/big_text_accessible.hpp"

#include <QScrollBar>
#include <QVariant>
#include <algorithm>
#include <climits>
#include <cmath>

#include "widgets/big_text_edit.hpp"

namespace numelio::widgets {

namespace {

// The longest value (QAccessible::Value) handed out in one piece; the whole
// text stays readable through the text interface. The box holds one byte per
// character, so every answer is a conversion: of what was asked, never more.
constexpr qsizetype ValueLimit = 65536;

// Qt's accessibility interface counts in int. A position beyond INT_MAX is held there, where a
// plain cast could wrap it to a negative offset.
int toInt(qsizetype n) { return int(std::clamp<qsizetype>(n, INT_MIN, INT_MAX)); }

// Returning null for other objects lets Qt go on to its remaining factories.
QAccessibleInterface* bigTextFactory(const QString&, QObject* object) {
    if (auto* edit = qobject_cast<BigTextEdit*>(object)) return new BigTextAccessible(edit);
    return nullptr;
}

// Tells assistive technology what changed in `edit`; nothing is computed
// while no assistive technology listens.
void connectEvents(BigTextEdit* edit) {
    // The mark is a dynamic property of the edit, not a member of the interface, so a second
    // interface made for the same edit does not connect again and send each event twice.
    static constexpr char connected[] = "numelio_accessibility_events";
    if (edit->property(connected).toBool()) return;
    edit->setProperty(connected, true);

    QObject::connect(edit, &BigTextEdit::contentsChange, edit,
                     [edit](qsizetype position, qsizetype removed, qsizetype added) {
                         if (!QAccessible::isActive()) return;
                         QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(edit);
                         auto* text = iface ? iface->textInterface() : nullptr;
                         // What came in, up to the value's limit: a pasted number of
                         // 10^8 digits is not converted whole to tell of it.
                         const qsizetype told = std::min(added, ValueLimit);
                         // The new characters are read back from the edit, so the signal has to
                         // come after the change is made. With 100000 characters added at position
                         // 10, offsets 10 to 65546 are read.
                         const QString inserted =
                             told > 0 && text ? text->text(toInt(position), toInt(position + told)) : QString();
                         if (removed == 0) {
                             QAccessibleTextInsertEvent event(edit, toInt(position), inserted);
                             QAccessible::updateAccessibility(&event);
                         } else if (added == 0) {
                             QAccessibleTextRemoveEvent event(edit, toInt(position), QString());
                             QAccessible::updateAccessibility(&event);
                         } else {
                             QAccessibleTextUpdateEvent event(edit, toInt(position), QString(), inserted);
                             QAccessible::updateAccessibility(&event);
                         }
                     });
    QObject::connect(edit, &BigTextEdit::cursorPositionChanged, edit, [edit] {
        if (!QAccessible::isActive()) return;
        QAccessibleTextCursorEvent event(edit, toInt(edit->cursorPosition()));
        QAccessible::updateAccessibility(&event);
    });
    QObject::connect(edit, &BigTextEdit::selectionChanged, edit, [edit] {
        if (!QAccessible::isActive()) return;
        QAccessibleTextSelectionEvent event(edit, toInt(edit->selectionStart()), toInt(edit->selectionEnd()));
        event.setCursorPosition(toInt(edit->cursorPosition()));
        QAccessible::updateAccessibility(&event);
    });
}

}  // namespace

void installBigTextAccessibility() {
    // The initialiser of a local static runs on the first call only, so later edits do not install
    // the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(bigTextFactory);
        return true;
    }();
    (void)installed;
}

BigTextAccessible::BigTextAccessible(BigTextEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {
    connectEvents(edit);
}

// The cast holds because the constructor accepts nothing but a BigTextEdit and hands it to the
// base class.
BigTextEdit* BigTextAccessible::edit() const { return static_cast<BigTextEdit*>(widget()); }

void* BigTextAccessible::interface_cast(QAccessible::InterfaceType type) {
    // With several base classes, each interface lies at its own address inside the object. The
    // cast picks that address before it becomes a void pointer; returning plain `this` would give
    // the caller the wrong one.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    // The read-only flag is checked at each request, so an edit that changes its mode offers or
    // withholds the editing interface accordingly.
    if (type == QAccessible::EditableTextInterface && !edit()->isReadOnly())
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State BigTextAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !edit()->isReadOnly();
    state.readOnly = edit()->isReadOnly();
    state.multiLine = edit()->acceptsLineBreaks();
    state.selectableText = true;
    state.focusable = true;
    return state;
}

QString BigTextAccessible::text(QAccessible::Text type) const {
    if (type != QAccessible::Value) return QAccessibleWidget::text(type);
    return range(0, std::min(edit()->length(), ValueLimit));
}

// ---- text

QString BigTextAccessible::range(qsizetype start, qsizetype end) const {
    const BigTextEdit* e = edit();
    const qsizetype total = e->length();
    start = std::clamp<qsizetype>(start, 0, total);
    // `end` is clamped against the clamped `start`, so a reversed range comes out empty: in a text
    // of 10 characters, 8 to 3 becomes 8 to 8.
    end = std::clamp<qsizetype>(end, start, total);
    if (start == end) return QString();
    qsizetype line = e->lineAt(start);
    qsizetype lineStart = e->lineStartPosition(line);
    QString result;
    result.reserve(end - start);
    qsizetype position = start;
    // Each pass takes what is needed of one line, then its line break if the range goes on. For
    // the lines "12" and "345", range(1, 5) takes "2", the break at position 2, then "34". A range
    // that starts on a break has nothing to take from that line, and stepping over the break keeps
    // the loop moving.
    while (position < end) {
        const platform::CompactText& text = e->compactLine(line);
        const qsizetype column = position - lineStart;
        const qsizetype take = std::min(text.size() - column, end - position);
        if (take > 0) text.appendTo(result, column, take);
        position += std::max<qsizetype>(take, 0);
        if (position < end) {  // the line break
            result += u'\n';
            ++position;
            ++line;
            lineStart = position;
        }
    }
    return result;
}

QString BigTextAccessible::text(int startOffset, int endOffset) const { return range(startOffset, endOffset); }

int BigTextAccessible::characterCount() const { return toInt(edit()->length()); }

// Callers make sure that `offset` lies between 0 and the text's length. A line break counts as the
// place after its line's last character, so there, as at the end of the text, `column` equals the
// line's size and must not be used to index it.
void BigTextAccessible::segmentAt(qsizetype offset, QAccessible::TextBoundaryType type, qsizetype* start,
                                  qsizetype* end) const {
    const BigTextEdit* e = edit();
    const qsizetype total = e->length();
    const qsizetype line = e->lineAt(offset);
    const qsizetype lineStart = e->lineStartPosition(line);
    const platform::CompactText& text = e->compactLine(line);
    const qsizetype column = offset - lineStart;
    // The end of the line, its line break included unless it is the last.
    const qsizetype lineEnd = std::min(lineStart + text.size() + 1, total);

    switch (type) {
        case QAccessible::CharBoundary:
            *start = offset;
            *end = std::min(offset + 1, total);
            // A surrogate pair is one character to the reader, so an offset on its first half
            // gives both halves: a pair at 4 gives 4 to 6.
            if (column < text.size() && text.at(column).isHighSurrogate() && column + 1 < text.size())
                *end = offset + 2;
            return;
        case QAccessible::WordBoundary: {
            // A line break or other non-word character is a segment of its own, so stepping by
            // words passes over no text.
            if (column >= text.size() || !BigTextEdit::isWordChar(text.at(column))) {
                *start = offset;
                *end = std::min(offset + 1, total);
                return;
            }
            // The search stays within the line, so a word never spans a break. In a line starting
            // at 10 with word characters in columns 3 to 6, offset 14 gives 13 to 17.
            qsizetype from = column, to = column;
            while (from > 0 && BigTextEdit::isWordChar(text.at(from - 1))) --from;
            while (to < text.size() && BigTextEdit::isWordChar(text.at(to))) ++to;
            *start = lineStart + from;
            *end = lineStart + to;
            return;
        }
        // A row ends where the next one begins, which leaves no gap between rows and puts a line
        // break in the row it closes. The last row has no successor and ends with the text.
        case QAccessible::LineBoundary: {
            // The visual row, as the box wraps it.
            const qsizetype row = e->rowColumnOf(offset).row;
            *start = e->positionAt(row, 0);
            *end = row + 1 < e->visualRowCount() ? e->positionAt(row + 1, 0) : total;
            return;
        }
        // Sentences are not told apart from paragraphs. For the lines "12" and "345", offset 1
        // gives 0 to 3, break included, and offset 4 gives 3 to 6.
        case QAccessible::SentenceBoundary:
        case QAccessible::ParagraphBoundary:
            *start = lineStart;
            *end = lineEnd;
            return;
        case QAccessible::NoBoundary:
            break;
    }
    *start = 0;
    *end = total;
}

namespace {
// Marks that no segment exists, unlike an empty segment at the end of the text, whose two offsets
// are equal but valid.
void noSegment(int* startOffset, int* endOffset) { *startOffset = *endOffset = -1; }
// For these types the place after the last character belongs to no segment; for the others it
// still lies in the last row, the last line or the whole text.
bool isCharacterSized(QAccessible::TextBoundaryType type) {
    return type == QAccessible::CharBoundary || type == QAccessible::WordBoundary;
}
}  // namespace

QString BigTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                        int* endOffset) const {
    const qsizetype total = edit()->length();
    if (offset < 0 || offset > total) {
        noSegment(startOffset, endOffset);
        return QString();
    }
    // The caret may stand here, so the offset is valid: in a text of five characters, offset 5
    // gives an empty word at 5 to 5, while a line request goes on and gets the last row.
    if (offset == total && isCharacterSized(boundaryType)) {
        *startOffset = *endOffset = offset;
        return QString();
    }
    qsizetype start = 0, end = 0;
    segmentAt(offset, boundaryType, &start, &end);
    *startOffset = toInt(start);
    *endOffset = toInt(end);
    return range(start, end);
}

QString BigTextAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    const qsizetype total = edit()->length();
    if (offset < 0 || offset > total) {
        noSegment(startOffset, endOffset);
        return QString();
    }
    // At the end of the text there is no character or word to step back from, so the end itself
    // serves as the start: after five plain characters, offset 5 gives the character at 4 to 5.
    qsizetype start = offset, end = offset;
    if (offset < total || !isCharacterSized(boundaryType)) segmentAt(offset, boundaryType, &start, &end);
    // Nothing precedes the first segment. A request with NoBoundary also ends here, since its
    // segment starts at 0.
    if (start <= 0) {
        noSegment(startOffset, endOffset);
        return QString();
    }
    // Segments adjoin, so the position just before this one lies in the preceding segment. For
    // words that may be a single non-word character.
    segmentAt(start - 1, boundaryType, &start, &end);
    *startOffset = toInt(start);
    *endOffset = toInt(end);
    return range(start, end);
}

QString BigTextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                           int* endOffset) const {
    const qsizetype total = edit()->length();
    if (offset < 0 || offset >= total) {
        noSegment(startOffset, endOffset);
        return QString();
    }
    qsizetype start = 0, end = 0;
    segmentAt(offset, boundaryType, &start, &end);
    if (end >= total) {
        noSegment(startOffset, endOffset);
        return QString();
    }
    // The end is exclusive and therefore the first position of the next segment; the check above
    // keeps it inside the text.
    segmentAt(end, boundaryType, &start, &end);
    *startOffset = toInt(start);
    *endOffset = toInt(end);
    return range(start, end);
}

QString BigTextAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // One font and colour throughout: a single run without attributes.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

// ---- caret and selection

int BigTextAccessible::cursorPosition() const { return toInt(edit()->cursorPosition()); }

void BigTextAccessible::setCursorPosition(int position) { edit()->setCursorPosition(position); }

int BigTextAccessible::selectionCount() const { return edit()->hasSelection() ? 1 : 0; }

void BigTextAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    if (selectionIndex != 0 || !edit()->hasSelection()) {
        *startOffset = *endOffset = 0;
        return;
    }
    *startOffset = toInt(edit()->selectionStart());
    *endOffset = toInt(edit()->selectionEnd());
}

// The edit has a single selection, so adding one replaces whatever was selected.
void BigTextAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void BigTextAccessible::removeSelection(int selectionIndex) {
    // Relies on setCursorPosition() dropping the selection even when the caret stays where it is.
    if (selectionIndex == 0) edit()->setCursorPosition(edit()->cursorPosition());
}

void BigTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0) edit()->setSelection(startOffset, endOffset);
}

// ---- geometry

QRect BigTextAccessible::characterRect(int offset) const {
    const BigTextEdit* e = edit();
    // The offset just past the last character is allowed, so that a caret at the end has a place
    // too.
    if (offset < 0 || offset > e->length()) return QRect();
    const BigTextEdit::RowColumn place = e->rowColumnOf(offset);
    const qreal advance = e->characterAdvance();
    // The product is rounded, not the advance, so the error does not grow along the row: at an
    // advance of 7.4, column 100 lies at 740, not 700. Rows scrolled off the top get coordinates
    // above the viewport.
    const QPoint topLeft(BigTextEdit::TextMargin + qRound(place.column * advance),
                         BigTextEdit::TextMargin + int(place.row - e->firstVisibleRow()) * e->rowHeight());
    const QRect local(topLeft, QSize(std::max(1, qRound(advance)), e->rowHeight()));
    return QRect(e->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int BigTextAccessible::offsetAtPoint(const QPoint& point) const {
    const BigTextEdit* e = edit();
    const QPoint local = e->viewport()->mapFromGlobal(point);
    if (!e->viewport()->rect().contains(local)) return -1;
    // Rounding down matters above the first visible row: 2 pixels above it, with rows 20 high,
    // gives -1, where truncation would give 0. If the view is at the top, the check below then
    // turns the point away.
    const qsizetype row =
        e->firstVisibleRow() + qsizetype(std::floor(qreal(local.y() - BigTextEdit::TextMargin) / e->rowHeight()));
    if (row < 0 || row >= e->visualRowCount()) return -1;
    // A point in the left margin counts as column 0.
    const qsizetype column =
        std::max<qsizetype>(0, qsizetype(std::floor(qreal(local.x() - BigTextEdit::TextMargin) /
                                                    e->characterAdvance())));
    return toInt(e->positionAt(row, column));
}

void BigTextAccessible::scrollToSubstring(int startIndex, int endIndex) {
    BigTextEdit* e = edit();
    const qsizetype first = e->rowColumnOf(startIndex).row;
    // The larger index is used so that an end before the start does not put the last row above the
    // first.
    const qsizetype last = e->rowColumnOf(std::max(startIndex, endIndex)).row;
    QScrollBar* bar = e->verticalScrollBar();
    // The view moves only if part of the range is out of sight, and then its first row goes to the
    // top. With row 10 on top and 20 rows visible, rows 12 to 29 stay put, while 12 to 30 scroll
    // to 12.
    const qsizetype top = e->firstVisibleRow();
    if (first < top || last >= top + e->visibleRows())
        bar->setValue(int(std::clamp<qsizetype>(first, bar->minimum(), bar->maximum())));
}

// ---- editing (the entry field; the history is read-only)

void BigTextAccessible::deleteText(int startOffset, int endOffset) { replaceText(startOffset, endOffset, QString()); }

void BigTextAccessible::insertText(int offset, const QString& text) { replaceText(offset, offset, text); }

void BigTextAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    BigTextEdit* e = edit();
    // Checked again here because a caller may still hold the editing interface from before the
    // edit became read-only.
    if (e->isReadOnly()) return;
    // The range has to be selected first, as replaceSelection() works on the current selection;
    // the user's own selection is lost. Empty text deletes the range, and an empty range makes
    // this an insertion.
    e->setSelection(startOffset, endOffset);
    e->replaceSelection(text);
}

}  // namespace numelio::widgets
