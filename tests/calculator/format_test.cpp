// FormatNumero and FormatExibicao: edge cases, the inverse relation between
// them under every style, and numbers far longer than any screen.
#include <QTest>

#include <cstdint>
#include <string>

#include "calculator/format.hpp"
#include "calculator/number_format.hpp"
#include "fake_calculator_view.hpp"

using namespace numelio::calculator;
using numelio::calculator::tests::configure;
using numelio::settings::TConfiguracao;

// Qt Test runs a slot with a matching _data function once per table row, and the settings record
// is built anew in the slot, so no row inherits another's settings. The first tests go through the
// QString functions with a TConfiguracao; the last two call the byte converter formatNumero
// directly with a NumberFormat.
class FormatTest : public QObject {
    Q_OBJECT

private slots:
    void formatNumero_data();
    void formatNumero();
    void formatExibicao_data();
    void formatExibicao();
    void roundTrip_data();
    void roundTrip();
    void longText();
    void digitsGatheredAtEveryPlace();
    void lastDecimalSymbolInALongText_data();
    void lastDecimalSymbolInALongText();
};

// settingsTweak goes through configure, which changes just the keys it names. An empty string
// therefore means the record's defaults, and these rows rely on those: comma as decimal symbol and
// room for several decimals. The expected value is in the internal form, with a comma, no grouping
// and at least one digit on both sides, whatever D and A are.
void FormatTest::formatNumero_data() {
    QTest::addColumn<QString>("settingsTweak");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expectedValue");
    QTest::addColumn<QString>("sign");

    QTest::addRow("empty text is zero") << "" << "" << "0,0" << "";
    QTest::addRow("letters only are zero") << "" << "abc" << "0,0" << "";
    QTest::addRow("grouped display form") << "" << "1.234,50" << "1234,5" << "";
    QTest::addRow("negative zero has no sign") << "" << "-0,000" << "0,0" << "";
    QTest::addRow("a lone minus is zero without sign") << "" << "-" << "0,0" << "";
    QTest::addRow("inner minus dropped") << "" << "12-3" << "123,0" << "";
    QTest::addRow("trailing minus dropped") << "" << "5-" << "5,0" << "";
    QTest::addRow("minus after the separator dropped") << "" << "1,-5" << "1,5" << "";
    // The last comma separates, and the earlier one is dropped like any other junk: integer digits
    // 1 and 2, fraction 3.
    QTest::addRow("only the last decimal symbol counts") << "" << "1,2,3" << "12,3" << "";
    QTest::addRow("missing integer part") << "" << ",5" << "0,5" << "";
    QTest::addRow("leading minus gives the sign") << "" << "-1.234,5" << "1234,5" << "-";
    QTest::addRow("second minus dropped, first kept") << "" << "--5" << "5,0" << "-";
    // The sign is judged at index 0 of the raw text, before junk is dropped, so a single space in
    // front turns the minus into junk.
    QTest::addRow("minus not first is no sign") << "" << " -5" << "5,0" << "";
    QTest::addRow("leading and trailing zeros") << "" << "007,500" << "7,5" << "";
    QTest::addRow("spaces and letters dropped") << "" << "1 2a3x4" << "1234,0" << "";
    QTest::addRow("separator at the end") << "" << "12," << "12,0" << "";
    QTest::addRow("cut to CasasD, never rounded") << "C=3" << "0,123456" << "0,123" << "";
    QTest::addRow("nines are cut, not rounded up") << "C=3" << "0,9999" << "0,999" << "";
    QTest::addRow("cut leaves zeros, which go") << "C=3" << "1,0009" << "1,0" << "";
    // The sign is settled after the cut: 0004 becomes 000, the trailing zeros go, nothing but zero
    // is left and the minus goes with it.
    QTest::addRow("negative cut to zero loses the sign") << "C=3" << "-0,0004" << "0,0" << "";
    // CasasD counts digits kept, not characters passed over: x takes no place, 1 and 4 fill the
    // two places, and 15 is cut.
    QTest::addRow("digits beyond CasasD after junk") << "C=2" << "3,1x4-15" << "3,14" << "";
    QTest::addRow("point as decimal symbol") << "D=. A=," << "1,234.5" << "1234,5" << "";
    QTest::addRow("comma is grouping when point is decimal") << "D=. A=," << "1,5" << "15,0" << "";
    QTest::addRow("letter as decimal symbol") << "D=x A=." << "-12x75" << "12,75" << "-";
    QTest::addRow("symbols beyond ASCII") << "D=\u00B7 A=\u2019" << "1\u2019234\u00B75" << "1234,5" << "";
    QTest::addRow("decimal symbol without a Windows-1252 byte") << "D=\u2027" << "-1.2\u202734" << "12,34" << "-";
    QTest::addRow("text with a character outside Windows-1252") << "" << "\u03C01.2,5\u03C0" << "12,5" << "";
    // Both symbols have Windows-1252 bytes above 0x7F. The last bullet separates, while the first
    // bullet, the comma and the quote are dropped, which leaves 123457 and 6.
    QTest::addRow("decimal symbol of 0x80 to 0x9F") << "D=\u2022 A=\u2019" << "1\u2019234\u20225,7\u20226"
                                                     << "123457,6" << "";
    QTest::addRow("characters beyond ASCII dropped") << "" << "\u20AC1\u00B72,\u00E95" << "12,5" << "";
}

