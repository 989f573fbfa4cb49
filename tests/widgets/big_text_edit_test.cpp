// The text box of the entry and the history, driven through its keys, mouse,
// clipboard and input method at widths chosen to give a known number of
// columns, and read back through its text, its caret and what it paints.
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <memory>
#include <thread>

#include "widgets/big_text_edit.hpp"

using numelio::widgets::BigTextEdit;
namespace platform = numelio::platform;
using RowColumn = BigTextEdit::RowColumn;

Q_DECLARE_METATYPE(RowColumn)

namespace numelio::widgets {
// How QCOMPARE prints a place.
char* toString(const BigTextEdit::RowColumn& p) {
    return QTest::toString(QStringLiteral("row %1, column %2").arg(p.row).arg(p.column));
}
}  // namespace numelio::widgets

namespace {

// `n` characters cycling through the digits, starting at `first`.
QString digits(qsizetype n, int first = 1) {
    QString s;
    s.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        s += QChar(char16_t(u'0' + (first + i) % 10));
    return s;
}

// Lines of the given lengths.
QStringList linesOf(const QList<int>& lengths) {
    QStringList r;
    for (int n : lengths)
        r << digits(n);
    return r;
}

// Presses the keys of `keys`, portable key names separated by spaces
// ("Shift+Down Ctrl+End").
void press(QWidget* w, const QString& keys) {
    for (const QString& k : keys.split(u' ', Qt::SkipEmptyParts)) {
        const QKeyCombination c = QKeySequence::fromString(k, QKeySequence::PortableText)[0];
        QTest::keyClick(w, c.key(), c.keyboardModifiers());
    }
}

}  // namespace

class BigTextEditTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void wrapping_data();
    void wrapping();
    void scrollBarOnlyWhenNeeded();
    void caretPlaces_data();
    void caretPlaces();
    void clickPastARowsEnd();
    void keyboard_data();
    void keyboard();
    void pageKeysMoveTheView();
    void mouseSelectionAndCopy();
    void doubleClickSelectsAWord_data();
    void doubleClickSelectsAWord();
    void editing_data();
    void editing();
    void readOnlyRefusesEdits_data();
    void readOnlyRefusesEdits();
    void linesAddedKeepTheView_data();
    void linesAddedKeepTheView();
    void newWidthKeepsTheTopText();
    void lineBreaksDropped_data();
    void lineBreaksDropped();
    void lineBreakFarIntoALongText_data();
    void lineBreakFarIntoALongText();
    void inputMethod();
    void millionDigits();
    void painting();
    void lineSwitchesFormOnEdit();
    void pastedTextKeepsItsCharacters_data();
    void pastedTextKeepsItsCharacters();
    void longPasteGivesWhatAPasteInPlaceGives_data();
    void longPasteGivesWhatAPasteInPlaceGives();
    void longPasteStoppedOrOvertaken();
    void bothFormsPaintAlike();

private:
    // A box in a shown window holding `lines`, sized to `columns` columns and
    // `rows` whole rows in view.
    BigTextEdit* box(const QStringList& lines, int columns, int rows = 6,
                     Qt::ScrollBarPolicy bar = Qt::ScrollBarAlwaysOn);
    void resizeTo(BigTextEdit* b, int columns, int rows);
    // The middle of the first quarter of a cell, in viewport coordinates.
    QPoint cell(const BigTextEdit* b, qsizetype row, qsizetype column) const;
    void mouse(BigTextEdit* b, QEvent::Type type, const QPoint& at, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods = {}) const;

    // Drags `mime` over the viewport and drops it at `at`; returns whether the
    // box took the drop.
    bool drop(BigTextEdit* b, const QMimeData& mime, const QPoint& at) const;

    std::unique_ptr<QWidget> window;
};

void BigTextEditTest::init() {
    window = std::make_unique<QWidget>();
    window->resize(1200, 900);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void BigTextEditTest::cleanup() {
    window.reset();
}

BigTextEdit* BigTextEditTest::box(const QStringList& lines, int columns, int rows, Qt::ScrollBarPolicy bar) {
    auto* b = new BigTextEdit(window.get());
    b->setVerticalScrollBarPolicy(bar);
    b->setLines(lines);
    b->show();
    resizeTo(b, columns, rows);
    b->setFocus();
    return b;
}

void BigTextEditTest::resizeTo(BigTextEdit* b, int columns, int rows) {
    const int w = 2 * BigTextEdit::TextMargin + int(std::ceil(columns * b->characterAdvance()));
    const int h = BigTextEdit::TextMargin + rows * b->rowHeight() + b->rowHeight() / 2;
    b->resize(b->width() - b->viewport()->width() + w, b->height() - b->viewport()->height() + h);
}

QPoint BigTextEditTest::cell(const BigTextEdit* b, qsizetype row, qsizetype column) const {
    const qreal x = BigTextEdit::TextMargin + (column + 0.25) * b->characterAdvance();
    const qsizetype y = BigTextEdit::TextMargin + (row - b->firstVisibleRow()) * b->rowHeight() + b->rowHeight() / 2;
    return QPoint(int(x), int(y));
}

void BigTextEditTest::mouse(BigTextEdit* b, QEvent::Type type, const QPoint& at, Qt::MouseButtons held,
                            Qt::KeyboardModifiers mods) const {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), b->viewport()->mapToGlobal(QPointF(at)), button, held, mods);
    QCoreApplication::sendEvent(b->viewport(), &e);
}

bool BigTextEditTest::drop(BigTextEdit* b, const QMimeData& mime, const QPoint& at) const {
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(b->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(b->viewport(), &move);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(b->viewport(), &dropped);
    return enter.isAccepted() && move.isAccepted() && dropped.isAccepted();
}

// ---- wrapping -----------------------------------------------------------------

void BigTextEditTest::wrapping_data() {
    QTest::addColumn<QList<int>>("lengths");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<int>>("rows");  // visual rows of each line

    QTest::newRow("empty line") << QList<int>{0} << 10 << QList<int>{1};
    QTest::newRow("shorter than a row") << QList<int>{3} << 10 << QList<int>{1};
    QTest::newRow("exactly one row") << QList<int>{10} << 10 << QList<int>{1};
    QTest::newRow("one more than a row") << QList<int>{11} << 10 << QList<int>{2};
    QTest::newRow("exactly three rows") << QList<int>{30} << 10 << QList<int>{3};
    QTest::newRow("several lines") << QList<int>{25, 0, 10, 1} << 10 << QList<int>{3, 1, 1, 1};
    QTest::newRow("one column") << QList<int>{5, 0} << 1 << QList<int>{5, 1};
    QTest::newRow("72-character separator at 72") << QList<int>{72, 72} << 72 << QList<int>{1, 1};
    QTest::newRow("72-character separator at 71") << QList<int>{72} << 71 << QList<int>{2};
    QTest::newRow("a million digits") << QList<int>{1000000, 7} << 86 << QList<int>{11628, 1};
}

void BigTextEditTest::wrapping() {
    QFETCH(QList<int>, lengths);
    QFETCH(int, columns);
    QFETCH(QList<int>, rows);
    BigTextEdit* b = box(linesOf(lengths), columns);
    QCOMPARE(b->columns(), columns);
    qsizetype total = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(b->rowsOfLine(i), qsizetype(rows[i]));
        total += rows[i];
    }
    QCOMPARE(b->visualRowCount(), total);
    // The scroll bar counts rows: its last position shows the last row at the
    // bottom of the view.
    QCOMPARE(qsizetype(b->verticalScrollBar()->maximum()), std::max<qsizetype>(0, total - b->visibleRows()));
}

