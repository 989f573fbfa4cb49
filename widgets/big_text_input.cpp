// What the user does to the big text box: the caret and the selection, the
// navigation and editing keys, input methods, the clipboard, the mouse and
// drag and drop. Every edit goes through the document's replaceRange.
#include "widgets/big_text_edit.hpp"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QScrollBar>
#include <QStyleHints>

#include <utility>

#include "widgets/big_text_line_breaks.hpp"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace numelio::widgets {

using platform::CompactLines;
using platform::CompactText;

namespace {

// Text an input method may see on each side of the caret: enough for any
// composition, bounded so that a million-digit line is never copied for it.
constexpr qsizetype SurroundingLimit = 512;
// Interval of the scrolling while a selection is dragged past an edge.
constexpr int AutoScrollMs = 50;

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
    // Control characters such as Tab or Escape are refused here, so keyPressEvent leaves them to
    // the window. Line breaks are not printable either but do count as text.
    for (QChar c : text)
        if (!c.isPrint() && !BigTextEdit::isLineBreak(c))
            return false;
    return true;
}

bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The Row steps go by visual rows of the wrapped text, so Home and End act on the row on screen
// and not on the whole line.
enum class Step { PrevChar, NextChar, PrevWord, NextWord, PrevRow, NextRow, RowStart, RowEnd, DocStart, DocEnd, PrevPage, NextPage };

// Ties one of Qt's standard key sequences to a step; `select` keeps the anchor, so the step
// extends the selection.
struct Navigation {
    QKeySequence::StandardKey key;
    Step step;
    bool select;
};

// Read by handleNavigation to act on a key and by isHandledKey to claim it from window shortcuts,
// so an entry added here takes effect in both.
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

// Characters converted between two looks at a long paste's progress.
constexpr qsizetype PasteChunk = qsizetype(1) << 20;

// Narrows `n` characters of ASCII into `out`, sixteen at a time; false (with
// `out` partly written) when a character is not ASCII.
bool narrowAscii(const QChar* in, qsizetype n, char* out) {
    qsizetype i = 0;
#ifdef __SSE2__
    // The bits no ASCII character has set, for eight 16-bit units at once.
    const __m128i notAscii = _mm_set1_epi16(short(0xFF80));
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8));
        // The two halves are merged so that one test covers all sixteen characters. A unit of
        // 0x00E9 leaves 0x0080 after the mask, its lane then differs from zero, and the comparison
        // below no longer yields 0xFFFF.
        const __m128i high = _mm_and_si128(_mm_or_si128(a, b), notAscii);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF)
            return false;
        // The pack clamps each unit to 0..255, which changes nothing here since all are below
        // 0x80. `a` fills the lower eight bytes and `b` the upper eight, keeping the order.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
    }
#endif
    // Takes the fewer than sixteen characters left over, or the whole piece where SSE2 is not
    // available.
    for (; i < n; ++i) {
        if (in[i].unicode() >= 0x80)
            return false;
        out[i] = char(in[i].unicode());
    }
    return true;
}