void FormatTest::formatNumero() {
    QFETCH(QString, settingsTweak);
    QFETCH(QString, text);
    QFETCH(QString, expectedValue);
    QFETCH(QString, sign);

    TConfiguracao config;
    configure(config, settingsTweak);
    // Filled beforehand so that a FormatNumero which leaves the sign untouched for a positive
    // number fails, instead of passing on an empty string.
    QString sinalNumero = QStringLiteral("stale");
    QCOMPARE(FormatNumero(text, config, sinalNumero), expectedValue);
    QCOMPARE(sinalNumero, sign);
}

// The input is the internal form, always with a comma, and the output uses the configured symbols.
// The two counters describe the digits of the value, not the characters shown.
void FormatTest::formatExibicao_data() {
    QTest::addColumn<QString>("settingsTweak");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expectedValue");
    QTest::addColumn<qsizetype>("integer");
    QTest::addColumn<qsizetype>("decimal");

    // Taking qsizetype parameters converts the plain int literals of the rows; streamed directly
    // they would not match the column type, which Qt Test checks. fromUtf8 decodes the settings
    // symbols beyond ASCII.
    auto line = [](const char* name, const char* settingsTweak, const QString& value, const QString& expectedValue,
                    qsizetype integer, qsizetype decimal) {
        QTest::addRow("%s", name) << QString::fromUtf8(settingsTweak) << value << expectedValue << integer << decimal;
    };

    line("groups of three", "", "1234567,5", "1.234.567,5", 7, 1);
    // A lone integer zero is shown but not counted, so the integer counter is 0 for any value
    // below one.
    line("zero counts no digits", "", "0,0", "0,0", 0, 0);
    line("leading fraction zeros count", "", "0,05", "0,05", 0, 2);
    line("negative whole number", "", "-12,0", "-12,0", 2, 0);
    line("negative grouped", "", "-1234,0", "-1.234,0", 4, 0);
    line("style 1: three digits stay alone", "", "123,0", "123,0", 3, 0);
    line("style 1: four digits", "", "1234,0", "1.234,0", 4, 0);
    line("style 1: six digits", "", "123456,0", "123.456,0", 6, 0);
    // Style 2 groups in twos from the right: 67, 45, 23, and the remaining 1 leads.
    line("style 2", "G=2", "1234567,0", "1.23.45.67,0", 7, 0);
    line("style 2: three digits", "G=2", "123,0", "1.23,0", 3, 0);
    line("style 2: two digits stay alone", "G=2", "12,0", "12,0", 2, 0);
    // Style 3 splits off three digits once at the right and then goes on in twos: 567, then 34,
    // then 12.
    line("style 3", "G=3", "1234567,0", "12.34.567,0", 7, 0);
    line("style 3: six digits", "G=3", "123456,0", "1.23.456,0", 6, 0);
    line("style 3: three digits stay alone", "G=3", "123,0", "123,0", 3, 0);
    line("style 3: four digits", "G=3", "1234,0", "1.234,0", 4, 0);
    line("style 0", "G=0", "1234567,0", "1234567,0", 7, 0);
    line("unknown style does not group", "G=7", "1234567,0", "1234567,0", 7, 0);
    line("fraction never grouped", "", "1,23456789", "1,23456789", 1, 8);
    line("point and comma swapped", "D=. A=,", "1234,5", "1,234.5", 4, 1);
    line("symbols beyond ASCII", "D=\u00B7 A=\u2019", "-1234567,5", QString::fromUtf8("-1\u2019234\u2019567\u00B75"), 7, 1);
    line("symbols without a Windows-1252 byte", "D=\u2027 A=\u2009", "-1234567,5",
          QString::fromUtf8("-1\u2009234\u2009567\u20275"), 7, 1);
    line("one symbol of 0x80 to 0x9F", "D=\u2022 A=\u2019 G=2", "12345,5",
          QString::fromUtf8("1\u201923\u201945\u20225"), 5, 1);
    line("no leading zero", "Z=0", "0,73", ",73", 0, 2);
    line("no leading zero, negative", "Z=0", "-0,5", "-,5", 0, 1);
    line("no leading zero keeps other integers", "Z=0", "10,5", "10,5", 2, 1);
    line("zero without leading zero", "Z=0", "0,0", ",0", 0, 0);
    // Fill zeros are display only: three places are shown, yet the decimal counter stays 0 because
    // the value has no fraction digits.
    line("fill to CasasD", "O=0 C=3", "5,0", "5,000", 1, 0);
    line("fill after digits", "O=0 C=3", "1,5", "1,500", 1, 1);
    line("fill never cuts", "O=0 C=3", "1,23456", "1,23456", 1, 5);
    line("exactly CasasD digits", "O=0 C=3", "1,234", "1,234", 1, 3);
    line("fill and no leading zero", "O=0 C=3 Z=0", "-0,5", "-,500", 0, 1);
    // 65535 is the largest value CasasD can hold as a quint16. One digit is present, so 65534
    // zeros follow.
    line("fill to the largest CasasD", "O=0 C=65535", "1,5", "1,5" + QString(65534, u'0'), 1, 1);
    line("fill by an odd count", "O=0 C=1001", "2,25", "2,25" + QString(999, u'0'), 1, 2);
}