void BigTextEditTest::scrollBarOnlyWhenNeeded() {
    BigTextEdit* b = box({QString()}, 20, 3, Qt::ScrollBarAsNeeded);
    QTRY_VERIFY(!b->verticalScrollBar()->isVisible());
    const int wide = b->columns();
    // Three full rows fit without the bar, which would take columns away.
    b->setText(digits(3 * wide));
    QTRY_VERIFY(!b->verticalScrollBar()->isVisible());
    QCOMPARE(b->columns(), wide);
    QCOMPARE(b->verticalScrollBar()->maximum(), 0);
    // One more character needs a fourth row: the bar shows and the text wraps
    // at the narrower width.
    b->setText(digits(3 * wide + 1));
    QTRY_VERIFY(b->verticalScrollBar()->isVisible());
    QVERIFY(b->columns() < wide);
    QCOMPARE(qsizetype(b->verticalScrollBar()->maximum()), b->visualRowCount() - 3);
    // And goes again for a text that fits only at the width without it.
    b->setText(digits(3 * wide));
    QTRY_VERIFY(!b->verticalScrollBar()->isVisible());
    QCOMPARE(b->columns(), wide);
    QCOMPARE(b->visualRowCount(), qsizetype(3));
}

// ---- caret places ---------------------------------------------------------------

void BigTextEditTest::caretPlaces_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("position");
    QTest::addColumn<RowColumn>("place");

    const QStringList text{"0123456789ABCDE", "", "xyz"};  // rows 0-1, 2, 3 at 10 columns
    QTest::newRow("start") << text << 0 << RowColumn{0, 0};
    QTest::newRow("last column of a row") << text << 9 << RowColumn{0, 9};
    QTest::newRow("wrap boundary starts the next row") << text << 10 << RowColumn{1, 0};
    QTest::newRow("end of a wrapped line") << text << 15 << RowColumn{1, 5};
    QTest::newRow("empty line") << text << 16 << RowColumn{2, 0};
    QTest::newRow("start of a later line") << text << 17 << RowColumn{3, 0};
    QTest::newRow("end of the text") << text << 20 << RowColumn{3, 3};
    const QStringList full{"0123456789", "ab"};
    QTest::newRow("end of a line that fills its row") << full << 10 << RowColumn{0, 10};
    QTest::newRow("after a full row's line break") << full << 11 << RowColumn{1, 0};
}

void BigTextEditTest::caretPlaces() {
    QFETCH(QStringList, lines);
    QFETCH(int, position);
    QFETCH(RowColumn, place);
    BigTextEdit* b = box(lines, 10);
    QCOMPARE(b->rowColumnOf(position), place);
    QCOMPARE(b->positionAt(place.row, place.column), qsizetype(position));
    // The caret is drawn in that cell...
    b->setCursorPosition(position);
    const QRect r = b->cursorRect();
    QCOMPARE(r.left(), BigTextEdit::TextMargin + qRound(place.column * b->characterAdvance()));
    QCOMPARE(r.top(), BigTextEdit::TextMargin + int(place.row - b->firstVisibleRow()) * b->rowHeight());
    // ...and a click there puts it back at the position.
    b->setCursorPosition(0);
    const QPoint at = cell(b, place.row, place.column);
    mouse(b, QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(b, QEvent::MouseButtonRelease, at, Qt::NoButton);
    QCOMPARE(b->cursorPosition(), qsizetype(position));
    QVERIFY(!b->hasSelection());
}

void BigTextEditTest::clickPastARowsEnd() {
    BigTextEdit* b = box({"0123456789ABCDE"}, 10);
    QCOMPARE(b->positionAt(0, 99), qsizetype(10));  // clamped to the row
    QCOMPARE(b->positionAt(99, 0), qsizetype(10));  // the last row
    // Past the end of a wrapping row the caret is at the boundary but stays
    // drawn at the end of the row clicked.
    const QPoint past(b->viewport()->width() - 2, cell(b, 0, 0).y());
    mouse(b, QEvent::MouseButtonPress, past, Qt::LeftButton);
    mouse(b, QEvent::MouseButtonRelease, past, Qt::NoButton);
    QCOMPARE(b->cursorPosition(), qsizetype(10));
    QCOMPARE(b->cursorRect().top(), BigTextEdit::TextMargin);
    QCOMPARE(b->cursorRect().left(), BigTextEdit::TextMargin + qRound(10 * b->characterAdvance()));
    // Typing there goes between 9 and A.
    QTest::keyClick(b, 'x');
    QCOMPARE(b->text(), QStringLiteral("0123456789xABCDE"));
}

// ---- keyboard ---------------------------------------------------------------------

void BigTextEditTest::keyboard_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("newAnchor");
    QTest::addColumn<int>("newCaret");
    QTest::addColumn<int>("caretRow");  // the row the caret is drawn on

    // 25 digits on rows 0-2 (0-9, 10-19, 20-24), "abc" on row 3 from 26.
    const QString t = digits(25) + QStringLiteral("\nabc");
    QTest::newRow("Right") << t << 0 << 0 << "Right" << 1 << 1 << 0;
    QTest::newRow("Left at the start") << t << 0 << 0 << "Left" << 0 << 0 << 0;
    QTest::newRow("Right over the line break") << t << 25 << 25 << "Right" << 26 << 26 << 3;
    QTest::newRow("Left over the line break") << t << 26 << 26 << "Left" << 25 << 25 << 2;
    QTest::newRow("Left collapses a selection to its start") << t << 3 << 8 << "Left" << 3 << 3 << 0;
    QTest::newRow("Right collapses a selection to its end") << t << 8 << 3 << "Right" << 8 << 8 << 0;
    QTest::newRow("Down keeps the column") << t << 3 << 3 << "Down" << 13 << 13 << 1;
    QTest::newRow("Down to a shorter line") << t << 23 << 23 << "Down" << 29 << 29 << 3;
    QTest::newRow("the column survives short rows") << t << 8 << 8 << "Down Down Down Up Up" << 18 << 18 << 1;
    QTest::newRow("Up on the first row goes to the start") << t << 5 << 5 << "Up" << 0 << 0 << 0;
    QTest::newRow("Down on the last row goes to the end") << t << 27 << 27 << "Down" << 29 << 29 << 3;
    QTest::newRow("Home goes to the row's start") << t << 13 << 13 << "Home" << 10 << 10 << 1;
    QTest::newRow("End stays on its wrapping row") << t << 13 << 13 << "End" << 20 << 20 << 1;
    QTest::newRow("End of a line's last row") << t << 21 << 21 << "End" << 25 << 25 << 2;
    QTest::newRow("Ctrl+End") << t << 4 << 4 << "Ctrl+End" << 29 << 29 << 3;
    QTest::newRow("Ctrl+Home") << t << 28 << 28 << "Ctrl+Home" << 0 << 0 << 0;
    QTest::newRow("Shift+Right twice") << t << 3 << 3 << "Shift+Right Shift+Right" << 3 << 5 << 0;
    QTest::newRow("Shift+Down") << t << 3 << 3 << "Shift+Down" << 3 << 13 << 1;
    QTest::newRow("Shift+End then Shift+Home") << t << 13 << 13 << "Shift+End Shift+Home" << 13 << 10 << 1;
    QTest::newRow("Shift+Ctrl+End") << t << 2 << 2 << "Shift+Ctrl+End" << 2 << 29 << 3;
    QTest::newRow("Ctrl+A selects everything") << t << 4 << 4 << "Ctrl+A" << 0 << 29 << 3;

    const QString words = QStringLiteral("12,5 + 3.000\nx");
    QTest::newRow("Ctrl+Right to the next number") << words << 0 << 0 << "Ctrl+Right" << 7 << 7 << 0;
    QTest::newRow("Ctrl+Right at a line end") << words << 12 << 12 << "Ctrl+Right" << 13 << 13 << 2;
    QTest::newRow("Ctrl+Left to the number's start") << words << 11 << 11 << "Ctrl+Left" << 7 << 7 << 0;
    QTest::newRow("Ctrl+Left over the sign") << words << 7 << 7 << "Ctrl+Left" << 0 << 0 << 0;
}