// Pasted or dropped `text` as the lines hold it (what CompactText(text)
// gives), with its line breaks noted so that they are looked for once, in the
// bytes. A pasted number is ASCII: it is checked and narrowed sixteen
// characters at a time, a piece of PasteChunk characters at once; a piece with
// other characters is encoded to Windows-1252, and a character without a byte
// there hands the whole text to CompactText's own conversion. `progress`, when
// given, hears each piece done; when it returns false the conversion stops
// and `*stopped` is set.
CompactText compactPasted(const QString& text, const BigTextEdit::LongPaste::Progress* progress = nullptr,
                          bool* stopped = nullptr) {
    // `stopped` must be given whenever `progress` is, because it is written without a check. An
    // empty text skips the loop and reports no progress.
    const qsizetype n = text.size();
    // Left uninitialized because the loop writes every byte before the array is used; on the other
    // ways out the array is discarded.
    QByteArray bytes(n, Qt::Uninitialized);
    const QChar* in = text.constData();
    char* out = bytes.data();
    for (qsizetype i = 0; i < n; i += PasteChunk) {
        // The last piece may be shorter: 2,500,000 characters go as 1,048,576, again 1,048,576,
        // and 402,848.
        const qsizetype piece = std::min(PasteChunk, n - i);
        // A failed narrowing may have written part of the piece, so the encoder starts again at
        // the piece's beginning. A result of zero or more means a character had no byte.
        if (!narrowAscii(in + i, piece, out + i)
            && platform::encode1252Into(QStringView(in + i, piece), out + i) >= 0) {
            // The bytes made so far are given up and the whole text is converted again, so
            // progress jumps to the full count.
            CompactText t(text);
            t.noteLineBreaks();
            if (progress && *progress && !(*progress)(n, n)) {
                *stopped = true;
                return CompactText();
            }
            return t;
        }
        if (progress && *progress && !(*progress)(i + piece, n)) {
            *stopped = true;
            return CompactText();
        }
    }
    CompactText t = CompactText::fromWindows1252(std::move(bytes));
    t.noteLineBreaks();
    return t;
}

// `text` without its line breaks.
CompactText withoutLineBreaks(const CompactText& text) {
    // Does the work of cleaned() without a box, so that LongPaste::prepare can call it away from
    // the window's thread.
    QString s = text.toString();
    s.removeIf(BigTextEdit::isLineBreak);
    return CompactText(s);
}

// Shift and the keypad flag are tolerated. With Ctrl, Alt or Meta the key is not a plain Backspace
// and is left to the standard key sequences.
bool isBackspace(const QKeyEvent* event) {
    return event->key() == Qt::Key_Backspace
           && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}
}  // namespace

// moveCaret does not scroll by itself, so the view is brought to the caret here.
void BigTextEdit::setCursorPosition(qsizetype position, bool keepAnchor) {
    moveCaret(position, keepAnchor);
    ensureCursorVisible();
}

// The two ends are clamped separately and keep their order: in a text of 10 characters, anchor 20
// and position 3 give anchor 10 and caret 3, a selection with the caret at its start.
void BigTextEdit::setSelection(qsizetype anchor, qsizetype position) {
    const qsizetype oldCaret = caret_, oldAnchor = anchor_;
    anchor_ = std::clamp<qsizetype>(anchor, 0, length());
    caret_ = std::clamp<qsizetype>(position, 0, length());
    caretAtRowEnd_ = false;
    goalColumn_ = -1;
    caretMoved(oldCaret, oldAnchor);
    ensureCursorVisible();
}

// The view is left where it is: unlike setSelection, this does not scroll to the caret at the end.
void BigTextEdit::selectAll() {
    const qsizetype oldCaret = caret_, oldAnchor = anchor_;
    anchor_ = 0;
    caret_ = length();
    caretAtRowEnd_ = false;
    goalColumn_ = -1;
    caretMoved(oldCaret, oldAnchor);
}

// The clipboard takes ownership of the object. selectionMimeData returns null without a selection,
// hence the test first.
void BigTextEdit::copy() {
    if (hasSelection())
        QGuiApplication::clipboard()->setMimeData(selectionMimeData());
}

void BigTextEdit::cut() {
    if (readOnly_ || !hasSelection())
        return;
    // Copying comes first because replaceRange drops the selection. The clipboard's object holds
    // the old lines and is not affected by the removal.
    copy();
    replaceRange(selectionStart(), selectionEnd(), QString());
}

void BigTextEdit::paste() {
    if (!readOnly_)
        insertMimeData(QGuiApplication::clipboard()->mimeData());
}

void BigTextEdit::typeText(const QString& text) {
    const QString kept = cleaned(text);
    if (!kept.isEmpty())  // Enter in a box without line breaks leaves the selection
        userReplaceSelection(kept);
}

