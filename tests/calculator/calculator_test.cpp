// The calculator driven as a user drives it: keys typed into the entry field
// (each through Memo_ValorKeyPress) and keypad buttons, read back from the fake
// window and from the calculator state.
#include <QTest>

#include "engine/operations.hpp"
#include "fake_calculator_view.hpp"

using namespace numelio::calculator;
using namespace numelio::calculator::tests;

namespace {

// These are 49 decimals, because the 50th decimal of Pi is 0 and the display drops trailing zeros.
// Rows that use this text therefore expect a decimal counter of 49, and the zero-filled row
// appends the missing 0 itself.
const QString Pi50 = QStringLiteral("3,1415926535897932384626433832795028841971693993751");

// History entries as one line each, oldest first: new entries at the end,
// without number, date or separator lines.
const QString CompactHistory = QStringLiteral("I=1 N=0 S=0");

}  // namespace

// Qt Test pairs each slot with the `_data` slot of the same name: the `_data` slot fills a table
// and the test slot runs once per row, fetching the cells by column name and type. Each run builds
// its own Bench, and characters() builds one per character, so nothing carries over between rows.
// A renamed column has to change in both slots.
class CalculatorTest : public QObject {
    Q_OBJECT

private slots:
    void sequences_data();
    void sequences();
    void noEffect_data();
    void noEffect();
    void progress_data();
    void progress();
    void characters_data();
    void characters();
    void buttons_data();
    void buttons();
    void memory_data();
    void memory();
    void memoryReadWithCurrentSettings();
    void piWithAllPlaces();
    void resetEmptiesStateAndMemory();
    void aNumberTimesItselfIsFormattedOnce_data();
    void aNumberTimesItselfIsFormattedOnce();
};

// ---- sequences of keys ------------------------------------------------------