void BigTextEditTest::keyboard() {
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    BigTextEdit* b = box({}, 10);
    b->setText(text);
    b->setSelection(anchor, caret);
    press(b, keys);
    QTEST(int(b->anchorPosition()), "newAnchor");
    QTEST(int(b->cursorPosition()), "newCaret");
    QTEST(int(b->firstVisibleRow() + (b->cursorRect().top() - BigTextEdit::TextMargin) / b->rowHeight()),
          "caretRow");
    QCOMPARE(b->text(), text);  // moving never edits
}

void BigTextEditTest::pageKeysMoveTheView() {
    // 100 rows, 4 in view.
    BigTextEdit* b = box({digits(1000)}, 10, 4);
    b->setCursorPosition(3);
    QTest::keyClick(b, Qt::Key_PageDown);
    QCOMPARE(b->cursorPosition(), qsizetype(43));
    QCOMPARE(b->firstVisibleRow(), qsizetype(4));
    QTest::keyClick(b, Qt::Key_PageDown, Qt::ShiftModifier);
    QCOMPARE(b->cursorPosition(), qsizetype(83));
    QCOMPARE(b->anchorPosition(), qsizetype(43));
    QCOMPARE(b->firstVisibleRow(), qsizetype(8));
    QTest::keyClick(b, Qt::Key_PageUp);
    QCOMPARE(b->cursorPosition(), qsizetype(43));
    QCOMPARE(b->firstVisibleRow(), qsizetype(4));
    QTest::keyClick(b, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(b->firstVisibleRow(), qsizetype(96));
    QTest::keyClick(b, Qt::Key_PageDown);
    QCOMPARE(b->cursorPosition(), qsizetype(1000));
}

// ---- selection and copy -------------------------------------------------------------

void BigTextEditTest::mouseSelectionAndCopy() {
    // Rows: 0 "Number: 1", 1-3 the 25 digits, 4 "=", 5 "abc".
    const QString number = digits(25);
    BigTextEdit* b = box({"Number: 1", number, "=", "abc"}, 10);
    // A drag from "er: 1" on row 0 to the sixth column of row 2.
    mouse(b, QEvent::MouseButtonPress, cell(b, 0, 4), Qt::LeftButton);
    mouse(b, QEvent::MouseMove, cell(b, 1, 2), Qt::LeftButton);
    mouse(b, QEvent::MouseMove, cell(b, 2, 5), Qt::LeftButton);
    mouse(b, QEvent::MouseButtonRelease, cell(b, 2, 5), Qt::NoButton);
    QCOMPARE(b->selectedText(), QStringLiteral("er: 1\n123456789012345"));
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(b, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("er: 1\n123456789012345"));
    // Shift+click stretches it over the wrapped rows and lines below.
    mouse(b, QEvent::MouseButtonPress, cell(b, 5, 2), Qt::LeftButton, Qt::ShiftModifier);
    mouse(b, QEvent::MouseButtonRelease, cell(b, 5, 2), Qt::NoButton, Qt::ShiftModifier);
    b->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("er: 1\n") + number + QStringLiteral("\n=\nab"));
    // Dragged backwards the same range is selected, the caret at its start.
    mouse(b, QEvent::MouseButtonPress, cell(b, 5, 2), Qt::LeftButton);
    mouse(b, QEvent::MouseMove, cell(b, 0, 4), Qt::LeftButton);
    mouse(b, QEvent::MouseButtonRelease, cell(b, 0, 4), Qt::NoButton);
    QCOMPARE(b->selectedText(), QStringLiteral("er: 1\n") + number + QStringLiteral("\n=\nab"));
    QCOMPARE(b->cursorPosition(), qsizetype(4));
    // Select all and copy: the lines joined with line feeds.
    b->selectAll();
    b->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Number: 1\n") + number + QStringLiteral("\n=\nabc"));
    // Nothing selected: copy leaves the clipboard alone.
    b->setCursorPosition(3);
    b->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Number: 1\n") + number + QStringLiteral("\n=\nabc"));
}

void BigTextEditTest::doubleClickSelectsAWord_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("selected");
    // Rows: 0 "Number: 7", 1-2 "-1.234.567,891", 3 "V¯ 25,0".
    QTest::newRow("a word") << 0 << 2 << "Number";
    QTest::newRow("a number wrapped over two rows") << 2 << 1 << "1.234.567,891";
    QTest::newRow("a sign is a character of its own") << 1 << 0 << "-";
    QTest::newRow("a space") << 0 << 7 << " ";
}