// The common way in for pastes, middle clicks and drops. The text goes over the current selection,
// so callers that want a plain insertion move the caret first.
void BigTextEdit::insertMimeData(const QMimeData* source) {
    if (readOnly_ || !source || !source->hasText())
        return;
    QString text = source->text();
    // The size is counted in UTF-16 units before line breaks are removed. Once the runner has the
    // paste, this call changes nothing in the box; LongPaste::commit does so later.
    if (longPasteRunner_ && text.size() >= longPasteMinimum_) {
        longPasteRunner_(std::make_shared<LongPaste>(this, std::move(text)));
        return;
    }
    // Converted once, to the form the lines hold; line breaks are looked for
    // in its bytes rather than twice in a UTF-16 text of twice the size.
    const CompactText t = cleaned(compactPasted(text));
    // Text that is empty, or was nothing but line breaks in a one-line box, leaves the selection
    // alone instead of deleting it.
    if (!t.isEmpty())
        replaceRange(selectionStart(), selectionEnd(), t);
}

// An empty runner turns long pastes off, since insertMimeData tests it. The minimum is kept at 1
// or more, so an empty text does not reach the runner.
void BigTextEdit::setLongPasteRunner(LongPasteRunner runner, qsizetype minimumCharacters) {
    longPasteRunner_ = std::move(runner);
    longPasteMinimum_ = std::max<qsizetype>(1, minimumCharacters);
}

// ---------------------------------------------------------------------------
// Long pastes

BigTextEdit::LongPaste::LongPaste(BigTextEdit* box, QString text)
    : box_(box),
      source_(std::move(text)),
      acceptLineBreaks_(box->acceptLineBreaks_),
      revision_(box->revision_),
      lines_(box->lines_),
      from_(box->linePos(box->selectionStart())),
      to_(box->linePos(box->selectionEnd())),
      fromPosition_(box->selectionStart()),
      toPosition_(box->selectionEnd()) {}

// Works on the copies taken by the constructor and does not touch box_, which is what allows it to
// run on another thread while the box stays in use.
bool BigTextEdit::LongPaste::prepare(const Progress& progress) {
    bool stopped = false;
    CompactText t = compactPasted(source_, &progress, &stopped);
    if (stopped)
        return false;
    // Lets go of the UTF-16 text as soon as it is converted. size() reads this string, so it
    // returns 0 from here on.
    source_ = QString();
    if (!acceptLineBreaks_ && t.containsLineBreak()) {
        // The mode is the one the box had when the paste was made; commit cleans the text again if
        // the box has changed since.
        t = withoutLineBreaks(t);
        t.noteLineBreaks();
    }
    text_ = std::move(t);
    if (!text_.isEmpty()) {
        CompactLines parts = splitCompactText(text_);
        // Counted as in replaceRange, one character per break, because commit passes it to
        // rangeReplaced directly.
        inserted_ = parts.size() - 1;
        for (const CompactText& p : parts)
            inserted_ += p.size();
        // Noted before `parts` is moved away; the loop below needs it to find the lines that were
        // touched.
        const qsizetype added = parts.size();
        spliceLines(lines_, from_, to_, std::move(parts));
        // Looked at here, so that the window's thread takes the lines unscanned.
        for (qsizetype i = from_.line; i < from_.line + added; ++i)
            lines_[i].noteLineBreaks();
    }
    // Set last, so a stopped or throwing preparation leaves it false and commit does nothing.
    prepared_ = true;
    return true;
}

