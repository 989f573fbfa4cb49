// The big text boxes as a screen reader sees them: the entry field and the
// history answer through Qt's accessibility interfaces with the text, caret,
// selection and places the boxes show, and report their changes.
#include <QAccessible>
#include <QScrollBar>
#include <QTest>
#include <cmath>
// Qt's own accessibility tests switch accessibility on this way where no
// platform bridge does it (the offscreen platform).
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <memory>

#include "widgets/big_text_edit.hpp"
#include "widgets/entry_field.hpp"

using numelio::widgets::BigTextEdit;
using numelio::widgets::EntryField;

namespace {

// Null when the widget has no accessible interface or that one offers no text. The pointer belongs
// to Qt's own cache of interfaces, so callers use it and never delete it.
QAccessibleTextInterface* textOf(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->textInterface() : nullptr;
}

// The events sent while accessibility is on, as (type, position, text).
struct Seen {
    QAccessible::Event type;
    // Starts at -1 in recordEvent; each event type kept there sets it to an offset in the text.
    int position;
    // Holds inserted or updated text. A selection change puts its end here as a decimal number,
    // and removals and caret moves leave it empty.
    QString text;
};
// The update handler is a plain function that cannot capture a test's local list, so the list is
// reached through this pointer. While it is null, recordEvent drops what it gets.
QList<Seen>* seenEvents = nullptr;

// Reads the fields through the event class that belongs to the reported type, so each cast must
// match its case label.
void recordEvent(QAccessibleEvent* event) {
    if (!seenEvents) return;
    Seen seen{event->type(), -1, QString()};
    switch (event->type()) {
        case QAccessible::TextInserted:
            seen.position = static_cast<QAccessibleTextInsertEvent*>(event)->changePosition();
            seen.text = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
            break;
        case QAccessible::TextRemoved:
            seen.position = static_cast<QAccessibleTextRemoveEvent*>(event)->changePosition();
            break;
        case QAccessible::TextUpdated:
            seen.position = static_cast<QAccessibleTextUpdateEvent*>(event)->changePosition();
            seen.text = static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
            break;
        case QAccessible::TextCaretMoved:
            seen.position = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
            break;
        case QAccessible::TextSelectionChanged:
            seen.position = static_cast<QAccessibleTextSelectionEvent*>(event)->selectionStart();
            // A selection from 1 to 2 is thus recorded as position 1 and text "2".
            seen.text = QString::number(static_cast<QAccessibleTextSelectionEvent*>(event)->selectionEnd());
            break;
        default:
            // Types not listed are left out of the list altogether, so focus or state events
            // cannot shift the order that the tests search.
            return;
    }
    seenEvents->append(seen);
}

}  // namespace

class BigTextAccessibleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    // Both boxes are children of the window, which deletes them; these pointers hold only between
    // init() and cleanup().
    EntryField* entry = nullptr;
    BigTextEdit* history = nullptr;

    // Gives the history `columns` characters a row.
    void setColumns(int columns) {
        // Rounded up so that a fractional advance does not cost the last column: 10 columns at
        // 8.43 pixels need 84.3, and 84 would fall short.
        const int w = 2 * BigTextEdit::TextMargin + int(std::ceil(columns * history->characterAdvance()));
        // The width wanted is the viewport's, so what the frame takes, the widget's width less the
        // viewport's, is added back.
        history->resize(history->width() - history->viewport()->width() + w, 200);
        // A mismatch here fails the test but returns only from this helper; the calling test runs
        // on.
        QCOMPARE(history->columns(), columns);
    }