void BigTextEditTest::doubleClickSelectsAWord() {
    QFETCH(int, row);
    QFETCH(int, column);
    BigTextEdit* b = box({"Number: 7", "-1.234.567,891", "V\u00af 25,0"}, 10);
    const QPoint at = cell(b, row, column);
    mouse(b, QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(b, QEvent::MouseButtonRelease, at, Qt::NoButton);
    mouse(b, QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(b, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    mouse(b, QEvent::MouseButtonRelease, at, Qt::NoButton);
    QTEST(b->selectedText(), "selected");
}

// ---- editing -------------------------------------------------------------------------

void BigTextEditTest::editing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("action");  // keys, or "replace:" and a text
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("newCaret");
    QTest::addColumn<int>("rows");  // visual rows at 10 columns
    QTest::addColumn<int>("changes");  // textChanged signals

    QTest::newRow("type at the caret") << "12345" << 2 << 2 << "x" << "12x345" << 3 << 1 << 1;
    QTest::newRow("type over a selection") << "12345" << 4 << 1 << "x" << "1x5" << 2 << 1 << 1;
    QTest::newRow("typing wraps a full row") << "0123456789" << 10 << 10 << "x" << "0123456789x" << 11 << 2 << 1;
    QTest::newRow("Backspace at the caret") << "12345" << 3 << 3 << "Backspace" << "1245" << 2 << 1 << 1;
    QTest::newRow("Backspace at the start") << "12345" << 0 << 0 << "Backspace" << "12345" << 0 << 1 << 0;
    QTest::newRow("Backspace removes the selection") << "12345" << 1 << 4 << "Backspace" << "15" << 1 << 1 << 1;
    QTest::newRow("Backspace joins lines") << "12\n34" << 3 << 3 << "Backspace" << "1234" << 2 << 1 << 1;
    QTest::newRow("Backspace unwraps a row") << "0123456789x" << 11 << 11 << "Backspace" << "0123456789" << 10 << 1
                                             << 1;
    QTest::newRow("Delete at the caret") << "12345" << 2 << 2 << "Delete" << "1245" << 2 << 1 << 1;
    QTest::newRow("Delete at the end") << "12345" << 5 << 5 << "Delete" << "12345" << 5 << 1 << 0;
    QTest::newRow("Delete joins lines") << "12\n34" << 2 << 2 << "Delete" << "1234" << 2 << 1 << 1;
    QTest::newRow("Delete removes the selection") << "12\n34\n56" << 1 << 7 << "Delete" << "16" << 1 << 1 << 1;
    QTest::newRow("typing over lines") << "12\n34\n56" << 7 << 1 << "x" << "1x6" << 2 << 1 << 1;
    QTest::newRow("Enter breaks the line") << "1234" << 2 << 2 << "Return" << "12\n34" << 3 << 2 << 1;
    QTest::newRow("Ctrl+Backspace deletes a word") << "12 345" << 6 << 6 << "Ctrl+Backspace" << "12 " << 3 << 1
                                                   << 1;
    QTest::newRow("Ctrl+X cuts") << "12345" << 1 << 3 << "Ctrl+X" << "145" << 1 << 1 << 1;
    QTest::newRow("surrogate pair goes whole") << "a\U0001F600b" << 3 << 3 << "Backspace" << "ab" << 1 << 1 << 1;
    QTest::newRow("replace with lines") << "ab" << 1 << 1 << "replace:x\r\ny" << "ax\nyb" << 4 << 2 << 1;
    QTest::newRow("replace a selection") << "0123456789abc" << 2 << 12 << "replace:-" << "01-c" << 3 << 1 << 1;
    QTest::newRow("replace with nothing") << "12345" << 0 << 5 << "replace:" << "" << 0 << 1 << 1;
}

void BigTextEditTest::editing() {
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QString, action);
    BigTextEdit* b = box({}, 10);
    b->setText(text);
    b->setSelection(anchor, caret);
    QSignalSpy changes(b, &BigTextEdit::textChanged);
    if (action.startsWith(u"replace:"))
        b->replaceSelection(action.mid(8));
    else if (action.size() == 1)
        QTest::keyClicks(b, action);
    else
        press(b, action);
    QTEST(b->text(), "result");
    QTEST(int(b->cursorPosition()), "newCaret");
    QVERIFY(!b->hasSelection());
    QTEST(int(b->visualRowCount()), "rows");
    QTEST(int(changes.count()), "changes");
}

void BigTextEditTest::readOnlyRefusesEdits_data() {
    QTest::addColumn<QString>("attempt");
    for (const char* a : {"type", "Backspace", "Delete", "Return", "paste", "Ctrl+V", "Ctrl+X", "cut",
                          "input method", "drop"})
        QTest::newRow(a) << QString::fromLatin1(a);
}

void BigTextEditTest::readOnlyRefusesEdits() {
    QFETCH(QString, attempt);
    BigTextEdit* b = box({"12", "34"}, 10);
    b->setReadOnly(true);
    QVERIFY(b->isReadOnly());
    QVERIFY(!b->inputMethodQuery(Qt::ImEnabled).toBool());
    b->setSelection(1, 4);
    QGuiApplication::clipboard()->setText(QStringLiteral("99"));
    QSignalSpy changes(b, &BigTextEdit::textChanged);
    if (attempt == u"type") {
        QTest::keyClicks(b, QStringLiteral("7x"));
    } else if (attempt == u"paste") {
        b->paste();
    } else if (attempt == u"cut") {
        b->cut();
    } else if (attempt == u"input method") {
        QInputMethodEvent e;
        e.setCommitString(QStringLiteral("5"));
        QCoreApplication::sendEvent(b, &e);
    } else if (attempt == u"drop") {
        QMimeData mime;
        mime.setText(QStringLiteral("8"));
        QVERIFY(!drop(b, mime, cell(b, 0, 0)));
    } else {
        press(b, attempt);
    }
    QCOMPARE(b->text(), QStringLiteral("12\n34"));
    QCOMPARE(changes.count(), 0);
    // Selecting, moving and copying still work, and so do the owner's calls.
    QCOMPARE(b->selectedText(), QStringLiteral("2\n3"));
    QTest::keyClick(b, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("2\n3"));
    QTest::keyClick(b, Qt::Key_Right);
    QCOMPARE(b->cursorPosition(), qsizetype(4));
    b->appendLines({QStringLiteral("56")});
    QCOMPARE(b->text(), QStringLiteral("12\n34\n56"));
}

// ---- lines added at the top or the end ------------------------------------------------

void BigTextEditTest::linesAddedKeepTheView_data() {
    QTest::addColumn<bool>("atTop");      // insertLinesAtTop, or appendLines
    QTest::addColumn<int>("firstRow");    // before; -1: the last position
    QTest::addColumn<int>("expected");    // first row after; -1: the last position
    QTest::addColumn<QString>("topText"); // the text that starts the view after

    // 30 lines "line 0" ... "line 29", 5 rows in view; the three lines added take
    // 4 rows (one wraps).
    QTest::newRow("top: a view at the top shows the new lines") << true << 0 << 0 << "new 1";
    QTest::newRow("top: a scrolled view keeps its text") << true << 10 << 14 << "line 10";
    QTest::newRow("top: a view at the end keeps its text") << true << -1 << 29 << "line 25";
    QTest::newRow("end: a view at the end follows it") << false << -1 << -1 << "line 29";
    QTest::newRow("end: a scrolled view stays") << false << 10 << 10 << "line 10";
    QTest::newRow("end: a view at the top stays") << false << 0 << 0 << "line 0";
}

void BigTextEditTest::linesAddedKeepTheView() {
    QFETCH(bool, atTop);
    QFETCH(int, firstRow);
    QFETCH(int, expected);
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines << QStringLiteral("line %1").arg(i);
    BigTextEdit* b = box(lines, 10, 5);
    b->setReadOnly(true);
    QScrollBar* bar = b->verticalScrollBar();
    bar->setValue(firstRow < 0 ? bar->maximum() : firstRow);
    // A selection on "line 12" stays on it.
    const qsizetype line12 = b->text().indexOf(QStringLiteral("line 12"));
    b->setSelection(line12, line12 + 7);
    bar->setValue(firstRow < 0 ? bar->maximum() : firstRow);
    const QStringList added{QStringLiteral("new 1"), QStringLiteral("new 2 wraps"), QStringLiteral("new 3")};
    if (atTop)
        b->insertLinesAtTop(added);
    else
        b->appendLines(added);
    QCOMPARE(b->lineCount(), qsizetype(33));
    QCOMPARE(b->selectedText(), QStringLiteral("line 12"));
    QCOMPARE(bar->value(), expected < 0 ? bar->maximum() : expected);
    const qsizetype top = b->positionAt(b->firstVisibleRow(), 0);
    QTEST(b->text().mid(top, 20).section(u'\n', 0, 0), "topText");
}

void BigTextEditTest::newWidthKeepsTheTopText() {
    // 100 lines of 25 characters: 3 rows each at 10 columns, 2 at 13.
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << QStringLiteral("%1").arg(i, 3, 10, QChar(u'0')) + digits(22);
    BigTextEdit* b = box(lines, 10, 5);
    b->verticalScrollBar()->setValue(3 * 40);  // line 040 at the top
    QCOMPARE(b->text().mid(b->positionAt(b->firstVisibleRow(), 0), 3), QStringLiteral("040"));
    resizeTo(b, 13, 5);
    QCOMPARE(b->columns(), 13);
    QCOMPARE(b->visualRowCount(), qsizetype(200));
    QCOMPARE(b->firstVisibleRow(), qsizetype(80));
    QCOMPARE(b->text().mid(b->positionAt(b->firstVisibleRow(), 0), 3), QStringLiteral("040"));
}

// ---- line breaks ------------------------------------------------------------------------

void BigTextEditTest::lineBreaksDropped_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("acceptBreaks");
    QTest::addColumn<QStringList>("lines");

    const QStringList one{"a12345678z"};
    const QStringList many{"a12", "34", "5", "6", "7", "8z"};
    for (const char* how : {"paste", "Ctrl+V", "drop", "input method", "replaceSelection", "setText"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, one line").arg(how))) << how << false << one;
        QTest::newRow(qPrintable(QStringLiteral("%1, lines").arg(how))) << how << true << many;
    }
}

void BigTextEditTest::lineBreaksDropped() {
    QFETCH(QString, how);
    QFETCH(bool, acceptBreaks);
    // CR LF is one break; CR, LF, U+2029 and U+2028 are one each.
    const QString given = QStringLiteral("12\r\n34\n5\u20296\u20287\r8");
    BigTextEdit* b = box({}, 10);
    b->setAcceptLineBreaks(acceptBreaks);
    b->setText(QStringLiteral("aSELz"));
    b->setSelection(1, 4);
    QGuiApplication::clipboard()->setText(given);
    if (how == u"paste") {
        b->paste();
    } else if (how == u"Ctrl+V") {
        QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
    } else if (how == u"drop") {
        // Dropped between "a" and "z".
        QMimeData mime;
        mime.setText(given);
        b->setText(QStringLiteral("az"));
        const QPoint at(BigTextEdit::TextMargin + int(0.75 * b->characterAdvance()), cell(b, 0, 0).y());
        QVERIFY(drop(b, mime, at));
    } else if (how == u"input method") {
        QInputMethodEvent e;
        e.setCommitString(given);
        QCoreApplication::sendEvent(b, &e);
    } else if (how == u"replaceSelection") {
        b->replaceSelection(given);
    } else {
        b->setText(QStringLiteral("a") + given + QStringLiteral("z"));
    }
    QTEST(b->lines(), "lines");
    QFETCH(QStringList, lines);
    QCOMPARE(b->lineCount(), lines.size());
    QCOMPARE(b->text(), lines.join(u'\n'));
}

// A single break anywhere in a long text splits it, and the characters next to
// the breaks' codes (U+000B, U+000C, U+2027, U+202A) do not.
void BigTextEditTest::lineBreakFarIntoALongText_data() {
    QTest::addColumn<QChar>("character");
    QTest::addColumn<qsizetype>("at");
    QTest::addColumn<bool>("breaks");
    for (qsizetype at : {qsizetype(0), qsizetype(2047), qsizetype(2048), qsizetype(99999)}) {
        const auto row = [&](const char* name, char16_t c, bool breaks) {
            QTest::newRow(qPrintable(QStringLiteral("%1 at %2").arg(QLatin1String(name)).arg(at)))
                << QChar(c) << at << breaks;
        };
        row("LF", u'\n', true);
        row("CR", u'\r', true);
        row("U+2028", u'\u2028', true);
        row("U+2029", u'\u2029', true);
        row("U+000B", u'\v', false);
        row("U+000C", u'\f', false);
        row("U+2027", u'\u2027', false);
        row("U+202A", u'\u202A', false);
    }
}

void BigTextEditTest::lineBreakFarIntoALongText() {
    QFETCH(QChar, character);
    QFETCH(qsizetype, at);
    QFETCH(bool, breaks);
    QString text = digits(100000);
    text[at] = character;
    BigTextEdit* b = box({}, 10);
    b->setText(text);
    QCOMPARE(b->lineCount(), qsizetype(breaks ? 2 : 1));
    QCOMPARE(b->line(0).size(), breaks ? at : text.size());
    b->setAcceptLineBreaks(false);
    b->setText(text);
    QCOMPARE(b->lineCount(), qsizetype(1));
    QCOMPARE(b->length(), breaks ? text.size() - 1 : text.size());
}

// ---- input method -------------------------------------------------------------------

void BigTextEditTest::inputMethod() {
    BigTextEdit* b = box({digits(1000000)}, 10);
    b->setCursorPosition(500000);
    // A composition shows but is not text until committed.
    QInputMethodEvent compose(QStringLiteral("ab"), {});
    QCoreApplication::sendEvent(b, &compose);
    QCOMPARE(b->length(), qsizetype(1000000));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u00e9"));
    QCoreApplication::sendEvent(b, &commit);
    QCOMPARE(b->length(), qsizetype(1000001));
    QCOMPARE(b->text().mid(499999, 3), QStringLiteral("0\u00e91"));
    QCOMPARE(b->cursorPosition(), qsizetype(500001));
    // The input method sees a window of the line around the caret, never the
    // whole million characters.
    const QString around = b->inputMethodQuery(Qt::ImSurroundingText).toString();
    const int at = b->inputMethodQuery(Qt::ImCursorPosition).toInt();
    QVERIFY2(around.size() <= 1024, qPrintable(QString::number(around.size())));
    QCOMPARE(around.mid(at - 2, 3), QStringLiteral("0\u00e91"));
    QVERIFY(b->inputMethodQuery(Qt::ImEnabled).toBool());
    QCOMPARE(b->inputMethodQuery(Qt::ImCursorRectangle).toRectF().toRect(),
             b->cursorRect().translated(b->viewport()->pos()));
    // A commit that replaces the characters before the caret.
    QInputMethodEvent replace;
    replace.setCommitString(QStringLiteral("E"), -1, 1);
    QCoreApplication::sendEvent(b, &replace);
    QCOMPARE(b->text().mid(499999, 3), QStringLiteral("0E1"));
    QCOMPARE(b->length(), qsizetype(1000001));
}

// ---- big text ---------------------------------------------------------------------------

void BigTextEditTest::millionDigits() {
    const QString number = digits(1000000);
    BigTextEdit* b = box({}, 10, 4);
    b->setText(number);
    QCOMPARE(b->text(), number);
    // The box holds a given one-byte text, not a copy of it, and hands it out shared.
    const numelio::platform::CompactText compact(number);
    QVERIFY(compact.isNarrow());
    b->setText(compact);
    QCOMPARE(b->compactLine(0).bytes().constData(), compact.bytes().constData());
    QCOMPARE(b->compactText().bytes().constData(), compact.bytes().constData());
    QCOMPARE(b->visualRowCount(), qsizetype(100000));
    QTest::keyClick(b, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(b->cursorPosition(), qsizetype(1000000));
    QCOMPARE(b->firstVisibleRow(), qsizetype(100000 - 4));
    QTest::keyClick(b, '7');
    QCOMPARE(b->length(), qsizetype(1000001));
    QCOMPARE(b->visualRowCount(), qsizetype(100001));
    QCOMPARE(b->firstVisibleRow(), qsizetype(100001 - 4));
    QCOMPARE(b->text().right(3), QStringLiteral("907"));
    // Selecting across the middle and copying gives exactly that range.
    b->setSelection(123456, 123466);
    b->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), number.mid(123456, 10));
    QCOMPARE(b->rowColumnOf(123466), (RowColumn{12346, 6}));
}

