// A plain text box for numbers of millions of digits: the entry field and the
// history box of the main window.
//
// The text is held as a list of lines and drawn in a fixed-pitch font, wrapped
// at any character at the viewport's width: with C columns (the viewport's
// width over the advance of one character), a line of n characters takes
// max(1, ceil(n / C)) visual rows. Nothing is laid out or shaped beyond the rows
// in view, so an edit, a caret move or a paint costs the same for a number of a
// million digits as for one of ten. The only per-content bookkeeping is two
// prefix sums over the lines (text offsets and visual rows), rebuilt in O(lines)
// when the text or the width changes.
//
// The lines are held in one byte per character (platform::CompactText) and
// shared with whoever gave them: only the rows in view, and what a caller or
// the accessibility interface asks for, are converted to UTF-16.
//
// Positions are offsets into text(), the lines joined with "\n". Owner calls
// (setText, setLines, insertLinesAtTop, appendLines, replaceSelection) work in
// read-only mode too; only the user's edits (typing, Backspace, Delete, cut,
// paste, input methods, drops) are refused there.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/compact_text.hpp"

class QMimeData;

namespace numelio::widgets {

class BigTextEdit : public QAbstractScrollArea {
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool acceptLineBreaks READ acceptsLineBreaks WRITE setAcceptLineBreaks)
public:
    // A visual row (counted from the first row of the text) and a column in it.
    struct RowColumn {
        qsizetype row = 0;
        qsizetype column = 0;
        bool operator==(const RowColumn&) const = default;
    };

    explicit BigTextEdit(QWidget* parent = nullptr);
    ~BigTextEdit() override;

    // ---- content
    // The lines joined with "\n", as UTF-16; O(characters).
    QString text() const;
    // The same in one byte per character where it can; O(1) (shared) when
    // there is one line.
    platform::CompactText compactText() const;
    // Replaces the whole text, split at its line breaks (CR LF, CR, LF, U+2028,
    // U+2029), or with them removed when line breaks are not accepted. The caret
    // goes to the start and the view to the top. A text without line breaks
    // becomes the one line, shared.
    void setText(const QString& text);
    void setText(const platform::CompactText& text);
    // The lines as UTF-16 (converted), and as held (shared).
    QStringList lines() const { return platform::toStringList(lines_); }
    const platform::CompactLines& compactLines() const { return lines_; }
    QString line(qsizetype index) const { return lines_.at(index).toString(); }
    const platform::CompactText& compactLine(qsizetype index) const { return lines_.at(index); }
    // Replaces the whole text by `lines` (an empty list: one empty line).
    void setLines(const platform::CompactLines& lines);
    void setLines(const QStringList& lines) { setLines(platform::toCompactLines(lines)); }
    void setLines(std::initializer_list<QString> lines) { setLines(QStringList(lines)); }
    // Puts `lines` before the first line / after the last one; the old lines,
    // even a lone empty one, are kept. Caret and selection stay on their text.
    // The view stays on the text it showed, except that a view at the top stays
    // at the top after insertLinesAtTop and one at the bottom follows the end
    // after appendLines.
    void insertLinesAtTop(const platform::CompactLines& lines);
    void insertLinesAtTop(const QStringList& lines) { insertLinesAtTop(platform::toCompactLines(lines)); }
    void insertLinesAtTop(std::initializer_list<QString> lines) { insertLinesAtTop(QStringList(lines)); }
    void appendLines(const platform::CompactLines& lines);
    void appendLines(const QStringList& lines) { appendLines(platform::toCompactLines(lines)); }
    void appendLines(std::initializer_list<QString> lines) { appendLines(QStringList(lines)); }
    void clear() { setText(QString()); }
    // Always at least 1: an empty text is one empty line.
    qsizetype lineCount() const { return lines_.size(); }
    // Characters of text(), each line break counted once.
    qsizetype length() const;
    bool isEmpty() const { return lines_.size() == 1 && lines_.front().isEmpty(); }