void CalculatorTest::sequences_data() {
    // The order of these columns is the order in which the `line` helper streams its values. Qt
    // Test checks each streamed value's type against its column when the test runs, not when it
    // compiles, so a new column needs the helper, the rows and the QFETCH list changed together.
    QTest::addColumn<QString>("settingsTweak");
    QTest::addColumn<QString>("pasted");     // entry text pasted before the keys
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("history");  // lines joined by spaces
    QTest::addColumn<qsizetype>("integer");  // -1: counters never written
    QTest::addColumn<qsizetype>("decimal");

    auto line = [](const char* name, const char* settingsTweak, const char* pasted, const char* keys,
                    const QString& entry, const char* state, const char* error, const QString& history,
                    qsizetype integer, qsizetype decimal) {
        // addRow takes a printf-style format, so the name goes in as an argument; a percent sign
        // inside a name would otherwise be taken as a conversion.
        QTest::addRow("%s", name) << QString::fromUtf8(settingsTweak) << QString::fromUtf8(pasted)
                                  << QString::fromUtf8(keys) << entry << QString::fromUtf8(state)
                                  << QString::fromUtf8(error) << history << integer << decimal;
    };
    // The text expected in the error line after a failed operation. The value the engine returned,
    // 0,0 in these rows, still goes to the entry and to the history.
    const char* E = "#Erro#";

    // Each transition of the state machine.
    line("idle + operator: entry is ValorA", "", "", "2+", "", "A:2,0 Op:+", "", "", -1, -1);
    // An empty entry reads as zero, so an operator pressed on its own stores 0,0 as the first
    // operand. The rows with repeated operators and repeated equals below rest on the same rule.
    line("idle + operator on an empty entry", "", "", "+", "", "A:0,0 Op:+", "", "", -1, -1);
    line("idle + equals: entry is ValorA only", "", "", "2=", "", "A:2,0", "", "", -1, -1);
    line("idle + percent: entry is ValorA only", "", "", "2%", "", "A:2,0", "", "", -1, -1);
    // With one operand stored and no operator pending, the operator now typed does two jobs: it
    // calculates 2 + 3 = 5, then stays pending with 5,0 as the new first operand. The counters are
    // 0 and 0, not 1 and 0, because the entry is emptied after the result.
    line("first operand + operator: calculates and chains", "", "", "2=3+", "", "A:5,0 Op:+", "",
          "2,0 + 3,0 = 5,0", 0, 0);
    line("first operand + equals: ValorB only", "", "", "2=3=", "", "A:2,0 B:3,0", "", "", -1, -1);
    line("first operand + percent: ValorB unadjusted", "", "", "2=3%", "", "A:2,0 B:3,0", "", "", -1, -1);
    // The + typed earlier does the calculation, 2 + 3 = 5; the * just typed is merely stored for
    // the next one.
    line("pending + operator: the pending one is used", "", "", "2+3*", "", "A:5,0 Op:*", "",
          "2,0 + 3,0 = 5,0", 0, 0);
    line("pending + equals", "", "", "2+3=", "5,0", "", "", "2,0 + 3,0 = 5,0", 1, 0);
    // With + pending, the percentage is taken of the first operand: 10% of 200 is 20, and 200 + 20
    // = 220. The three integer digits of the result give the counter 3.
    line("pending + percent", "", "", "200+10%", "220,0", "", "", "200,0 + 20,0 = 220,0", 3, 0);
    // Both operands are already stored, so the typed 4 is discarded and the + calculates 2 + 3.
    // The next two rows show that equals and percent do nothing here and leave the 4 in the entry.
    line("two operands + operator: entry not read", "", "", "2=3=4+", "", "A:5,0 Op:+", "",
          "2,0 + 3,0 = 5,0", 0, 0);
    line("two operands + equals: nothing", "", "", "2=3=4=", "4", "A:2,0 B:3,0", "", "", -1, -1);
    line("two operands + percent: nothing", "", "", "2=3=4%", "4", "A:2,0 B:3,0", "", "", -1, -1);
    line("C in pending", "", "", "2+3c", "", "", "", "", -1, -1);
    line("C in two operands", "", "", "2=3=4c", "", "", "", "", -1, -1);
    // Two calculations come from one key: 9 + 16 = 25 first, then the root of 25. Both are
    // recorded, in that order, and no state is left pending.
    line("root completes the pending calculation first", "", "", "9+16r", "5,0", "", "",
          QStringLiteral("9,0 + 16,0 = 25,0 V\u00AF 25,0 = 5,0"), 1, 0);
    line("root in idle", "", "", "25r", "5,0", "", "", QStringLiteral("V\u00AF 25,0 = 5,0"), 1, 0);
    line("root in first operand replaces ValorA", "", "", "2=25r", "5,0", "", "",
          QStringLiteral("V\u00AF 25,0 = 5,0"), 1, 0);
    line("root in two operands empties ValorB", "", "", "2=3=25r", "5,0", "", "",
          QStringLiteral("V\u00AF 25,0 = 5,0"), 1, 0);

    // Chains and repeated keys.
    line("2 + 3 + 4 =", "", "", "2+3+4=", "9,0", "", "", "2,0 + 3,0 = 5,0 5,0 + 4,0 = 9,0", 1, 0);
    line("after a chained operator the entry and counters are empty", "", "", "2+3+", "", "A:5,0 Op:+",
          "", "2,0 + 3,0 = 5,0", 0, 0);
    line("no precedence: 2 × 3 − 1 =", "", "", "2*3-1=", "5,0", "", "",
          QStringLiteral("2,0 \u00D7 3,0 = 6,0 6,0 - 1,0 = 5,0"), 1, 0);
    // The second + reads the empty entry as zero, so 2 + 0 is calculated and recorded. A repeated
    // operator is thus a full calculation, not a correction of the first; the next row shows the
    // same when the operator changes.
    line("+ twice adds zero and keeps +", "", "", "2++", "", "A:2,0 Op:+", "", "2,0 + 0,0 = 2,0", 0, 0);
    line("+ then − adds zero and leaves −", "", "", "2+-", "", "A:2,0 Op:-", "", "2,0 + 0,0 = 2,0", 0, 0);
    line("equals twice with nothing typed", "", "", "==", "", "A:0,0 B:0,0", "", "", -1, -1);
    line("equals three times", "", "", "===", "", "A:0,0 B:0,0", "", "", -1, -1);
    // A leading minus is stored as the operator with 0,0 before it, and the 5 stays in the entry.
    // Rows that need a negative operand therefore use the sign key i or pasted text.
    line("minus typed first is the operator", "", "", "-5", "5", "A:0,0 Op:-", "", "", -1, -1);
    // The pasted text skips the key handler, so its minus is part of the number. The counters
    // count digits alone: -1.233,5 has 4 integer digits and 1 decimal, with sign and symbols left
    // out.
    line("pasted negative operand", "", "-1.234,5", "+1=", "-1.233,5", "", "",
          "-1.234,5 + 1,0 = -1.233,5", 4, 1);
    // Letters are skipped and the point is the grouping symbol under the default settings, so
    // 1a2x.3 reads as 123.
    line("typed junk is ignored when read", "", "", "1a2x.3+1=", "124,0", "", "", "123,0 + 1,0 = 124,0", 3,
          0);

    // Percent: the history shows the adjusted second operand.
    line("percent of a subtraction", "", "", "200-10%", "180,0", "", "", "200,0 - 20,0 = 180,0", 3, 0);
    // For multiplication, both divisions and the remainder, the percentage becomes a plain
    // fraction and the first operand is not involved: 10% is 0,1, so 200 × 0,1 = 20 and 200 ÷ 0,1
    // = 2000. In the remainder row 200% is 2, and 7,25 less three times 2 leaves 1,25.
    line("percent of a product", "", "", "200*10%", "20,0", "", "",
          QStringLiteral("200,0 \u00D7 0,1 = 20,0"), 2, 0);
    line("percent of a quotient", "", "", "200/10%", "2.000,0", "", "",
          QStringLiteral("200,0 \u00F7 0,1 = 2.000,0"), 4, 0);
    line("percent of an integer quotient", "", "", "200\\10%", "2.000,0", "", "", "200,0 \\ 0,1 = 2.000,0",
          4, 0);
    line("percent of a remainder", "", "", "7,25|200%", "1,25", "", "", "7,25 Remain 2,0 = 1,25", 1, 2);
    // The percentage is taken of 200, not of -200: the second operand is 20, and -200 + 20 = -180.
    // Using the signed value would give -220.
    line("negative first operand: percent of its magnitude", "", "", "200i+10%", "-180,0", "", "",
          "-200,0 + 20,0 = -180,0", 3, 0);
    line("negative first operand times percent", "", "", "200i*10%", "-20,0", "", "",
          QStringLiteral("-200,0 \u00D7 0,1 = -20,0"), 2, 0);
    line("negative percentage keeps its sign", "", "", "200+10i%", "180,0", "", "",
          "200,0 + -20,0 = 180,0", 3, 0);

    // Errors: the returned value is shown and recorded; the last engine call decides the line.
    line("1 ÷ 0 =", "", "", "1/0=", "0,0", "", E, QStringLiteral("1,0 \u00F7 0,0 = 0,0"), 0, 0);
    // C empties the entry and the error line but does not remove the history entry, and the
    // counters keep the 0 and 0 written by the failed division.
    line("C empties the error line", "", "", "1/0=c", "", "", "", QStringLiteral("1,0 \u00F7 0,0 = 0,0"), 0,
          0);
    // The d (CE) empties the 0,0 left by the failure; without it the 2 would be typed onto that
    // text.
    line("the next operation empties the error line", "", "", "1/0=d2+3=", "5,0", "", "",
          QStringLiteral("1,0 \u00F7 0,0 = 0,0 2,0 + 3,0 = 5,0"), 1, 0);
    // The 0,0 returned by the failed division becomes the first operand of the addition. That
    // addition succeeds, so the error line ends up empty although the chain began with an error.
    line("the failed value chains on", "", "", "1/0+5=", "5,0", "", "",
          QStringLiteral("1,0 \u00F7 0,0 = 0,0 0,0 + 5,0 = 5,0"), 1, 0);
    // Two engine calls happen here: turning 0 into a percentage succeeds, then 5 ÷ 0 fails. The
    // error line follows the second one.
    line("percent division succeeds, the quotient fails", "", "", "5/0%", "0,0", "", E,
          QStringLiteral("5,0 \u00F7 0,0 = 0,0"), 0, 0);
    line("integer quotient by zero", "", "", "5\\0=", "0,0", "", E, "5,0 \\ 0,0 = 0,0", 0, 0);
    line("root of a negative number", "", "", "4ir", "0,0", "", E, QStringLiteral("V\u00AF -4,0 = 0,0"), 0,
          0);
    line("root of zero", "", "", "r", "0,0", "", E, QStringLiteral("V\u00AF 0,0 = 0,0"), 0, 0);

    // Settings read at each step.
    line("operands cut to CasasD", "C=3", "", "1,23456+0=", "1,234", "", "", "1,234 + 0,0 = 1,234", 1, 3);
    line("division cut to CasasD", "C=5", "", "2/3=", "0,66666", "", "", QStringLiteral("2,0 \u00F7 3,0 = 0,66666"),
          0, 5);
    line("results in the user's symbols are read back", "D=. A=,", "", "1234.5+1+1=", "1,236.5", "", "",
          "1,234.5 + 1.0 = 1,235.5 1,235.5 + 1.0 = 1,236.5", 4, 1);
    // Zero filling changes the text but not the counters: 0,250 shows three places, yet its value
    // 0,25 has two decimals and no integer digit, hence 0 and 2.
    line("zero-filled result, counters from its value", "O=0 C=3", "", "1/4=", "0,250", "", "",
          QStringLiteral("1,000 \u00F7 4,000 = 0,250"), 0, 2);
    line("grouped result", "", "", "1234567+1=", "1.234.568,0", "", "", "1.234.567,0 + 1,0 = 1.234.568,0", 7,
          0);

    // Sign change and Pi change only the entry.
    line("-/+ on an empty entry", "", "", "i", "0,0", "", "", "", 0, 0);
    // The sign key rewrites the typed text in display form, adding the grouping: 1234,5 becomes
    // -1.234,5. Pressing it again takes off the sign but keeps the grouping.
    line("-/+ makes a display-form negative", "", "", "1234,5i", "-1.234,5", "", "", "", 4, 1);
    line("-/+ twice", "", "", "1234,5ii", "1.234,5", "", "", "", 4, 1);
    // The value decides, not the typed text: 0,000 is zero, so it becomes 0,0 without a sign.
    line("-/+ never signs zero", "", "", "0,000i", "0,0", "", "", "", 0, 0);
    line("-/+ without leading zero", "Z=0", "", "0,5i", "-,5", "", "", "", 0, 1);
    line("-/+ on a pasted negative", "", "-7", "i", "7,0", "", "", "", 1, 0);
    line("-/+ leaves the pending operation", "", "", "2+3i", "-3,0", "A:2,0 Op:+", "", "", 1, 0);
    line("Pi cut to 50 places", "", "", "p", Pi50, "", "", "", 1, 49);
    line("Pi with a point", "D=. A=,", "", "p", QString(Pi50).replace(u',', u'.'), "", "", "", 1, 49);
    line("Pi cut to one place", "C=1", "", "p", "3,1", "", "", "", 1, 1);
    line("Pi zero-filled back to 50 places", "O=0", "", "p", Pi50 + u'0', "", "", "", 1, 49);
    // Adding 2 changes just the integer digit, 3 to 5, and leaves every decimal alone, so the
    // expected sum is Pi50 with its first character replaced.
    line("Pi as second operand", "", "", "2+p=", QString(Pi50).replace(0, 1, u'5'), "", "",
          "2,0 + " + Pi50 + " = " + QString(Pi50).replace(0, 1, u'5'), 1, 49);
}

