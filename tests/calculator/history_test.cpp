// History entries as MemoriaDeCalcAdcionar lays them out, where they go, the
// counter label, clearing, and the window's box mirroring the model.
#include <QTest>

#include "calculator/history_file.hpp"
#include "fake_calculator_view.hpp"
#include "localisation/main_texts.hpp"

using namespace numelio::calculator;
using namespace numelio::calculator::tests;
using numelio::localisation::TextsForLanguage;

namespace {

// Month, day, hour, minute and second are all below ten, so the expected text 2024/03/05 -
// 07:08:09 also proves the zero padding.
const QDateTime Time1(QDate(2024, 3, 5), QTime(7, 8, 9));
const QDateTime Time2(QDate(2024, 12, 31), QTime(23, 59, 58));
const QString Separator(72, u'=');

// Expands the shorthand of the expected boxes: S separator line, N1/N2 number
// lines, D1/D2 date lines at Time1/Time2, E1 the entry of 2 + 3 =, E2 the
// entry of the root of 9; anything else is a line as written.
QStringList expand(const QString& summary) {
    QStringList lines;
    // Skipping empty parts makes an empty summary an empty list rather than one blank line. Since
    // | divides the parts, an expected line cannot contain that character itself.
    for (const QString& t : summary.split(u'|', Qt::SkipEmptyParts)) {
        // A part must match a code exactly, so "Number: 7" or "older 1" passes through unchanged.
        // The codes differ in length: N1|E1|S becomes 1 + 5 + 1 = 7 lines, while E2 gives only
        // four because a root has one operand.
        if (t == u"S") lines << Separator;
        else if (t == u"N1") lines << QStringLiteral("Number: 1");
        else if (t == u"N2") lines << QStringLiteral("Number: 2");
        else if (t == u"D1") lines << QStringLiteral("Date: 2024/03/05 - 07:08:09");
        else if (t == u"D2") lines << QStringLiteral("Date: 2024/12/31 - 23:59:58");
        else if (t == u"E1") lines << "2,0" << "+" << "3,0" << "=" << "5,0";
        else if (t == u"E2") lines << QStringLiteral("V\u00AF") << "9,0" << "=" << "3,0";
        else lines << t;
    }
    return lines;
}

// A calculator whose clock reads `now`.
struct BenchWithClock : Bench {
    QDateTime now = Time1;
    // The lambda holds this object's address and reads now at each call, so assigning to now moves
    // the calculator's time. The object must therefore stay in place while its calculator is in
    // use, and helpers take it by reference.
    BenchWithClock() { calc.setClock([this] { return now; }); }
};

}  // namespace

// Qt Test runs the private slots and feeds each test from the slot of the same name ending in
// _data, once per row. Each test builds its own calculator, so no history or setting carries over
// from one row to the next.
class HistoryTest : public QObject {
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void operatorLine_data();
    void operatorLine();
    void entryPerLanguage_data();
    void entryPerLanguage();
    void continuesLoadedHistory_data();
    void continuesLoadedHistory();
    void clearRestartsFromOne();
    void calculationsBeforeLoad_data();
    void calculationsBeforeLoad();
};

// Every combination of IncCalcAnt, ForNumero, ForSeparador and ForData, with
// two entries so that the placement against older history shows too.
void HistoryTest::layout_data() {
    // In the tweaks, I=1 puts new entries at the end and I=0 at the top. N, S and T switch the
    // number line, the separator and the date line. The 16 rows cover the four switches
    // completely.
    QTest::addColumn<QString>("settingsTweak");
    QTest::addColumn<QString>("box");

    QTest::addRow("top, bare") << "I=0 N=0 S=0 T=0" << "E2|E1";
    QTest::addRow("top, date") << "I=0 N=0 S=0 T=1" << "D2|E2|D1|E1";
    QTest::addRow("top, separator") << "I=0 N=0 S=1 T=0" << "E2|S|E1|S";
    // At the top the separator closes an entry, so the last line of the box is a separator even
    // with nothing older below it.
    QTest::addRow("top, separator, date") << "I=0 N=0 S=1 T=1" << "D2|E2|S|D1|E1|S";
    QTest::addRow("top, number") << "I=0 N=1 S=0 T=0" << "N2|E2|N1|E1";
    QTest::addRow("top, number, date") << "I=0 N=1 S=0 T=1" << "N2|D2|E2|N1|D1|E1";
    QTest::addRow("top, number, separator (defaults)") << "I=0 N=1 S=1 T=0" << "N2|E2|S|N1|E1|S";
    QTest::addRow("top, everything") << "I=0 N=1 S=1 T=1" << "N2|D2|E2|S|N1|D1|E1|S";
    QTest::addRow("end, bare") << "I=1 N=0 S=0 T=0" << "E1|E2";
    QTest::addRow("end, date") << "I=1 N=0 S=0 T=1" << "D1|E1|D2|E2";
    // At the end the separator comes before the entry instead, so even the first entry in an empty
    // history starts with one.
    QTest::addRow("end, separator") << "I=1 N=0 S=1 T=0" << "S|E1|S|E2";
    QTest::addRow("end, separator, date") << "I=1 N=0 S=1 T=1" << "S|D1|E1|S|D2|E2";
    QTest::addRow("end, number") << "I=1 N=1 S=0 T=0" << "N1|E1|N2|E2";
    QTest::addRow("end, number, date") << "I=1 N=1 S=0 T=1" << "N1|D1|E1|N2|D2|E2";
    QTest::addRow("end, number, separator") << "I=1 N=1 S=1 T=0" << "S|N1|E1|S|N2|E2";
    QTest::addRow("end, everything") << "I=1 N=1 S=1 T=1" << "S|N1|D1|E1|S|N2|D2|E2";
}