// ---- painting ---------------------------------------------------------------------------

void BigTextEditTest::painting() {
    // 13 digits: a full row and three characters, the second to the twelfth
    // selected; then "abc", and a tab between two letters.
    BigTextEdit* b = box({digits(13), "abc", "a\tb"}, 10);
    b->setSelection(1, 12);
    QVERIFY(b->hasFocus());
    const QImage image = b->viewport()->grab().toImage();
    const QColor base = b->palette().color(QPalette::Active, QPalette::Base);
    const QColor highlight = b->palette().color(QPalette::Active, QPalette::Highlight);
    const qreal adv = b->characterAdvance();
    const int h = b->rowHeight();
    // Counts the pixels of a cell (or a run of cells) that differ from `colour`,
    // and those equal to it.
    auto count = [&](int row, qreal fromColumn, qreal toColumn, const QColor& colour, bool equal) {
        int n = 0;
        const int x0 = BigTextEdit::TextMargin + int(std::ceil(fromColumn * adv));
        const int x1 = BigTextEdit::TextMargin + int(std::floor(toColumn * adv));
        for (int y = BigTextEdit::TextMargin + row * h; y < BigTextEdit::TextMargin + (row + 1) * h; ++y)
            for (int x = x0; x < x1; ++x)
                n += (image.pixelColor(x, y) == colour) == equal;
        return n;
    };
    const int cellPixels = count(0, 0, 1, base, true) + count(0, 0, 1, base, false);
    // Column 0 is not selected: a glyph on the base colour.
    QVERIFY(count(0, 0.1, 0.9, base, false) > 0);
    QCOMPARE(count(0, 0.1, 0.9, highlight, true), 0);
    // Columns 1 to 9 of row 0 and 0 to 1 of row 1 are selected: mostly highlight.
    QVERIFY(count(0, 1, 10, highlight, true) > 9 * cellPixels / 2);
    QVERIFY(count(1, 0, 2, highlight, true) > 2 * cellPixels / 2);
    // The row's third character is not, and the cells after it hold nothing.
    QCOMPARE(count(1, 2.1, 2.9, highlight, true), 0);
    QVERIFY(count(1, 2.1, 2.9, base, false) > 0);
    QCOMPARE(count(1, 3.2, 10, base, false), 0);
    // Row 2 starts the next line.
    QVERIFY(count(2, 0.1, 2.9, base, false) > 0);
    QCOMPARE(count(2, 3.2, 10, base, false), 0);
    // A control character takes its cell and shows nothing; the next character
    // is drawn in the cell after it.
    QVERIFY(count(3, 0.1, 0.9, base, false) > 0);
    QCOMPARE(count(3, 1.1, 1.9, base, false), 0);
    QVERIFY(count(3, 2.1, 2.9, base, false) > 0);
    QCOMPARE(count(3, 3.2, 10, base, false), 0);
    // The caret, at the end of the selection, is drawn across its row.
    const QRect caret = b->cursorRect();
    const QColor text = b->palette().color(QPalette::Active, QPalette::Text);
    QCOMPARE(caret.top(), BigTextEdit::TextMargin + h);
    int caretPixels = 0;
    for (int y = caret.top(); y <= caret.bottom(); ++y)
        caretPixels += image.pixelColor(caret.left(), y) == text;
    QCOMPARE(caretPixels, caret.height());
}