void CalculatorTest::sequences() {
    QFETCH(QString, settingsTweak);
    QFETCH(QString, pasted);
    QFETCH(QString, keys);
    QFETCH(QString, entry);
    QFETCH(QString, state);
    QFETCH(QString, error);
    QFETCH(QString, history);
    QFETCH(qsizetype, integer);
    QFETCH(qsizetype, decimal);

    Bench b;
    // The settings go in before the first key, because each step reads them as it runs. The row's
    // own tweak is appended to the compact history settings, so the expected history can be
    // written as one line of text.
    configure(b.config, CompactHistory + u' ' + settingsTweak);
    // Pasting comes first so that the keys act on the pasted text, as with -1.234,5 followed by
    // +1=.
    if (!pasted.isEmpty()) b.view.paste(pasted);
    b.typeKeys(keys);

    QCOMPARE(b.view.screen.entry, entry);
    QCOMPARE(describe(b.calc.state()), state);
    QCOMPARE(b.view.screen.error, error);
    QCOMPARE(numelio::platform::toStringList(b.calc.history().lines()).join(u' '), history);
    // The window's copy of the history has to match the calculator's own lines; a line recorded
    // without being shown, or the reverse, fails here.
    QCOMPARE(b.view.screen.history, numelio::platform::toStringList(b.calc.history().lines()));
    QCOMPARE(b.view.screen.integer, integer);
    QCOMPARE(b.view.screen.decimal, decimal);
}