void HistoryTest::layout() {
    QFETCH(QString, settingsTweak);
    QFETCH(QString, box);

    BenchWithClock b;
    configure(b.config, settingsTweak);
    b.typeKeys(QStringLiteral("2+3="));
    // The clock moves between the two calculations, so the date rows pass only if each entry
    // carries the time of its own calculation.
    b.now = Time2;
    b.calc.keyCE();
    // The root key completes a calculation without the equals key, yet its entry still has an =
    // line before the result.
    b.typeKeys(QStringLiteral("9r"));

    QCOMPARE(numelio::platform::toStringList(b.calc.history().lines()), expand(box));
    // The box is compared with the model and not with the expected lines again, so a failure here
    // points at the mirroring, not at the layout.
    QCOMPARE(b.view.screen.history, numelio::platform::toStringList(b.calc.history().lines()));
    // The count is of calculations, not lines: with every switch on, the box has 15 lines and the
    // count is still 2.
    QCOMPARE(b.calc.history().QtdCalcAnt(), 2);
    QCOMPARE(b.view.screen.historyCounter, QStringLiteral("2 Previous calculations"));
}

void HistoryTest::operatorLine_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("line");

    QTest::addRow("addition") << "EN" << "7+2=" << "+";
    QTest::addRow("subtraction") << "EN" << "7-2=" << "-";
    QTest::addRow("multiplication") << "EN" << "7*2=" << QStringLiteral("\u00D7");
    QTest::addRow("division") << "EN" << "7/2=" << QStringLiteral("\u00F7");
    // The C++ escape stands for a single backslash, both as the key typed and as the line
    // expected.
    QTest::addRow("integer quotient is a backslash") << "EN" << "7\\2=" << "\\";
    QTest::addRow("integer quotient in Portuguese") << "PT" << "7\\2=" << "\\";
    QTest::addRow("remainder in English") << "EN" << "7|2=" << "Remain";
    QTest::addRow("remainder in Portuguese") << "PT" << "7|2=" << "Resto";
    QTest::addRow("remainder in Spanish") << "ES" << "7|2=" << "Resto";
}

void HistoryTest::operatorLine() {
    QFETCH(QString, language);
    QFETCH(QString, keys);
    QFETCH(QString, line);

    Bench b;
    // Without number and separator the entry is bare: first operand, operator, second operand, =,
    // result. The date line is off by default, which the size check below also relies on.
    configure(b.config, u"N=0 S=0");
    const auto* texts = TextsForLanguage(language);
    // The result is a pointer, and QVERIFY leaves the test when it is null, before the next line
    // dereferences it.
    QVERIFY(texts);
    b.calc.setTexts(*texts);
    // The texts and the caption are both in place before any key is typed, because the entry is
    // built during the typing.
    b.view.captionRest = texts->SpButton_OpResto;  // the window relabels the key with the language
    b.typeKeys(keys);

    const QStringList lines = numelio::platform::toStringList(b.calc.history().lines());
    // The size is checked first because a failed QCOMPARE returns, which keeps the index below
    // within the list.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[1], line);
}

void HistoryTest::entryPerLanguage_data() {
    QTest::addColumn<QString>("language");
    // The lines are spelled out in full because the shorthand of expand knows only the English
    // labels.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("counter");

    // Only the labels and the word for the remainder vary by language; the date format and the
    // decimal comma stay the same. The counter text has no singular form, hence "1 Previous
    // calculations".
    QTest::addRow("English") << "EN"
                             << QStringList{"Number: 1", "Date: 2024/03/05 - 07:08:09", "7,0", "Remain", "2,0",
                                            "=",         "1,0",                         Separator}
                             << "1 Previous calculations";
    QTest::addRow("Portuguese") << "PT"
                                << QStringList{QStringLiteral("N\u00FAmero: 1"), "Data: 2024/03/05 - 07:08:09",
                                               "7,0", "Resto", "2,0", "=", "1,0", Separator}
                                << QStringLiteral("1 C\u00E1lculos anteriores");
    QTest::addRow("Spanish") << "ES"
                             << QStringList{QStringLiteral("N\u00FAmero: 1"), "Fecha: 2024/03/05 - 07:08:09", "7,0",
                                            "Resto", "2,0", "=", "1,0", Separator}
                             << QStringLiteral("1 C\u00E1lculos anteriores");
}