    // ---- modes
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);
    // When false (the entry field), every line break given to the box, typed,
    // pasted, dropped or set, is removed, and the text stays one line.
    bool acceptsLineBreaks() const { return acceptLineBreaks_; }
    void setAcceptLineBreaks(bool accept);

    // ---- caret and selection
    qsizetype cursorPosition() const { return caret_; }
    qsizetype anchorPosition() const { return anchor_; }
    // Moves the caret to `position` (clamped to the text); the anchor follows
    // unless `keepAnchor`, which extends the selection.
    void setCursorPosition(qsizetype position, bool keepAnchor = false);
    // Selects from `anchor` to `position`, the caret at `position`.
    void setSelection(qsizetype anchor, qsizetype position);
    bool hasSelection() const { return caret_ != anchor_; }
    qsizetype selectionStart() const { return std::min(caret_, anchor_); }
    qsizetype selectionEnd() const { return std::max(caret_, anchor_); }
    QString selectedText() const;
    // The selection (nothing when there is none), or the whole text, for the
    // clipboard: offered as text/plain and converted only when a reader asks
    // (big_text_clipboard.hpp). The caller owns it.
    QMimeData* selectionMimeData() const;
    QMimeData* textMimeData() const;
    // Replaces the selection by `text` (inserts at the caret when nothing is
    // selected), leaving the caret after it; line breaks as in setText.
    void replaceSelection(const QString& text);

    // ---- wrapping
    // Characters per visual row at the viewport's current width (at least 1).
    int columns() const;
    qsizetype visualRowCount() const;
    qsizetype rowsOfLine(qsizetype index) const;
    // Where the caret stands when it is at `position`. A position on a wrap
    // boundary belongs to the start of the next row, unless it ends its line.
    RowColumn rowColumnOf(qsizetype position) const;
    // The position at `column` of visual `row`, both clamped to the text.
    qsizetype positionAt(qsizetype row, qsizetype column) const;
    // The position nearest to a point of the viewport.
    qsizetype positionAt(const QPoint& viewportPoint) const;
    // The caret's rectangle in viewport coordinates.
    QRect cursorRect() const;
    // The first row in view; scrolling moves by whole rows.
    qsizetype firstVisibleRow() const;
    // Rows that fit wholly in the viewport (at least 1).
    int visibleRows() const;
    qreal characterAdvance() const { return advance_; }
    int rowHeight() const { return rowHeight_; }
    // Blank pixels between the viewport's edges and the text.
    static constexpr int TextMargin = 3;
    // Letters, digits and the marks inside numbers (".", ",", "'", "_"): what
    // word moves and double clicks take as one word.
    static bool isWordChar(QChar c) {
        return c.isLetterOrNumber() || c == u'.' || c == u',' || c == u'\'' || c == u'_';
    }
    // The line holding `position` (clamped to the text), and the position
    // where line `index` starts; O(log lines) on a laid-out text.
    qsizetype lineAt(qsizetype position) const { return linePos(position).line; }
    qsizetype lineStartPosition(qsizetype index) const;
    // CR, LF, U+2028 and U+2029: what breaks a line given to the box.
    static bool isLineBreak(QChar c) {
        return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    }
    void ensureCursorVisible();

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // ---- pastes of millions of characters
    // Converting a pasted number of 10^8 digits to the form the box holds
    // takes tenths of a second. With a runner set, a paste or drop of at
    // least `minimumCharacters` characters is handed to it as a LongPaste
    // (below) instead of being converted in place: the runner prepares it
    // away from the window's thread and commits it on that thread, or drops
    // it (cancelled). Until the commit the box is unchanged; the owner keeps
    // what the user does to the box meanwhile waiting.
    class LongPaste;
    using LongPasteRunner = std::function<void(std::shared_ptr<LongPaste>)>;
    static constexpr qsizetype LongPasteCharacters = qsizetype(4) << 20;
    void setLongPasteRunner(LongPasteRunner runner, qsizetype minimumCharacters = LongPasteCharacters);

public slots:
    void selectAll();
    // Puts the selection on the clipboard, lines joined with "\n".
    void copy();
    // The user's edits; they do nothing in read-only mode.
    void cut();
    void paste();

signals:
    void textChanged();
    void cursorPositionChanged();
    void selectionChanged();
    void copyAvailable(bool available);
    // The text changed at `position`: `removed` characters gave way to
    // `added` ones (the text now there). Sent before textChanged.
    void contentsChange(qsizetype position, qsizetype removed, qsizetype added);