// ---- keys that must leave everything as it was ------------------------------

void CalculatorTest::noEffect_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("key");
    QTest::addRow("third equals") << "==" << "=";
    QTest::addRow("percent with two operands") << "2=3=" << "%";
    QTest::addRow("equals with two operands and a typed entry") << "2=3=4" << "=";
    // An earlier calculation has filled the history and written the counters, so this row also
    // shows that an ignored key leaves those older values alone.
    QTest::addRow("two operands after a completed calculation") << "1+1=d2=3=" << "=";
    QTest::addRow("backspace at the start of the entry") << "12d" << "\b";
}

void CalculatorTest::noEffect() {
    QFETCH(QString, before);
    QFETCH(QString, key);

    Bench b;
    b.typeKeys(before);
    // These are copies taken before the key. A reference would follow the live window and the
    // comparison below would hold whatever the key did.
    const Screen screen = b.view.screen;
    const CalculationState state = b.calc.state();
    const QStringList lines = numelio::platform::toStringList(b.calc.history().lines());

    // The backspace character is a marker of this table; it is sent to the button's own method
    // instead of being typed.
    if (key == u"\b")
        b.calc.keyBackspace();
    else
        b.typeKeys(key);

    QCOMPARE(b.view.screen, screen);
    QCOMPARE(b.calc.state(), state);
    QCOMPARE(numelio::platform::toStringList(b.calc.history().lines()), lines);
}