void HistoryTest::entryPerLanguage() {
    QFETCH(QString, language);
    QFETCH(QStringList, lines);
    QFETCH(QString, counter);

    BenchWithClock b;
    // Number and separator are on by default, so adding the date gives eight lines: number, date,
    // the five of the calculation, separator.
    configure(b.config, u"T=1");
    const auto* texts = TextsForLanguage(language);
    QVERIFY(texts);
    b.calc.setTexts(*texts);
    b.view.captionRest = texts->SpButton_OpResto;
    b.typeKeys(QStringLiteral("7|2="));

    QCOMPARE(numelio::platform::toStringList(b.calc.history().lines()), lines);
    QCOMPARE(b.view.screen.history, lines);
    QCOMPARE(b.view.screen.historyCounter, counter);
}

// A history put back from its file keeps its count: the next entry is number 7.
void HistoryTest::continuesLoadedHistory_data() {
    QTest::addColumn<QString>("settingsTweak");
    QTest::addColumn<QString>("box");
    // In both rows the new entry's separator falls between it and the older lines, which keep
    // their order. The number is written out because expand has codes only for 1 and 2.
    QTest::addRow("new entries at the top") << "I=0" << "Number: 7|E1|S|older 1|older 2";
    QTest::addRow("new entries at the end") << "I=1" << "older 1|older 2|S|Number: 7|E1";
}

void HistoryTest::continuesLoadedHistory() {
    QFETCH(QString, settingsTweak);
    QFETCH(QString, box);

    Bench b;
    configure(b.config, settingsTweak);
    const QStringList oldEntries = {QStringLiteral("older 1"), QStringLiteral("older 2")};
    // Two lines are stored with a count of 6, which shows that the count is taken as given and not
    // worked out from the lines.
    b.calc.history().set(numelio::platform::toCompactLines(oldEntries), 6);
    // The test fills the box itself with the same lines, since the comparison below needs model
    // and box to start alike.
    b.view.historySetLines(numelio::platform::toCompactLines(oldEntries));
    b.typeKeys(QStringLiteral("2+3="));

    QCOMPARE(numelio::platform::toStringList(b.calc.history().lines()), expand(box));
    QCOMPARE(b.view.screen.history, numelio::platform::toStringList(b.calc.history().lines()));
    QCOMPARE(b.calc.history().QtdCalcAnt(), 7);
    QCOMPARE(b.view.screen.historyCounter, QStringLiteral("7 Previous calculations"));
}

void HistoryTest::clearRestartsFromOne() {
    Bench b;
    b.typeKeys(QStringLiteral("1+1=d2+2=d3+3="));
    QCOMPARE(b.view.screen.historyCounter, QStringLiteral("3 Previous calculations"));
    QCOMPARE(b.calc.history().QtdCalcAnt(), 3);

    b.calc.clearHistory();
    QCOMPARE(numelio::platform::toStringList(b.calc.history().lines()), QStringList());
    QCOMPARE(b.view.screen.history, QStringList());
    QCOMPARE(b.calc.history().QtdCalcAnt(), 0);
    QCOMPARE(b.view.screen.historyCounter, QStringLiteral("0 Previous calculations"));

    b.calc.keyCE();
    b.typeKeys(QStringLiteral("2+3="));
    // The entry is number 1 and not 4, so clearing resets the numbering along with the lines. The
    // configuration is untouched here, so the defaults apply: at the top, with number and
    // separator.
    QCOMPARE(numelio::platform::toStringList(b.calc.history().lines()), expand(QStringLiteral("Number: 1|E1|S")));
    QCOMPARE(b.view.screen.history, numelio::platform::toStringList(b.calc.history().lines()));
    QCOMPARE(b.view.screen.historyCounter, QStringLiteral("1 Previous calculations"));
}