private slots:
    // Qt Test calls this before each test function and before each data row, so no text, caret or
    // scroll position carries over.
    void init() {
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        entry = new EntryField(window.get());
        entry->setAcceptLineBreaks(false);
        entry->setGeometry(0, 0, 400, 40);
        history = new BigTextEdit(window.get());
        history->setReadOnly(true);
        // A bar that came and went with the text would change the viewport's width, and with it
        // the columns. The hidden bar still holds the scroll position, which characterPlaces sets.
        history->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        history->setGeometry(0, 50, 400, 200);
        window->show();
        // The places checked in global coordinates need a window that is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() { window.reset(); }

    void states() {
        QAccessibleInterface* e = QAccessible::queryAccessibleInterface(entry);
        QAccessibleInterface* h = QAccessible::queryAccessibleInterface(history);
        QVERIFY(e->state().editable && !e->state().readOnly && !e->state().multiLine);
        QVERIFY(!h->state().editable && h->state().readOnly && h->state().multiLine);
        QVERIFY(e->editableTextInterface());
        // A read-only box offers no editing interface at all, rather than one whose calls do
        // nothing.
        QVERIFY(!h->editableTextInterface());
    }

    // Text, caret and selection follow what the entry shows, whichever side
    // moves them.
    void entryFollowsTheWidget() {
        QAccessibleTextInterface* text = textOf(entry);
        QVERIFY(text);
        entry->setText(QStringLiteral("1.234,5678"));
        QCOMPARE(text->characterCount(), 10);
        QCOMPARE(text->text(0, 10), entry->text());
        QCOMPARE(QAccessible::queryAccessibleInterface(entry)->text(QAccessible::Value), entry->text());

        entry->setFocus();
        QTest::keyClick(entry, Qt::Key_End);
        QCOMPARE(text->cursorPosition(), 10);
        // The anchor stays at 10 while the caret goes to 9 and then 8. The selection is still
        // reported in ascending order, as 8 to 10, though the caret is at its start.
        QTest::keyClick(entry, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(entry, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(text->cursorPosition(), 8);
        QCOMPARE(text->selectionCount(), 1);
        int start = 0, end = 0;
        text->selection(0, &start, &end);
        QCOMPARE(std::make_pair(start, end), std::make_pair(8, 10));

        // The first argument is the selection's index, and the end is exclusive: 1 to 5 takes the
        // four characters ".234" and leaves the caret at 5.
        text->setSelection(0, 1, 5);
        QCOMPARE(entry->selectedText(), QStringLiteral(".234"));
        QCOMPARE(entry->cursorPosition(), 5);
        // This drops the highlight and not the characters; the "1.2" selected further down still
        // comes from the same text.
        text->removeSelection(0);
        QCOMPARE(text->selectionCount(), 0);
        QVERIFY(!entry->hasSelection());
        text->setCursorPosition(2);
        QCOMPARE(entry->cursorPosition(), 2);
        text->addSelection(0, 3);
        QCOMPARE(entry->selectedText(), QStringLiteral("1.2"));
    }

    // Ranges across the history's lines read as the widget's text does.
    void historyRanges() {
        // The lengths 9, 3, 1, 0 and 3 with four line breaks make 20 characters. The empty line
        // puts two breaks side by side.
        history->setLines({QStringLiteral("Number: 1"), QStringLiteral("2,0"), QStringLiteral("+"),
                           QString(), QStringLiteral("5,0")});
        QAccessibleTextInterface* text = textOf(history);
        const QString all = history->text();
        QCOMPARE(text->characterCount(), all.size());
        // Covers all 231 ranges with a <= b, so each one that starts, ends or lies empty at a line
        // break is tried.
        for (int a = 0; a <= all.size(); ++a)
            for (int b = a; b <= all.size(); ++b)
                QCOMPARE(text->text(a, b), all.mid(a, b - a));
        // Offsets outside the text are clamped to it, while a start behind the end gives an empty
        // string and is not swapped.
        QCOMPARE(text->text(-5, 1000), all);
        QCOMPARE(text->text(7, 3), QString());
    }

    // The lines are held in one byte per character, or as UTF-16 for a line
    // with a character outside Windows-1252: ranges read the same in both,
    // the characters of bytes 0x80 to 0x9F included.
    void rangesInBothForms() {
        // In Windows-1252 the euro sign is byte 0x80 and U+0178 is 0x9F, the two ends of the range
        // where bytes differ from Latin-1. Pi has no byte there, so its line is the UTF-16 one.
        history->setLines({QStringLiteral("N\u00FAmero: 1"), QStringLiteral("\u20AC1,5\u0178"),
                           QStringLiteral("\u00D7"), QStringLiteral("\u03C0 2,0"), QString(), QStringLiteral("=")});
        QVERIFY(history->compactLine(1).isNarrow());
        QVERIFY(!history->compactLine(3).isNarrow());
        QAccessibleTextInterface* text = textOf(history);
        const QString all = history->text();
        // The ranges below are compared with the widget's own text, so that text is first checked
        // against a literal.
        QCOMPARE(all, QStringLiteral("N\u00FAmero: 1\n\u20AC1,5\u0178\n\u00D7\n\u03C0 2,0\n\n="));
        QCOMPARE(text->characterCount(), all.size());
        for (int a = 0; a <= all.size(); ++a)
            for (int b = a; b <= all.size(); ++b)
                QCOMPARE(text->text(a, b), all.mid(a, b - a));
        int start = 0, end = 0;
        // The first line fills offsets 0 to 8 and its break is 9, so the euro sign is at 10.
        QCOMPARE(text->textAtOffset(10, QAccessible::CharBoundary, &start, &end), QStringLiteral("\u20AC"));
        QCOMPARE(QAccessible::queryAccessibleInterface(history)->text(QAccessible::Value), all);
    }

    // Segments by character, word, line (the box's rows) and paragraph (its
    // lines), at, before and after an offset.
    void segments_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("boundary");
        QTest::addColumn<QStringList>("expected");  // before, at, after as "start:end:text"
        const int ch = QAccessible::CharBoundary, word = QAccessible::WordBoundary,
                  line = QAccessible::LineBoundary, par = QAccessible::ParagraphBoundary;
        // Text: "Number: 1.234,5" "\n" "x 12345678901234567890" (a row is 10
        // characters wide, so the second line takes three rows).
        QTest::newRow("character")
            << 2 << ch << QStringList{"1:2:u", "2:3:m", "3:4:b"};
        // The first line has 15 characters, so its break is offset 15 and the second line starts
        // at 16. The break counts as a character of its own.
        QTest::newRow("character at a line break")
            << 15 << ch << QStringList{"14:15:5", "15:16:\n", "16:17:x"};
        // The point and the comma stay inside the number, 8 to 15, while the space before it and
        // the break after it are segments of their own.
        QTest::newRow("word with grouping marks")
            << 10 << word << QStringList{"7:8: ", "8:15:1.234,5", "15:16:\n"};
        // Where no segment exists on a side, the answer is an empty string with both offsets at
        // -1.
        QTest::newRow("word, first")
            << 0 << word << QStringList{"-1:-1:", "0:6:Number", "6:7::"};
        // A word ignores wrapping: the twenty digits from 18 to 38 lie on three rows and come back
        // whole.
        QTest::newRow("long word")
            << 30 << word << QStringList{"17:18: ", "18:38:12345678901234567890", "-1:-1:"};
        // The second line starts at 16, so its rows start at 16, 26 and 36, and offset 28 is on
        // the middle one.
        QTest::newRow("row of a wrapped line")
            << 28 << line << QStringList{"16:26:x 12345678", "26:36:9012345678", "36:38:90"};
        // The last row of a line includes the line break: 10 to 16 is "234,5" and the break.
        QTest::newRow("first row")
            << 3 << line << QStringList{"-1:-1:", "0:10:Number: 1.", "10:16:234,5\n"};
        QTest::newRow("paragraph")
            << 3 << par << QStringList{"-1:-1:", "0:16:Number: 1.234,5\n", "16:38:x 12345678901234567890"};
        // Offset 38 is the end of the text, behind the last character, and still belongs to the
        // last paragraph.
        QTest::newRow("last paragraph")
            << 38 << par << QStringList{"0:16:Number: 1.234,5\n", "16:38:x 12345678901234567890", "-1:-1:"};
        // At the end the character is an empty segment, 38 to 38, which differs from the -1 pair
        // given when there is none.
        QTest::newRow("character at the end")
            << 38 << ch << QStringList{"37:38:0", "38:38:", "-1:-1:"};
    }
    void segments() {
        QFETCH(int, offset);
        QFETCH(int, boundary);
        QFETCH(QStringList, expected);
        history->setLines({QStringLiteral("Number: 1.234,5"), QStringLiteral("x 12345678901234567890")});
        // The expected rows hold only at ten columns.
        setColumns(10);
        QAccessibleTextInterface* text = textOf(history);
        const auto type = QAccessible::TextBoundaryType(boundary);
        int start = 0, end = 0;
        // Captures start and end by reference. The text call is this lambda's argument, so it has
        // already filled both when they are formatted.
        const auto show = [&](const QString& t) { return QStringLiteral("%1:%2:%3").arg(start).arg(end).arg(t); };
        QCOMPARE(show(text->textBeforeOffset(offset, type, &start, &end)), expected[0]);
        QCOMPARE(show(text->textAtOffset(offset, type, &start, &end)), expected[1]);
        QCOMPARE(show(text->textAfterOffset(offset, type, &start, &end)), expected[2]);
        // The text is 38 long, so -1 and 39 are the nearest offsets outside it; 38 itself is
        // answered, as the rows for the end show.
        QCOMPARE(show(text->textAtOffset(-1, type, &start, &end)), QStringLiteral("-1:-1:"));
        QCOMPARE(show(text->textAtOffset(39, type, &start, &end)), QStringLiteral("-1:-1:"));
    }

    // Character places on the screen and the character under a point agree
    // with where the box draws them, also after scrolling.
    void characterPlaces() {
        QStringList lines;
        // Each line is 8 characters, such as "007 line", and a break, so line i starts at offset 9
        // * i and fits on one row of ten columns.
        for (int i = 0; i < 40; ++i) lines << QStringLiteral("%1 line").arg(i, 3, 10, QChar(u'0'));
        history->setLines(lines);
        setColumns(10);
        QAccessibleTextInterface* text = textOf(history);
        const QRect first = text->characterRect(0);
        QCOMPARE(first.topLeft(), history->viewport()->mapToGlobal(
                                      QPoint(BigTextEdit::TextMargin, BigTextEdit::TextMargin)));
        QCOMPARE(first.height(), history->rowHeight());
        QCOMPARE(text->characterRect(9).top(), first.top() + history->rowHeight());
        for (int offset : {0, 5, 9, 17, 30}) {
            const QRect r = text->characterRect(offset);
            QCOMPARE(text->offsetAtPoint(r.center()), offset);
        }
        // Row 10 starts at offset 90 and now takes the place on the screen that offset 0 had.
        history->verticalScrollBar()->setValue(10);
        QCOMPARE(text->characterRect(90).top(), first.top());
        QCOMPARE(text->offsetAtPoint(first.center()), 90);
        // A point outside the viewport gives -1 and not the nearest character.
        QCOMPARE(text->offsetAtPoint(history->viewport()->mapToGlobal(QPoint(-5, -5))), -1);
        text->scrollToSubstring(0, 3);
        QCOMPARE(history->firstVisibleRow(), 0);
        text->scrollToSubstring(200, 205);
        QCOMPARE(history->firstVisibleRow(), history->rowColumnOf(200).row);
    }

    // The entry can be edited through the interface; the history cannot.
    void editing() {
        entry->setText(QStringLiteral("123"));
        QAccessibleEditableTextInterface* edit = QAccessible::queryAccessibleInterface(entry)->editableTextInterface();
        edit->insertText(0, QStringLiteral("-"));
        QCOMPARE(entry->text(), QStringLiteral("-123"));
        // The end is exclusive: 1 to 3 covers "12", so "-123" becomes "-93".
        edit->replaceText(1, 3, QStringLiteral("9"));
        QCOMPARE(entry->text(), QStringLiteral("-93"));
        edit->deleteText(0, 1);
        QCOMPARE(entry->text(), QStringLiteral("93"));
        QCOMPARE(textOf(entry)->text(0, 2), QStringLiteral("93"));
    }

    // A number of a million digits is answered by range.
    void millionDigits() {
        QString number(1'000'000, u'7');
        // The first and last digits differ from the sevens between them, so a range that misses
        // either end of the number shows.
        number[0] = u'1';
        number[999'999] = u'9';
        entry->setText(number);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(entry);
        QAccessibleTextInterface* text = iface->textInterface();
        QCOMPARE(text->characterCount(), 1'000'000);
        // The box holds one byte per character: the value is its first 65536
        // characters, and a range converts exactly what was asked.
        QCOMPARE(iface->text(QAccessible::Value), number.left(65536));
        QCOMPARE(text->text(0, 1'000'000), number);
        QCOMPARE(text->text(1000, 1010), number.mid(1000, 10));
        QCOMPARE(text->text(999'990, 1'000'000), QStringLiteral("7777777779"));
        int start = 0, end = 0;
        QCOMPARE(text->textAtOffset(0, QAccessible::CharBoundary, &start, &end), QStringLiteral("1"));
        QCOMPARE(text->textAtOffset(500'000, QAccessible::LineBoundary, &start, &end).size(), entry->columns());
        // Integer division rounds down to the start of the row: at 47 columns, 500000 / 47 is
        // 10638 and the row starts at 499986.
        QCOMPARE(start, 500'000 / entry->columns() * entry->columns());
        entry->setCursorPosition(999'999);
        QCOMPARE(text->cursorPosition(), 999'999);
    }

    // Changes reach assistive technology as text and caret events.
    void events() {
        QList<Seen> seen;
        // The list is in place before the handler that writes to it is installed.
        seenEvents = &seen;
        QAccessible::installUpdateHandler(recordEvent);
        QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(platform);
        // Qt passes no updates to the handler while accessibility is inactive.
        platform->setActive(true);
        QVERIFY(QAccessible::isActive());
        textOf(entry);  // an assistive technology has looked at the box
        entry->setText(QStringLiteral("12"));
        entry->setFocus();
        entry->setCursorPosition(2);
        // Drops the events of the setup, so that those found below come from the four keys.
        seen.clear();
        // The keys take "12" to "123" with the caret at 3, move it to 2, select 1 to 2, and delete
        // the "2", which leaves "13".
        QTest::keyClick(entry, Qt::Key_3);
        QTest::keyClick(entry, Qt::Key_Left);
        QTest::keyClick(entry, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(entry, Qt::Key_Backspace);
        // Recording ends before the checks below, since a failed check returns from the test at
        // once.
        platform->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
        seenEvents = nullptr;

        // Gives the index of the first event of a type at or after `from`, or -1. Starting each
        // search at the event found before it also checks their order.
        const auto find = [&](QAccessible::Event type, int from = 0) {
            for (int i = from; i < seen.size(); ++i)
                if (seen[i].type == type) return i;
            return -1;
        };
        const int inserted = find(QAccessible::TextInserted);
        QVERIFY(inserted >= 0);
        QCOMPARE(seen[inserted].position, 2);
        QCOMPARE(seen[inserted].text, QStringLiteral("3"));
        const int moved = find(QAccessible::TextCaretMoved, inserted + 1);
        QVERIFY(moved >= 0);
        const int selected = find(QAccessible::TextSelectionChanged, moved);
        QVERIFY(selected >= 0);
        QCOMPARE(seen[selected].position, 1);
        QCOMPARE(seen[selected].text, QStringLiteral("2"));
        const int removed = find(QAccessible::TextRemoved, selected);
        QVERIFY(removed >= 0);
        QCOMPARE(seen[removed].position, 1);
        QCOMPARE(entry->text(), QStringLiteral("13"));
    }

    // A huge insertion is told with its first 65536 characters (the limit of
    // the accessible value), not converted whole; a small one whole.
    void hugeInsertionToldInPart() {
        QList<Seen> seen;
        seenEvents = &seen;
        QAccessible::installUpdateHandler(recordEvent);
        QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(platform);
        platform->setActive(true);
        textOf(entry);
        entry->setText(QStringLiteral("12"));
        entry->setCursorPosition(1);
        seen.clear();
        QString huge(200000, u'7');
        // The 8 is the last character that should be told and the 9 the first that should not, so
        // a cut one place off shows.
        huge[65535] = u'8';
        huge[65536] = u'9';
        entry->replaceSelection(huge);
        // The caret is now behind the long insertion, at 1 + 200000, which is the position
        // expected of the second event.
        entry->replaceSelection(QStringLiteral("45"));
        platform->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
        seenEvents = nullptr;

        QList<Seen> insertions;
        for (const Seen& s : seen)
            if (s.type == QAccessible::TextInserted)
                insertions.append(s);
        // The long insertion is told as one event, not as a series of pieces.
        QCOMPARE(insertions.size(), 2);
        QCOMPARE(insertions[0].position, 1);
        QCOMPARE(insertions[0].text, huge.left(65536));
        QCOMPARE(insertions[1].position, 200001);
        QCOMPARE(insertions[1].text, QStringLiteral("45"));
        // The shortened event does not shorten the text: 2 + 200000 + 2 characters are in the box.
        QCOMPARE(entry->length(), 200004);
    }
};

QTEST_MAIN(BigTextAccessibleTest)
#include "big_text_accessible_test.moc"