// ---- progress panel ---------------------------------------------------------

void CalculatorTest::progress_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("steps");
    // The calls the fake window logs for one calculation, in order. The root has its own sequence,
    // with 70 and 80 in place of 60 and 90.
    const QString calculation = QStringLiteral("show 10 20 60 90 100 finish 300");
    const QString root = QStringLiteral("show 10 20 70 80 100 finish 200");
    QTest::addRow("operator without calculation") << "2+" << "";
    QTest::addRow("equals") << "2+3=" << calculation;
    QTest::addRow("percent") << "200+10%" << calculation;
    QTest::addRow("chained operator: the inner call shows nothing") << "2+3+" << calculation;
    QTest::addRow("root") << "9r" << root;
    // The panel runs through twice, once for the addition and once for the root, and the
    // calculation's sequence is complete before the root's begins.
    QTest::addRow("root completing a calculation") << "9+16r" << calculation + u' ' + root;
    QTest::addRow("M+ alone") << "5n" << "";
    // The memory key adds no positions of its own, as the row above shows; what appears here
    // belongs to the pending addition.
    QTest::addRow("M+ completing a calculation") << "2+3n" << calculation;
}

void CalculatorTest::progress() {
    QFETCH(QString, keys);
    QFETCH(QString, steps);
    Bench b;
    b.typeKeys(keys);
    QCOMPARE(b.view.screen.progress.join(u' '), steps);
}

// ---- typed characters -------------------------------------------------------

void CalculatorTest::characters_data() {
    QTest::addColumn<QString>("characters");  // each one tried on a fresh calculator
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("swallowed");
    QTest::addColumn<QString>("entry");     // "{c}" stands for the character tried
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("memory");

    QTest::addRow("operators") << "+-/*\\|" << "2" << true << "" << "A:2,0 Op:{c}" << "";
    QTest::addRow("equals and percent") << "=%" << "2" << true << "" << "A:2,0" << "";
    QTest::addRow("line breaks finish like equals") << "\r\n" << "2+3" << true << "5,0" << "" << "";
    QTest::addRow("square root") << "rR" << "25" << true << "5,0" << "" << "";
    QTest::addRow("sign change") << "iI" << "5" << true << "-5,0" << "" << "";
    QTest::addRow("pi") << "pP" << "" << true << Pi50 << "" << "";
    QTest::addRow("CE") << "dD" << "2+5" << true << "" << "A:2,0 Op:+" << "";
    QTest::addRow("C") << "cC" << "2+5" << true << "" << "" << "";
    // After 5n the entry still holds 5, so the 9 makes it 59; the recall then replaces the whole
    // entry with the register's 5,0.
    QTest::addRow("memory recall") << "mM" << "5n9" << true << "5,0" << "" << "5,0";
    QTest::addRow("M+") << "nN" << "5" << true << "5" << "" << "5,0";
    QTest::addRow("M-") << "bB" << "5" << true << "5" << "" << "-5,0";
    QTest::addRow("CM") << "jJ" << "5n" << true << "5" << "" << "";
    QTest::addRow("digits, symbols and other letters are typed")
        << "0123456789.,; _aAeExXzZ" << "" << false << "{c}" << "" << "";
}