// Calculations made before MEMORY.TXT is loaded: once the load has merged
// them, the box, the count and the label read exactly as if the stored history
// had been loaded first and the calculations made afterwards; from the load on
// nothing more is kept aside.
void HistoryTest::calculationsBeforeLoad_data() {
    QTest::addColumn<QString>("settingsTweak");
    QTest::addColumn<QStringList>("steps");  // keys typed, or "clear" for the clear button
    // The stored history counts 6, so one calculation gives 7 and two give 8. A clear before the
    // load discards the stored six as well, leaving only what was calculated after it.
    QTest::addColumn<int>("count");             // the count after the load

    QTest::addRow("none") << "" << QStringList{} << 6;
    // The calculation is made while the history is still empty, yet after the merge its line must
    // read Number: 7, as if the older six had been there.
    QTest::addRow("one, at the top") << "I=0" << QStringList{"2+3="} << 7;
    QTest::addRow("two, at the top") << "I=0" << QStringList{"2+3=", "d9r"} << 8;
    QTest::addRow("two, at the end") << "I=1" << QStringList{"2+3=", "d9r"} << 8;
    // The count still rises from 6 to 8 when no number lines are written.
    QTest::addRow("without numbers") << "I=0 N=0" << QStringList{"2+3=", "d9r"} << 8;
    QTest::addRow("without separators, at the end") << "I=1 S=0" << QStringList{"2+3=", "d9r"} << 8;
    // Both clocks stay at Time1, so the date lines of the two calculators can be compared
    // directly.
    QTest::addRow("with dates") << "T=1" << QStringList{"2+3="} << 7;
    QTest::addRow("cleared before the load") << "I=0" << QStringList{"2+3=", "clear", "d9r"} << 1;
    QTest::addRow("cleared, at the end") << "I=1" << QStringList{"1+1=", "d2+2=", "clear"} << 0;
}

void HistoryTest::calculationsBeforeLoad() {
    QFETCH(QString, settingsTweak);
    QFETCH(QStringList, steps);
    QFETCH(int, count);

    // The first line of the stored text is the count; the history lines follow it.
    const QStringList file{QStringLiteral("6"), QStringLiteral("older 1"), QStringLiteral("older 2")};
    const auto run = [](BenchWithClock& b, const QStringList& list) {
        for (const QString& step : list) {
            if (step == u"clear")
                b.calc.clearHistory();
            else
                b.typeKeys(step);
        }
    };

    // The stored history loaded first, then the calculations.
    BenchWithClock first;
    configure(first.config, settingsTweak);
    const MemoryContent loaded = ReadMemory(numelio::platform::toCompactLines(file));
    // This side does not go through DecideMemoryLoad: its journal is finished while still empty,
    // then the content is set just as it was read.
    first.calc.historyJournal().finish(false);
    first.calc.setHistory(loaded.lines, loaded.count);
    run(first, steps);

    // The calculations first, then the load merging them.
    BenchWithClock after;
    configure(after.config, settingsTweak);
    run(after, steps);
    // A reference, not a copy, so the checks at the end of the test see what the journal recorded
    // after the load too.
    HistoryJournal& before = after.calc.historyJournal();
    QVERIFY(before.pending());
    // The merge reads the journal, so it must come before finish, and the merged result is set
    // only after that.
    const MemoryContent merged =
        DecideMemoryLoad(true, numelio::platform::toCompactLines(file), after.config.LimparCalcAnt, before, LimitQuestion{}, ProgressPosition{});
    before.finish(false);
    after.calc.setHistory(merged.lines, merged.count);

    QCOMPARE(after.calc.history().QtdCalcAnt(), count);
    QCOMPARE(after.view.screen.historyCounter, QString::number(count) + QStringLiteral(" Previous calculations"));
    // The other calculator serves as the expected value, so a row needs no box of its own; the
    // layout itself is covered by the tests above.
    QCOMPARE(numelio::platform::toStringList(after.calc.history().lines()), numelio::platform::toStringList(first.calc.history().lines()));
    QCOMPARE(after.view.screen.history, numelio::platform::toStringList(after.calc.history().lines()));
    QCOMPARE(first.view.screen.history, numelio::platform::toStringList(first.calc.history().lines()));
    QCOMPARE(after.view.screen.historyCounter, first.view.screen.historyCounter);

    // After the load both go on alike; the journal keeps what the window did
    // since the load for the save: the clear and the one entry after it.
    for (BenchWithClock* b : {&first, &after}) {
        b->calc.keyCE();
        run(*b, {QStringLiteral("4*5="), QStringLiteral("clear"), QStringLiteral("d1+1=")});
    }
    // The entry of 4*5 was dropped by the clear, so only 1+1 remains, whatever the row typed
    // before the load.
    QCOMPARE(before.entries().size(), 1);
    // The mark of the clear must survive the entry that follows it.
    QVERIFY(before.cleared());
    QCOMPARE(numelio::platform::toStringList(after.calc.history().lines()), numelio::platform::toStringList(first.calc.history().lines()));
    QCOMPARE(after.view.screen.history, first.view.screen.history);
    QCOMPARE(after.view.screen.historyCounter, QStringLiteral("1 Previous calculations"));
}

// This main creates no application object; the tests drive the calculator through a fake view and
// need no event loop. The moc file is included below because the Q_OBJECT class is defined in this
// source file.
QTEST_APPLESS_MAIN(HistoryTest)
#include "history_test.moc"