// A line holds one byte per character until a character outside
// Windows-1252 comes in; then that line alone holds UTF-16, and every edit
// reads the same.
void BigTextEditTest::lineSwitchesFormOnEdit() {
    BigTextEdit* b = box({digits(25), QStringLiteral("\u00D7 \u20AC")}, 10);
    QVERIFY(b->compactLine(0).isNarrow());
    QVERIFY(b->compactLine(1).isNarrow());  // "×" and "€" have their bytes
    b->setCursorPosition(5);
    QGuiApplication::clipboard()->setText(QStringLiteral("\u20AC"));
    b->paste();
    QVERIFY(b->compactLine(0).isNarrow());
    QGuiApplication::clipboard()->setText(QStringLiteral("\u03C0"));
    QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(!b->compactLine(0).isNarrow());
    QVERIFY(b->compactLine(1).isNarrow());
    const QString tail = digits(20, 6) + QStringLiteral("\n\u00D7 \u20AC");
    QCOMPARE(b->text(), digits(5) + QStringLiteral("\u20AC\u03C0") + tail);
    QCOMPARE(b->length(), qsizetype(25 + 2 + 1 + 3));
    QCOMPARE(b->cursorPosition(), qsizetype(7));
    QCOMPARE(b->rowColumnOf(7), (RowColumn{0, 7}));
    press(b, "Backspace Left Shift+Right");
    QCOMPARE(b->selectedText(), QStringLiteral("\u20AC"));
    QCOMPARE(b->text(), digits(5) + QStringLiteral("\u20AC") + tail);
    // A line break typed into the UTF-16 line splits it; both halves read right.
    b->setCursorPosition(3);
    QTest::keyClick(b, Qt::Key_Return);
    QCOMPARE(b->text(), QStringLiteral("123\n45\u20AC") + tail);
    QCOMPARE(b->lineCount(), qsizetype(3));
    // In the entry (no line breaks), a pasted "\u03C0" joins the one line.
    BigTextEdit* entry = box({}, 10);
    entry->setAcceptLineBreaks(false);
    entry->setText(platform::CompactText(digits(12)));
    entry->setCursorPosition(12);
    QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(entry->text(), digits(12) + QStringLiteral("\u03C0"));
    QCOMPARE(entry->lineCount(), qsizetype(1));
}