void CalculatorTest::characters() {
    QFETCH(QString, characters);
    QFETCH(QString, before);
    QFETCH(bool, swallowed);
    QFETCH(QString, entry);
    QFETCH(QString, state);
    QFETCH(QString, memory);

    // A fresh Bench for each character keeps one key's effect out of the next. A failed comparison
    // leaves the function, so the characters after it are not tried.
    for (QChar c : characters) {
        Bench b;
        b.typeKeys(before);
        QCOMPARE(b.calc.Memo_ValorKeyPress(c), swallowed);
        // A false return means the calculator left the character to the entry field. The test then
        // inserts it as the window would, so the entry can be compared in both cases.
        if (!swallowed) b.view.replaceEntrySelection(QString(c));
        const QString character(c);
        // replace() works in place, so it is applied to a copy; otherwise the first character
        // would use up the {c} mark and later ones would be compared with the wrong text. The
        // state below is handled the same way.
        QCOMPARE(b.view.screen.entry, QString(entry).replace(QStringLiteral("{c}"), character));
        QCOMPARE(describe(b.calc.state()), QString(state).replace(QStringLiteral("{c}"), character));
        QCOMPARE(b.calc.memory(), memory);
    }
}

// ---- keypad buttons that edit the entry --------------------------------------

void CalculatorTest::buttons_data() {
    QTest::addColumn<QString>("settingsTweak");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("button");  // a digit key's text, "sep", "bs" or "ce"
    QTest::addColumn<QString>("expectedValue");

    QTest::addRow("digit at the caret") << "" << "12" << 1 << 0 << "7" << "172";
    QTest::addRow("00 key") << "" << "5" << 1 << 0 << "00" << "500";
    // The selection covers 2 and 3, so 1, the typed 000 and 4 make 10004.
    QTest::addRow("000 key replaces the selection") << "" << "1234" << 1 << 2 << "000" << "10004";
    QTest::addRow("separator key inserts SimboloD") << "" << "12" << 2 << 0 << "sep" << "12,";
    QTest::addRow("separator key with a point") << "D=. A=," << "12" << 2 << 0 << "sep" << "12.";
    QTest::addRow("backspace deletes one character before the caret") << "" << "123" << 3 << 0 << "bs" << "12";
    // The selection covers 3 and 4. The 2 just before it is what goes, giving 134, whereas an
    // ordinary text field would delete the selection.
    QTest::addRow("backspace keeps the selection, deletes before it") << "" << "1234" << 2 << 2 << "bs" << "134";
    QTest::addRow("backspace at the start") << "" << "123" << 0 << 0 << "bs" << "123";
    QTest::addRow("CE empties the entry") << "" << "123" << 1 << 1 << "ce" << "";
}

void CalculatorTest::buttons() {
    QFETCH(QString, settingsTweak);
    QFETCH(QString, entry);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, button);
    QFETCH(QString, expectedValue);

    Bench b;
    configure(b.config, settingsTweak);
    b.typeKeys(QStringLiteral("2+"));  // a pending calculation that no entry key may touch
    b.view.paste(entry);
    // The positions refer to the pasted text, so the selection has to be made after the paste.
    b.view.select(selStart, selLength);
    // The three words name buttons with methods of their own; any other text is passed on as the
    // digits of a digit key.
    if (button == u"sep")
        b.calc.keySeparator();
    else if (button == u"bs")
        b.calc.keyBackspace();
    else if (button == u"ce")
        b.calc.keyCE();
    else
        b.calc.keyDigits(button);

    QCOMPARE(b.view.screen.entry, expectedValue);
    QCOMPARE(describe(b.calc.state()), QStringLiteral("A:2,0 Op:+"));
}

// ---- memory register ----------------------------------------------------------