protected:
    // Text the user types (keys, Enter as "\r", input method commits). Inserts
    // it over the selection; the entry field runs its key handler first.
    virtual void typeText(const QString& text);

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct LinePos {
        qsizetype line = 0;
        qsizetype column = 0;
    };

    // Layout
    void updateMetrics();
    void invalidateLayout();
    void ensureLayout() const;
    void updateScrollBar();
    qsizetype rowsFor(qsizetype length, qsizetype columns) const;
    LinePos linePos(qsizetype position) const;
    RowColumn rowColumn(qsizetype position, bool atRowEnd) const;
    // Position at a row and column, and whether it is the end of a row that
    // wraps (the caret then stays at that row's end).
    qsizetype positionAt(qsizetype row, qsizetype column, bool* atRowEnd) const;
    // With `nearest`, the boundary nearest to the point; otherwise the position
    // before the character under it.
    qsizetype positionAtPoint(const QPoint& point, bool* atRowEnd, bool nearest = true) const;
    qsizetype topPositionOfLayout() const;
    void scrollToRow(qsizetype row);

    // Editing
    // `lines` as the box holds them: split at any line break inside them, or
    // joined into one line when line breaks are not accepted.
    platform::CompactLines asLines(const platform::CompactLines& lines) const;
    void resetLines(platform::CompactLines lines);
    QString cleaned(const QString& text) const;
    platform::CompactText cleaned(const platform::CompactText& text) const;
    void replaceRange(qsizetype from, qsizetype to, const platform::CompactText& text);
    // Puts `parts` (a text cut at its line breaks) in place of the text from
    // `a` to `b` of `lines`.
    static void spliceLines(platform::CompactLines& lines, LinePos a, LinePos b, platform::CompactLines parts);
    // What follows every replacement of [from, to) by `inserted` characters:
    // the caret after them, the view, and the signals.
    void rangeReplaced(qsizetype from, qsizetype to, qsizetype inserted, bool hadSelection);
    void userReplaceSelection(const QString& text);
    void deleteBackward(bool word);
    void deleteForward(bool word);
    void insertMimeData(const QMimeData* source);

    // Caret
    void moveCaret(qsizetype position, bool keepAnchor, bool atRowEnd = false);
    void caretMoved(qsizetype oldCaret, qsizetype oldAnchor);
    void restartBlink();
    QChar charAt(qsizetype position) const;
    qsizetype wordStart(qsizetype position) const;
    qsizetype wordEnd(qsizetype position) const;
    qsizetype nextWord(qsizetype position) const;
    qsizetype previousWord(qsizetype position) const;
    void selectWordAt(qsizetype position);
    void extendSelectionTo(const QPoint& viewportPoint);
    bool handleNavigation(QKeyEvent* event);
    bool isHandledKey(QKeyEvent* event) const;

    // Painting
    bool isRegular(QChar c) const;
    void drawRun(class QPainter& painter, qreal x, qreal baseline, QStringView run) const;

    platform::CompactLines lines_{platform::CompactText()};
    // Counts the changes of lines_ (and of the line-break mode): a long paste
    // prepared from an older text is put in at the selection as it stands.
    quint64 revision_ = 0;
    LongPasteRunner longPasteRunner_;
    qsizetype longPasteMinimum_ = LongPasteCharacters;
    bool readOnly_ = false;
    bool acceptLineBreaks_ = true;

    qsizetype caret_ = 0;
    qsizetype anchor_ = 0;
    bool caretAtRowEnd_ = false;  // caret on a wrap boundary drawn at the row's end
    qsizetype goalColumn_ = -1;   // column kept through Up, Down, PageUp, PageDown
    bool caretVisible_ = true;    // blink phase
    QBasicTimer blinkTimer_;
    QString preedit_;             // input method text being composed

    // Mouse
    bool selecting_ = false;
    bool dragCandidate_ = false;  // pressed inside the selection: may start a drag
    QPoint pressPoint_;
    QPoint lastMousePoint_;
    QBasicTimer autoScrollTimer_;
    qsizetype dropPosition_ = -1;

    // Metrics and layout
    qreal advance_ = 8;
    int rowHeight_ = 16;
    int ascent_ = 12;
    mutable std::vector<unsigned char> regular_;  // per UTF-16 unit: 0 unknown, 1 regular, 2 not
    mutable bool layoutValid_ = false;
    mutable int layoutColumns_ = 1;
    mutable std::vector<qsizetype> lineStart_;  // text offset of each line, and length() + 1
    mutable std::vector<qsizetype> rowStart_;   // first visual row of each line, and the row count
};

// A paste or drop of millions of characters on its way into the box. The box
// makes it on the window's thread from the given text (shared, not copied)
// and the selection it replaces. prepare() converts the text and builds the
// box's new lines on any thread; commit() then puts them in on the window's
// thread in O(1): the caret, the signals and what assistive technology hears
// are those of a paste in place. A box changed in between gets the converted
// text at its selection as it then stands. The lines it replaced stay here,
// so that the owner can free them away from the window's thread.
class BigTextEdit::LongPaste {
public:
    // Hears `done` of `total` characters converted; returning false stops
    // the preparation.
    using Progress = std::function<bool(qsizetype done, qsizetype total)>;

    LongPaste(BigTextEdit* box, QString text);
    // Characters given.
    qsizetype size() const { return source_.size(); }
    // Any thread, once. False when `progress` stopped it; commit then does
    // nothing. May throw std::bad_alloc, leaving the box as it is.
    bool prepare(const Progress& progress);
    // The window's thread, after prepare returned true.
    void commit();

private:
    QPointer<BigTextEdit> box_;
    QString source_;
    bool acceptLineBreaks_ = true;
    quint64 revision_ = 0;
    platform::CompactLines lines_;  // the box's lines, then the same with the text in place
    LinePos from_, to_;
    qsizetype fromPosition_ = 0, toPosition_ = 0;
    bool prepared_ = false;
    platform::CompactText text_;  // the text as the box holds it
    qsizetype inserted_ = 0;
    platform::CompactLines replaced_;
};

}  // namespace numelio::widgets