void BigTextEdit::LongPaste::commit() {
    BigTextEdit* box = box_;
    // The pointer is null once the box has been destroyed. Read-only mode is tested again because
    // it may have been switched on during the preparation.
    if (!box || !prepared_ || text_.isEmpty() || box->readOnly_)
        return;
    // The prepared lines fit only if the box still has the text they were built from and the same
    // range selected. An equal revision_ vouches for the first, the two positions for the second.
    if (box->revision_ != revision_ || box->selectionStart() != fromPosition_
        || box->selectionEnd() != toPosition_) {
        // Any difference falls back to an ordinary replacement at the present selection. The text
        // is cleaned again because the line-break mode may have changed, which also raises
        // revision_.
        box->replaceRange(box->selectionStart(), box->selectionEnd(), box->cleaned(text_));
        return;
    }
    // Read before rangeReplaced moves caret and anchor together, after which the old selection can
    // no longer be seen.
    const bool hadSelection = box->hasSelection();
    // Swaps whole lists instead of copying lines. The old ones move into replaced_, so they are
    // freed with this object and not here.
    replaced_ = std::exchange(box->lines_, std::move(lines_));
    ++box->revision_;
    box->rangeReplaced(fromPosition_, toPosition_, inserted_, hadSelection);
}

// One step left or right that never splits a surrogate pair.
static qsizetype stepBack(const CompactText& line, qsizetype column) {
    // `column` must be at least 1; callers treat column 0 as the line break before the line. With
    // a surrogate pair at columns 0 and 1, column 2 steps back to 0.
    if (column >= 2 && line.at(column - 1).isLowSurrogate() && line.at(column - 2).isHighSurrogate())
        return column - 2;
    return column - 1;
}

static qsizetype stepForward(const CompactText& line, qsizetype column) {
    // `column` must lie before the line's end; callers step over the line break themselves.
    if (column + 1 < line.size() && line.at(column).isHighSurrogate() && line.at(column + 1).isLowSurrogate())
        return column + 2;
    return column + 1;
}

void BigTextEdit::deleteBackward(bool word) {
    if (readOnly_)
        return;
    // A selection is removed as it is, whether or not a word was asked for.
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
        // caret_ - lp.column is the position where the line starts, to which the new column is
        // added: caret 7 at column 3 goes to 7 - 3 + 2 = 6. At column 0 the character removed is
        // the break, which joins the line to the one before.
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
        // At the line's end the break is removed and the next line joins this one; elsewhere a
        // surrogate pair goes as a whole.
        to = lp.column == l.size() ? caret_ + 1 : caret_ - lp.column + stepForward(l, lp.column);
    }
    replaceRange(caret_, to, QString());
}

// ---------------------------------------------------------------------------
// Caret

void BigTextEdit::moveCaret(qsizetype position, bool keepAnchor, bool atRowEnd) {
    // caretMoved needs the old values to decide which signals to send, so they are saved before
    // anything is changed.
    const qsizetype oldCaret = caret_, oldAnchor = anchor_;
    caret_ = std::clamp<qsizetype>(position, 0, length());
    if (!keepAnchor)
        anchor_ = caret_;
    caretAtRowEnd_ = atRowEnd;
    // Every move through here forgets the column kept for Up and Down; handleNavigation puts it
    // back after a vertical step.
    goalColumn_ = -1;
    caretMoved(oldCaret, oldAnchor);
}

// To be called after caret_ and anchor_ have their new values; the old ones come as arguments. It
// repaints and signals but does not scroll.
void BigTextEdit::caretMoved(qsizetype oldCaret, qsizetype oldAnchor) {
    restartBlink();
    viewport()->update();
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    if (caret_ != oldCaret)
        emit cursorPositionChanged();
    const bool had = oldCaret != oldAnchor;
    // The ends are compared in sorted order, so swapping caret and anchor is no change. The second
    // condition silences a bare caret move, such as 3 to 5 with nothing selected before or after.
    if (std::minmax(oldCaret, oldAnchor) != std::minmax(caret_, anchor_) && (had || hasSelection()))
        emit selectionChanged();
    // Sent just when a selection appears or disappears, not when it changes size.
    if (had != hasSelection())
        emit copyAvailable(hasSelection());
}