void CalculatorTest::memory_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("memory");
    QTest::addColumn<QString>("indicator");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("history");
    QTest::addColumn<qsizetype>("integer");
    QTest::addColumn<qsizetype>("decimal");
    QTest::addColumn<QString>("error");

    // The LL suffix gives the counters the type of their qsizetype columns where that type is 64
    // bits wide; a plain 1 would be an int, and Qt Test would reject the row when it runs.
    QTest::addRow("M+ on an empty register") << "5n" << "5" << "5,0" << "M" << "" << "" << 1LL << 0LL << "";
    QTest::addRow("M recalls the register") << "5nm" << "5,0" << "5,0" << "M" << "" << "" << 1LL << 0LL << "";
    // The counters describe the register, not the entry: 10,0 has two integer digits while the
    // entry still shows the single digit 5.
    QTest::addRow("M+ twice") << "5nn" << "5" << "10,0" << "M" << "" << "" << 2LL << 0LL << "";
    QTest::addRow("M- on an empty register") << "5b" << "5" << "-5,0" << "M" << "" << "" << 1LL << 0LL << "";
    QTest::addRow("M- of a negative entry") << "5ib" << "-5,0" << "5,0" << "M" << "" << "" << 1LL << 0LL << "";
    QTest::addRow("register in display form, counters follow it")
        << "1234567n" << "1234567" << "1.234.567,0" << "M" << "" << "" << 7LL << 0LL << "";
    // A register holding zero is not an empty one: it reads 0,0 and lights the indicator, while
    // the entry stays empty.
    QTest::addRow("M+ on an empty entry adds zero") << "n" << "" << "0,0" << "M" << "" << "" << 0LL << 0LL << "";
    QTest::addRow("M on an empty register empties the entry")
        << "12m" << "" << "" << "" << "" << "" << -1LL << -1LL << "";
    QTest::addRow("M changes only the entry") << "5nd2+m" << "5,0" << "5,0" << "M" << "A:2,0 Op:+" << "" << 1LL
                                              << 0LL << "";
    QTest::addRow("CM empties the register and the indicator")
        << "5nj" << "5" << "" << "" << "" << "" << 1LL << 0LL << "";
    QTest::addRow("M+ after CM shows the indicator again")
        << "5njn" << "5" << "5,0" << "M" << "" << "" << 1LL << 0LL << "";
    QTest::addRow("pending: M+ completes the calculation")
        << "2+3n" << "5,0" << "5,0" << "M" << "" << "2,0 + 3,0 = 5,0" << 1LL << 0LL << "";
    // The subtraction ends first with 6, which is both shown and taken from the empty register,
    // giving -6.
    QTest::addRow("pending: M- completes the calculation")
        << "10-4b" << "6,0" << "-6,0" << "M" << "" << "10,0 - 4,0 = 6,0" << 1LL << 0LL << "";
    QTest::addRow("idle after a result") << "2+3=n" << "5,0" << "5,0" << "M" << "" << "2,0 + 3,0 = 5,0" << 1LL
                                         << 0LL << "";
    QTest::addRow("first operand: ValorA replaced, then emptied")
        << "7=5n" << "5" << "5,0" << "M" << "" << "" << 1LL << 0LL << "";
    // M+ uses the typed 5 and drops the stored 7, but the second operand 3 remains, so the state
    // describes ValorB alone. The following row depends on this: its + reads 5 from the entry as
    // the first operand, finds the kept 3 and calculates 5 + 3 = 8.
    QTest::addRow("two operands: ValorB stays") << "7=3=5n" << "5" << "5,0" << "M" << "B:3,0" << "" << 1LL << 0LL
                                                << "";
    QTest::addRow("two operands: the next operator calculates with the kept ValorB")
        << "7=3=5n+" << "" << "5,0" << "M" << "A:8,0 Op:+" << "5,0 + 3,0 = 8,0" << 0LL << 0LL << "";
    QTest::addRow("M+ empties an error line") << "1/0=n" << "0,0" << "0,0" << "M" << ""
                                              << QStringLiteral("1,0 \u00F7 0,0 = 0,0") << 0LL << 0LL << "";
}

void CalculatorTest::memory() {
    QFETCH(QString, keys);
    QFETCH(QString, entry);
    QFETCH(QString, memory);
    QFETCH(QString, indicator);
    QFETCH(QString, state);
    QFETCH(QString, history);
    QFETCH(qsizetype, integer);
    QFETCH(qsizetype, decimal);
    QFETCH(QString, error);

    Bench b;
    configure(b.config, CompactHistory);
    b.typeKeys(keys);

    QCOMPARE(b.view.screen.entry, entry);
    QCOMPARE(b.calc.memory(), memory);
    QCOMPARE(b.view.screen.memoryIndicator, indicator);
    QCOMPARE(describe(b.calc.state()), state);
    QCOMPARE(numelio::platform::toStringList(b.calc.history().lines()).join(u' '), history);
    QCOMPARE(b.view.screen.integer, integer);
    QCOMPARE(b.view.screen.decimal, decimal);
    QCOMPARE(b.view.screen.error, error);
}