void FormatTest::formatExibicao() {
    QFETCH(QString, settingsTweak);
    QFETCH(QString, value);
    QFETCH(QString, expectedValue);
    QFETCH(qsizetype, integer);
    QFETCH(qsizetype, decimal);

    TConfiguracao config;
    configure(config, settingsTweak);
    // Starting at -1, which is no valid count, shows whether both counters are really written,
    // even where the expected count is 0.
    DigitCounters counters{-1, -1};
    QCOMPARE(FormatExibicao(value, config, counters), expectedValue);
    QCOMPARE(counters.integer, integer);
    QCOMPARE(counters.decimal, decimal);
}

void FormatTest::roundTrip_data() {
    QTest::addColumn<QString>("settingsTweak");
    QTest::addRow("defaults") << "";
    QTest::addRow("style 0") << "G=0";
    QTest::addRow("style 2") << "G=2";
    QTest::addRow("style 3, point decimal") << "G=3 D=. A=,";
    QTest::addRow("no leading zero") << "Z=0";
    QTest::addRow("zero fill") << "O=0 C=8";
    // With these settings -0,5 loses its leading zero and is filled to twelve decimals; reading it
    // back must restore the zero and strip the fill.
    QTest::addRow("everything at once") << "G=2 Z=0 O=0 C=12 D=' A=_";
}

// FormatNumero undoes FormatExibicao under one and the same set of settings.
void FormatTest::roundTrip() {
    QFETCH(QString, settingsTweak);
    TConfiguracao config;
    configure(config, settingsTweak);

    // Values must already be in the internal form, without surplus zeros, or they could not come
    // back unchanged. No fraction may be longer than the smallest CasasD in the table, since
    // FormatNumero cuts there; the longest here has 8 digits, which C=8 just holds.
    const QStringList values = {
        "0,0",   "5,0",        "-5,0",          "0,05",        "-0,5",       "12,0",
        "123,0", "1234,0",     "-12345,000001", "1234567,5",   "100000,01", "98765432109876543210,7",
        "0,1",   "-0,00000001"};
    for (const QString& v : values) {
        DigitCounters counters;
        const QString shown = FormatExibicao(v, config, counters);
        QString sign;
        const QString magnitude = FormatNumero(shown, config, sign);
        // FormatNumero returns the magnitude and hands the sign out separately, so the two are
        // joined before comparing with the signed input.
        QCOMPARE(sign + magnitude, v);
    }
}