// Starts with the caret shown, so that it can be seen right after a move. The flash time covers
// one shown and one hidden phase, hence the half: 1000 ms toggles every 500 ms. Without focus, or
// with a flash time of 0 or less, no timer runs.
void BigTextEdit::restartBlink() {
    caretVisible_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0)
        blinkTimer_.start(flash / 2, this);
    else
        blinkTimer_.stop();
}

void BigTextEdit::selectWordAt(qsizetype position) {
    const QChar c = charAt(position);
    // At the very end of the text neither branch below applies, and the selection stays empty.
    qsizetype from = position, to = position;
    if (isWordChar(c)) {
        from = wordStart(position);
        to = wordEnd(position);
    } else if (position < length()) {
        to = position + 1;  // the one character (or line break) under the pointer
    }
    setSelection(from, to);
}

// Used for mouse moves and for the auto-scroll timer. With the point beyond an edge, it is the
// scroll to the caret that moves the view along.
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
    // rowStart_ and layoutColumns_ are read directly below and must match the current text and
    // width.
    ensureLayout();
    const RowColumn here = rowColumn(caret_, caretAtRowEnd_);
    // The column a run of vertical moves aims at. From column 30, Down into a row of 5 characters
    // lands at 5, and the next Down aims at 30 again.
    const qsizetype goal = goalColumn_ >= 0 ? goalColumn_ : here.column;
    const qsizetype total = rowStart_.back();
    bool atRowEnd = false;
    bool vertical = false;
    qsizetype target = caret_;
    // Above the first row the caret goes to the start of the text, below the last row to its end.
    // These count as vertical too, so the aimed column survives them.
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
        // Without Shift, a step sideways closes the selection at the end on that side and goes no
        // further.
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
    // A wrap boundary normally belongs to the next row. With 80 columns and a line of 100
    // characters, End on the first row gives position 80, and atRowEnd keeps the caret at that
    // row's end instead of the next row's start.
    case Step::RowEnd: target = positionAt(here.row, layoutColumns_, &atRowEnd); break;
    case Step::DocStart: target = 0; break;
    case Step::DocEnd: target = length(); break;
    case Step::PrevPage:
    case Step::NextPage: {
        // The view moves by a page and the caret with it, keeping its place on screen.
        const qsizetype page = nav->step == Step::PrevPage ? -visibleRows() : visibleRows();
        scrollToRow(firstVisibleRow() + page);
        // here.row was taken before the scroll, so view and caret move by the same number of rows.
        target = toRow(here.row + page);
        break;
    }
    }
    moveCaret(target, nav->select, atRowEnd);
    // moveCaret has just cleared the column, so it can be set only after that call.
    if (vertical)
        goalColumn_ = goal;
    ensureCursorVisible();
    return true;
}