// The register keeps display text; a changed decimal symbol reads it anew.
void CalculatorTest::memoryReadWithCurrentSettings() {
    Bench b;
    b.typeKeys(QStringLiteral("1234,5n"));
    QCOMPARE(b.calc.memory(), QStringLiteral("1.234,5"));

    // The settings change between two keys while the register still holds the text 1.234,5, so the
    // same characters are about to be read under other symbols.
    configure(b.config, u"D=. A=,");
    // With the entry emptied, the next M+ adds zero. Any change in the register then comes from
    // rereading its text, not from the old entry.
    b.calc.keyCE();
    b.typeKeys(QStringLiteral("n"));
    // "1.234,5" read with "." as decimal symbol and "," as grouping: 1,2345.
    QCOMPARE(b.calc.memory(), QStringLiteral("1.2345"));
    QCOMPARE(b.calc.sinalMemoria(), QString());

    b.typeKeys(QStringLiteral("m"));
    QCOMPARE(b.view.screen.entry, QStringLiteral("1.2345"));
}

// Pi at the largest CasasD: the constant's own digits, trailing zeros aside.
void CalculatorTest::piWithAllPlaces() {
    Bench b;
    configure(b.config, u"C=65535 G=0");
    b.calc.keyPi();

    QString expectedValue = QString::fromLatin1(numelio::engine::ConstantePi.data(),
                                           qsizetype(numelio::engine::ConstantePi.size()));
    // One integer digit, the decimal symbol and 65535 places make 65537 characters, so the
    // constant covers the largest CasasD exactly.
    QCOMPARE(expectedValue.size(), qsizetype(65537));
    while (expectedValue.endsWith(u'0')) expectedValue.chop(1);
    QCOMPARE(b.view.screen.entry, expectedValue);
    // The 2 stands for the leading 3 and the decimal symbol, which are not decimals.
    QCOMPARE(b.view.screen.decimal, expectedValue.size() - 2);
    // The comparison above takes its expected digits from the engine's own constant; this one
    // checks the start against digits written out separately.
    QVERIFY(b.view.screen.entry.startsWith(Pi50));
}

void CalculatorTest::resetEmptiesStateAndMemory() {
    Bench b;
    b.typeKeys(QStringLiteral("5n2+3"));
    b.calc.reset();
    QCOMPARE(describe(b.calc.state()), QString());
    QCOMPARE(b.calc.memory(), QString());
    QCOMPARE(b.view.screen.memoryIndicator, QString());
    // Recalling tests the register through the entry: an emptied register empties the entry, while
    // a surviving 5 would put 5,0 there.
    b.typeKeys(QStringLiteral("m"));
    QCOMPARE(b.view.screen.entry, QString());
}

// The history lines of a number times itself share one formatted text (a
// square of 10^8 digits formats its operand once); other pairs get their own.
void CalculatorTest::aNumberTimesItselfIsFormattedOnce_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("history");
    QTest::addColumn<bool>("shared");
    QTest::newRow("square") << "1234567*1234567=" << QStringLiteral("1.234.567,0 \u00D7 1.234.567,0 = 1.524.155.677.489,0") << true;
    // Sharing depends on the value, not on how it was typed: 2,50 and 2,5 both display as 2,5. The
    // two rows below are the near misses, equal length with different digits and equal digits with
    // different signs, where sharing would record a wrong operand.
    QTest::newRow("same value, other digits") << "2,50*2,5=" << QStringLiteral("2,5 \u00D7 2,5 = 6,25") << true;
    QTest::newRow("same size, other digits") << "1234567*7654321=" << QStringLiteral("1.234.567,0 \u00D7 7.654.321,0 = 9.449.772.114.007,0")
                                             << false;
    QTest::newRow("other sign") << "5i*5=" << QStringLiteral("-5,0 \u00D7 5,0 = -25,0") << false;
}

void CalculatorTest::aNumberTimesItselfIsFormattedOnce() {
    QFETCH(QString, keys);
    QFETCH(QString, history);
    QFETCH(bool, shared);
    Bench b;
    configure(b.config, CompactHistory);
    b.typeKeys(keys);
    const numelio::platform::CompactLines& lines = b.calc.history().lines();
    QCOMPARE(numelio::platform::toStringList(lines).join(u' '), history);
    QCOMPARE(lines.at(0).bytes().constData() == lines.at(2).bytes().constData(), shared);
}

// This main creates no application object, so tests added here cannot rely on timers, queued
// signals or an event loop.
QTEST_APPLESS_MAIN(CalculatorTest)
#include "calculator_test.moc"