// A pasted text reads back as given (its line breaks removed in the entry) and
// is held in the form CompactText gives it, whatever character stands where in
// the blocks of sixteen that the paste narrows at a time.
void BigTextEditTest::pastedTextKeepsItsCharacters_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("acceptBreaks");
    const struct {
        const char* name;
        char16_t odd;
    } characters[] = {
        {"digits only", 0},     {"euro sign", u'\u20AC'}, {"e acute", u'\u00E9'}, {"pi", u'\u03C0'},
        {"byte 0x80", u'\u0080'}, {"LF", u'\n'},         {"CR", u'\r'},         {"U+2028", u'\u2028'},
    };
    for (const auto& c : characters) {
        for (const qsizetype at : {qsizetype(0), qsizetype(15), qsizetype(16), qsizetype(31), qsizetype(39)}) {
            QString given = digits(40);
            if (c.odd != 0)
                given[at] = QChar(c.odd);
            for (const bool accept : {false, true}) {
                QTest::newRow(qPrintable(QStringLiteral("%1 at %2, %3").arg(c.name).arg(at).arg(accept ? "lines" : "entry")))
                    << given << accept;
            }
            if (c.odd == 0)
                break;
        }
    }
}

void BigTextEditTest::pastedTextKeepsItsCharacters() {
    QFETCH(QString, given);
    QFETCH(bool, acceptBreaks);
    BigTextEdit* b = box({}, 10);
    b->setAcceptLineBreaks(acceptBreaks);
    QGuiApplication::clipboard()->setText(given);
    QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
    QString expected = given;
    if (!acceptBreaks)
        expected.removeIf(BigTextEdit::isLineBreak);
    else
        expected.replace(u'\r', u'\n').replace(QChar::LineSeparator, u'\n');
    QCOMPARE(b->text(), expected);
    QCOMPARE(b->cursorPosition(), b->length());
    for (qsizetype i = 0; i < b->lineCount(); ++i)
        QCOMPARE(b->compactLine(i).isNarrow(), platform::CompactText(b->line(i)).isNarrow());
}

// What a box tells of its edits, in order.
struct EditSignals {
    QList<QList<QVariant>> contents;
    int text = 0, cursor = 0, selection = 0;
    QList<bool> copyAvailable;
    bool operator==(const EditSignals&) const = default;
};

// A paste long enough to go to the box's runner gives exactly the box, caret
// and signals of the same paste in place. The runner prepares it on another
// thread, as the window's does. The text is long when "long" is in the row's
// name: its pieces of a million characters then meet a character that is not
// ASCII after the first piece.
void BigTextEditTest::longPasteGivesWhatAPasteInPlaceGives_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("acceptBreaks");
    QTest::addColumn<qsizetype>("anchor");
    QTest::addColumn<qsizetype>("caret");
    QTest::addColumn<QString>("pasted");
    const QString far = digits(qsizetype(1) << 20);
    QTest::newRow("into an empty entry") << QStringList{} << false << qsizetype(0) << qsizetype(0) << digits(50);
    QTest::newRow("middle of the entry") << QStringList{digits(20)} << false << qsizetype(7) << qsizetype(7)
                                         << digits(30, 5);
    QTest::newRow("selection in the entry replaced") << QStringList{digits(20)} << false << qsizetype(15)
                                                     << qsizetype(4) << digits(9, 3);
    QTest::newRow("line breaks dropped in the entry") << QStringList{digits(10)} << false << qsizetype(10)
                                                      << qsizetype(10) << QStringLiteral("12\r\n34\n5\u20286");
    QTest::newRow("line breaks kept in lines") << QStringList{digits(10), digits(5)} << true << qsizetype(3)
                                               << qsizetype(3) << QStringLiteral("ab\r\ncd\ref\u2029");
    QTest::newRow("selection over lines replaced") << QStringList{digits(10), digits(5), digits(8)} << true
                                                   << qsizetype(4) << qsizetype(19) << QStringLiteral("7\n8");
    QTest::newRow("euro and e acute") << QStringList{digits(10)} << false << qsizetype(2) << qsizetype(2)
                                      << QStringLiteral("1\u20AC2\u00E93");
    QTest::newRow("pi") << QStringList{digits(10)} << false << qsizetype(2) << qsizetype(2)
                        << QStringLiteral("1\u03C02");
    QTest::newRow("only line breaks, in the entry") << QStringList{digits(10)} << false << qsizetype(0)
                                                    << qsizetype(4) << QStringLiteral("\r\n");
    QTest::newRow("long, e acute after the first piece") << QStringList{digits(10)} << false << qsizetype(5)
                                                         << qsizetype(5) << far + QStringLiteral("\u00E9") + digits(9);
    QTest::newRow("long, pi after the first piece") << QStringList{digits(10)} << false << qsizetype(5)
                                                    << qsizetype(5) << far + QStringLiteral("\u03C0") + digits(9);
    QTest::newRow("long, line break after the first piece")
        << QStringList{digits(10)} << false << qsizetype(10) << qsizetype(10) << far + QStringLiteral("\n") + digits(9);
}