// A million-digit number passes both ways intact. Correctness only: the
// converters build their output in one pass, which this size would expose if not.
void FormatTest::longText() {
    TConfiguracao config;
    // A multiple of ten, so that appending blocks of ten digits ends at exactly n. It also leaves
    // one digit over when divided by three, which the size check below depends on.
    const qsizetype n = 1'000'000;
    QString integer;
    integer.reserve(n);
    while (integer.size() < n) integer += QStringLiteral("1234567890");
    const QString value = QLatin1Char('-') + integer + QStringLiteral(",5");

    DigitCounters counters;
    const QString shown = FormatExibicao(value, config, counters);
    QCOMPARE(counters.integer, n);
    QCOMPARE(counters.decimal, qsizetype(1));

    // 1 000 000 digits: a leading group of one, then 333 333 groups of three.
    QCOMPARE(shown.size(), 1 + n + (n - 1) / 3 + 2);
    QVERIFY(shown.startsWith(QStringLiteral("-1.234.567.890.123")));
    QVERIFY(shown.endsWith(QStringLiteral("234.567.890,5")));
    QCOMPARE(shown.count(u'.'), (n - 1) / 3);

    QString sign;
    QCOMPARE(FormatNumero(shown, config, sign), integer + QStringLiteral(",5"));
    QCOMPARE(sign, QStringLiteral("-"));

    // A pasted text full of decimal symbols: only the last one separates.
    QString pasted;
    // Of the 200 000 commas the last stands right before 25. The other 199 999 are dropped, so all
    // the sevens join into the integer part.
    for (int i = 0; i < 200'000; ++i) pasted += QStringLiteral("7,");
    pasted += QStringLiteral("25");
    QCOMPARE(FormatNumero(pasted, config, sign), QString(200'000, u'7') + QStringLiteral(",25"));
    QCOMPARE(sign, QString());
}

// Starts the tests without creating an application object, so code exercised here cannot count on
// one. The macro needs only the class declaration, which is why slots may still be defined below
// it.
QTEST_APPLESS_MAIN(FormatTest)
// The byte converter gathers digits sixteen bytes at a time: texts of every
// length around those blocks, with digits, leading zeros, group symbols,
// minus signs and bytes from 0x80 up at every place, read exactly as one digit
// at a time reads them.
void FormatTest::digitsGatheredAtEveryPlace() {
    // A plain model of the rules, kept apart from the converter's block-wise method so that both
    // can be compared. If the rules of formatNumero change, this must change with them.
    auto reference = [](std::string_view text, const NumberFormat& f, bool& negative) {
        const std::size_t sep = text.rfind(f.simboloD);
        const std::size_t intEnd = sep == std::string_view::npos ? text.size() : sep;
        // A leading minus is the sign unless that same byte is the decimal symbol in use.
        negative = !text.empty() && text[0] == '-' && sep != 0;
        std::string integer, fraction;
        // Zeros are skipped only while no other digit has been taken, so 007 gives 7 but 100 keeps
        // its zeros.
        for (std::size_t i = negative ? 1 : 0; i < intEnd; ++i)
            if (text[i] >= '0' && text[i] <= '9' && !(integer.empty() && text[i] == '0')) integer += text[i];
        if (sep != std::string_view::npos)
            for (std::size_t i = sep + 1; i < text.size() && fraction.size() < f.casasD; ++i)
                if (text[i] >= '0' && text[i] <= '9') fraction += text[i];
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
        // Checked after the cut and the stripping of trailing zeros: with three places, -0,0004
        // ends as an unsigned zero.
        if (integer.empty() && fraction.empty()) negative = false;
        return (integer.empty() ? std::string("0") : integer) + ',' + (fraction.empty() ? std::string("0") : fraction);
    };
    // Zero is listed twice to make leading and trailing zeros more frequent. The slash and the
    // colon are the ASCII neighbours of 0 and 9, so a digit test that is off by one at either end
    // shows up.
    const char alphabet[] = {'0', '0', '1', '5', '9', '.', ',', '-', ' ', '\xB7', '\x80', '/', ':'};
    // A fixed start value makes a failing text come back on the next run. It must not be zero,
    // because the shifts and xors below would then yield zero forever.
    std::uint64_t x = 0x2545F4914F6CDD1Dull;
    // Three places make the cut fall inside many fractions, while fifty let nearly all of them
    // through whole.
    for (int places : {3, 50}) {
        NumberFormat f;
        f.casasD = std::uint16_t(places);
        for (int length = 0; length <= 70; ++length) {
            for (int round = 0; round < 40; ++round) {
                std::string text(std::size_t(length), '0');
                for (char& c : text) {
                    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
                    c = alphabet[x % sizeof alphabet];
                }
                bool expectedNegative = false;
                const std::string expected = reference(text, f, expectedNegative);
                // formatNumero appends to the string it is given, and the leading x proves that
                // existing content survives.
                std::string out = "x";
                const bool negative = numelio::calculator::formatNumero(text, f, out);
                QCOMPARE(QString::fromLatin1(out), QStringLiteral("x") + QString::fromLatin1(expected));
                QCOMPARE(negative, expectedNegative);
            }
        }
    }
}

// The decimal symbol of a text longer than the formatter's pieces (2^22
// bytes) is found wherever it lies: in the first piece, in the last, on both
// sides of a boundary (the last one counts), or nowhere.
void FormatTest::lastDecimalSymbolInALongText_data() {
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<QList<qsizetype>>("symbols");
    // Has to match the formatter's own piece size; otherwise the rows still pass but no longer
    // test the boundaries.
    const qsizetype piece = qsizetype(1) << 22;
    QTest::addRow("none") << piece * 2 + 5 << QList<qsizetype>{};
    QTest::addRow("only in the first piece") << piece + 7 << QList<qsizetype>{3};
    QTest::addRow("last byte of a piece") << piece * 2 + 9 << QList<qsizetype>{piece - 1};
    QTest::addRow("first byte of a piece") << piece * 2 + 9 << QList<qsizetype>{piece};
    // The comma at piece + 2 counts. Of the piece + 2 bytes before it two are commas, so the
    // integer part has exactly piece digits. Positions must be listed in ascending order, as the
    // test takes the last entry for the separator.
    QTest::addRow("both sides of a boundary") << piece * 2 + 9 << QList<qsizetype>{10, piece - 1, piece + 2};
    QTest::addRow("in the last piece, near the end") << piece * 3 + 1 << QList<qsizetype>{5, piece * 3 - 2};
}

void FormatTest::lastDecimalSymbolInALongText() {
    QFETCH(qsizetype, length);
    QFETCH(QList<qsizetype>, symbols);
    std::string text(std::size_t(length), '0');
    // Digits run from 1 to 9 without a zero, so nothing is stripped at either end and the expected
    // text can be copied straight from the input.
    for (qsizetype i = 0; i < length; ++i) text[std::size_t(i)] = char('1' + i % 9);
    for (const qsizetype at : symbols) text[std::size_t(at)] = ',';
    NumberFormat f;
    f.casasD = 50;
    std::string out;
    QCOMPARE(numelio::calculator::formatNumero(text, f, out), false);
    std::string expected;
    // Without a symbol the whole text is the integer part, and the fraction becomes a single 0.
    const qsizetype last = symbols.isEmpty() ? length : symbols.back();
    for (qsizetype i = 0; i < last; ++i)
        if (text[std::size_t(i)] != ',') expected += text[std::size_t(i)];
    expected += ',';
    if (symbols.isEmpty()) expected += '0';
    else expected += text.substr(std::size_t(last) + 1, 50);
    QCOMPARE(out.size(), expected.size());
    // A mismatch reports just the failed condition, not two texts of several million bytes; the
    // size check before it gives the first hint.
    QVERIFY(out == expected);
}

#include "format_test.moc"