// Must agree with keyPressEvent: a key acted on there but missing here can be taken by a window
// shortcut first. In read-only mode the editing keys are not claimed.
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
    // Accepted up front so that each branch can simply return; a key that reaches the end is
    // handed back with ignore().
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
    // In read-only mode all editing keys skip this block and go on to the window. Key sequences
    // are tested before typed text, so a shortcut is not inserted as characters.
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
    // The range to replace is given relative to the caret. Selecting it first makes typeText write
    // over it: caret 10 with start -3 and length 3 selects 7 to 10.
    if (event->replacementLength() > 0 && !commit.isEmpty()) {
        const qsizetype from = caret_ + event->replacementStart();
        setSelection(from, from + event->replacementLength());
    }
    // Text still being composed is kept apart from the lines; what the input method commits goes
    // in through typeText like typed text.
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
        // An anchor far from the view is reported at most one row above it or just below it,
        // however many rows lie between.
        const qsizetype dy = std::clamp<qsizetype>(rc.row - firstVisibleRow(), -1, visibleRows() + 1);
        return QRectF(TextMargin + rc.column * advance_, TextMargin + dy * rowHeight_, 1, rowHeight_)
            .translated(viewport()->pos());
    }
    case Qt::ImFont:
        return font();
    case Qt::ImAbsolutePosition:
        // This is an offset in the whole text, while ImCursorPosition below counts from the start
        // of the surrounding window.
        return qlonglong(caret_);
    case Qt::ImSurroundingText:
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor: {
        // A window of the caret's line around the caret.
        const LinePos lp = linePos(caret_);
        const CompactText& l = lines_.at(lp.line);
        // Caret and anchor columns below are relative to this start, as they must refer to the
        // same piece of text. At column 1000 of a line of 5000 characters the window runs from 488
        // to 1512, and the caret is at 512 in it.
        const qsizetype from = std::max<qsizetype>(0, lp.column - SurroundingLimit);
        const qsizetype to = std::min<qsizetype>(l.size(), lp.column + SurroundingLimit);
        // caret_ - lp.column is where the caret's line starts. An anchor outside the window, in
        // another line for instance, is reported at the window's nearer edge.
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
        // A selection of more than 1024 characters is reported as empty, so that a huge one is not
        // converted for the input method.
        return selectionEnd() - selectionStart() <= 2 * SurroundingLimit ? selectedText() : QString();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void BigTextEdit::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        bool atRowEnd = false;
        const qsizetype position = positionAtPoint(point, &atRowEnd);
        pressPoint_ = lastMousePoint_ = point;
        // Shift keeps the anchor, so the selection is extended to the point even when the press
        // falls inside it.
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
        // Moving the caret first drops any selection, so the text is inserted at the pointer and
        // replaces nothing.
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
        // Small movements below the system's drag distance still count as a click, which
        // mouseReleaseEvent then handles.
        if ((point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
            // Cleared before the drag runs, so that a later release is not taken for a click that
            // moves the caret.
            dragCandidate_ = false;
            auto* mime = new QMimeData;
            mime->setText(selectedText());
            auto* drag = new QDrag(this);
            drag->setMimeData(mime);
            // Only copying is offered, so dragging text out does not remove it from the box.
            drag->exec(Qt::CopyAction);
        }
        return;
    }
    if (!selecting_)
        return;
    extendSelectionTo(point);
    const bool outside = point.y() < 0 || point.y() >= viewport()->height();
    // A pointer at rest outside the view sends no more moves, so the timer goes on extending the
    // selection. A running timer is not restarted, as that would put off its next tick with every
    // move.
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
    // Where the platform has a separate mouse selection, it is filled when the button is released
    // and not at each step of the drag.
    if (hasSelection() && QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setMimeData(selectionMimeData(), QClipboard::Selection);
}

void BigTextEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Asks for the character under the pointer, not the nearest boundary, which on the right half
    // of a character would already be the next one.
    selectWordAt(positionAtPoint(event->position().toPoint(), nullptr, false));
    dragCandidate_ = false;
    // Moving on with the button held extends the selection by characters from the word's start,
    // where setSelection put the anchor.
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

void BigTextEdit::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blinkTimer_.timerId()) {
        caretVisible_ = !caretVisible_;
        // Repaints just the caret's rectangle, one pixel wider on each side, instead of the whole
        // viewport at every blink.
        viewport()->update(cursorRect().adjusted(-1, 0, 1, 0));
    } else if (event->timerId() == autoScrollTimer_.timerId()) {
        // No mouse event comes with a tick, so the last point seen by mouseMoveEvent is used
        // again.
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
    // Remembers where the text would land while the drag is over the box; -1 means that no drag
    // is.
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
    // The caret goes to the drop point and the selection is dropped, so insertMimeData inserts
    // there. A long text handed to the runner also takes this position as its target.
    moveCaret(positionAtPoint(event->position().toPoint(), nullptr), false);
    insertMimeData(event->mimeData());
    event->acceptProposedAction();
    setFocus(Qt::MouseFocusReason);
}

}  // namespace numelio::widgets