void BigTextEditTest::longPasteGivesWhatAPasteInPlaceGives() {
    QFETCH(QStringList, lines);
    QFETCH(bool, acceptBreaks);
    QFETCH(qsizetype, anchor);
    QFETCH(qsizetype, caret);
    QFETCH(QString, pasted);
    QGuiApplication::clipboard()->setText(pasted);
    auto pasteInto = [&](BigTextEdit* b, EditSignals& heard) {
        b->setAcceptLineBreaks(acceptBreaks);
        b->setLines(lines);
        b->setSelection(anchor, caret);
        connect(b, &BigTextEdit::contentsChange, b, [&heard](qsizetype p, qsizetype r, qsizetype a) {
            heard.contents.append({p, r, a});
        });
        connect(b, &BigTextEdit::textChanged, b, [&heard] { ++heard.text; });
        connect(b, &BigTextEdit::cursorPositionChanged, b, [&heard] { ++heard.cursor; });
        connect(b, &BigTextEdit::selectionChanged, b, [&heard] { ++heard.selection; });
        connect(b, &BigTextEdit::copyAvailable, b, [&heard](bool on) { heard.copyAvailable.append(on); });
        QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
    };
    EditSignals inPlace, asLong;
    BigTextEdit* reference = box({}, 10);
    pasteInto(reference, inPlace);

    BigTextEdit* b = box({}, 10);
    std::shared_ptr<BigTextEdit::LongPaste> waiting;
    b->setLongPasteRunner([&](std::shared_ptr<BigTextEdit::LongPaste> p) { waiting = std::move(p); }, 1);
    pasteInto(b, asLong);
    QVERIFY(waiting);
    QCOMPARE(waiting->size(), pasted.size());
    // Nothing changes before the commit.
    const QString before = lines.join(acceptBreaks ? QStringLiteral("\n") : QString());
    QCOMPARE(b->text(), before);
    QCOMPARE(asLong, EditSignals{});
    qsizetype lastDone = 0, total = 0;
    bool prepared = false;
    std::thread worker([&] {
        prepared = waiting->prepare([&](qsizetype done, qsizetype all) {
            lastDone = done;
            total = all;
            return true;
        });
    });
    worker.join();
    QVERIFY(prepared);
    QCOMPARE(lastDone, pasted.size());
    QCOMPARE(total, pasted.size());
    waiting->commit();

    QString kept = pasted;
    if (acceptBreaks)
        kept.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').replace(QChar::LineSeparator, u'\n').replace(QChar::ParagraphSeparator, u'\n');
    else
        kept.removeIf(BigTextEdit::isLineBreak);
    const qsizetype from = std::min(anchor, caret), to = std::max(anchor, caret);
    QCOMPARE(b->text(), kept.isEmpty() ? before : before.left(from) + kept + before.mid(to));
    QCOMPARE(b->text(), reference->text());
    QCOMPARE(b->lineCount(), reference->lineCount());
    QCOMPARE(b->cursorPosition(), reference->cursorPosition());
    QCOMPARE(b->anchorPosition(), reference->anchorPosition());
    QCOMPARE(asLong.contents, inPlace.contents);
    QCOMPARE(asLong.text, inPlace.text);
    QCOMPARE(asLong.cursor, inPlace.cursor);
    QCOMPARE(asLong.selection, inPlace.selection);
    QCOMPARE(asLong.copyAvailable, inPlace.copyAvailable);
    for (qsizetype i = 0; i < b->lineCount(); ++i)
        QCOMPARE(b->compactLine(i).isNarrow(), platform::CompactText(b->line(i)).isNarrow());
    // The box goes on editing as usual.
    QTest::keyClick(b, Qt::Key_Backspace);
    QTest::keyClick(reference, Qt::Key_Backspace);
    QCOMPARE(b->text(), reference->text());
}

// A long paste stopped while it is prepared never reaches the box; one whose
// box was changed meanwhile goes in at the selection as it then stands; a
// paste smaller than the runner's minimum goes in at once.
void BigTextEditTest::longPasteStoppedOrOvertaken() {
    BigTextEdit* b = box({}, 10);
    b->setAcceptLineBreaks(false);
    b->setText(platform::CompactText(digits(6)));
    b->setCursorPosition(3);
    std::shared_ptr<BigTextEdit::LongPaste> waiting;
    b->setLongPasteRunner([&](std::shared_ptr<BigTextEdit::LongPaste> p) { waiting = std::move(p); }, 5);
    QGuiApplication::clipboard()->setText(digits(5, 0));
    QSignalSpy changed(b, &BigTextEdit::textChanged);

    b->paste();
    QVERIFY(waiting);
    QVERIFY(!waiting->prepare([](qsizetype, qsizetype) { return false; }));
    waiting->commit();
    QCOMPARE(b->text(), digits(6));
    QCOMPARE(b->cursorPosition(), qsizetype(3));
    QCOMPARE(changed.size(), 0);

    waiting.reset();
    b->paste();
    QVERIFY(waiting);
    QVERIFY(waiting->prepare({}));
    b->setText(platform::CompactText(QStringLiteral("ab")));
    b->setCursorPosition(1);
    waiting->commit();
    QCOMPARE(b->text(), QStringLiteral("a01234b"));
    QCOMPARE(b->cursorPosition(), qsizetype(6));

    waiting.reset();
    QGuiApplication::clipboard()->setText(QStringLiteral("9999"));
    b->paste();
    QVERIFY(!waiting);
    QCOMPARE(b->text(), QStringLiteral("a012349999b"));
}

// The rows are drawn from the one-byte form exactly as from UTF-16: the same
// pixels for the same text, selection and caret, the characters of bytes 0x80
// to 0x9F included.
void BigTextEditTest::bothFormsPaintAlike() {
    const QString first = digits(7) + QStringLiteral("\u20AC\u00E9\u00D7\u0178\u2122") + digits(6);
    BigTextEdit* b = box({}, 10);
    auto paint = [&](const platform::CompactLines& lines) {
        b->setLines(lines);
        b->setSelection(4, 16);
        return b->viewport()->grab().toImage();
    };
    const platform::CompactText narrow(first);
    QVERIFY(narrow.isNarrow());
    platform::CompactText wide(QStringLiteral("\u03C0"));
    wide.replace(0, 1, narrow);
    QVERIFY(!wide.isNarrow());
    QCOMPARE(wide.toString(), first);
    const QImage fromBytes = paint({narrow, platform::CompactText(QStringLiteral("N\u00FAmero"))});
    const QImage fromUtf16 = paint({wide, platform::CompactText(QStringLiteral("N\u00FAmero"))});
    QCOMPARE(fromBytes, fromUtf16);
    // And not the same as another text: the comparison sees the glyphs.
    const QImage other = paint({platform::CompactText(QString(first).replace(u'\u20AC', u'E')),
                                platform::CompactText(QStringLiteral("N\u00FAmero"))});
    QVERIFY(other != fromBytes);
}

QTEST_MAIN(BigTextEditTest)
#include "big_text_edit_test.moc"
