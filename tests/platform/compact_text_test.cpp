// CompactText: which form a text takes, round trips through both forms, the
// bytes 0x80 to 0x9F, edits that switch form, and MEMORY.TXT's lines read and
// written as bytes.
#include "platform/compact_text.hpp"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "tests/platform/platform_test_helpers.hpp"

namespace numelio::platform {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of CompactText and outside the unnamed one below. It shows the form next to the text because two
// texts in different forms can compare equal, and a failure message without the form would hide
// that difference.
inline void PrintTo(const CompactText& text, std::ostream* os) {
    *os << (text.isNarrow() ? "narrow \"" : "wide \"") << text.toString().toStdString() << '"';
}

namespace {

// A file that can't be opened gives a marker text instead of empty bytes, so a missing file can't
// pass for an empty one in a comparison.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return f.readAll();
}

// A failed ASSERT leaves only this helper, not the test that called it; the failure is still
// recorded.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Every character that Windows-1252 holds, in byte order.
QString all1252Characters() {
    QByteArray bytes;
    // Starts at 1 to leave out NUL, which gives 255 characters for the bytes 0x01 to 0xFF.
    for (int b = 1; b < 256; ++b) bytes.append(char(b));
    return decode1252(bytes);
}

struct FormRow {
    const char* name;
    QString text;
    bool narrow;
};

// Each row checks the chosen form and that nothing else depends on it: size, text, equality and
// access by index must match the QString in both forms.
TEST(CompactText, TakesTheOneByteFormExactlyWhenEveryCharacterHasAWindows1252Byte) {
    // The C1 rows differ on purpose. Byte 0x80 stands for U+20AC, so U+0080 has no byte of its own
    // and makes the text wide, while 0x81 is unassigned and maps to U+0081, which stays narrow.
    // Sizes count UTF-16 units, so the surrogate pair row has size 3.
    const FormRow rows[] = {
        {"empty", QString(), true},
        {"digits and separators", QStringLiteral("-1.234.567,89"), true},
        {"accented letters of the languages", QStringLiteral("Cálculos anteriores: número, Años"), true},
        {"operator lines", QStringLiteral("\u00D7 \u00F7 V\u00AF"), true},
        {"the characters of bytes 0x80 to 0x9F", QStringLiteral("\u20AC\u201A\u0192\u2122\u0178"), true},
        {"the unassigned bytes' C1 controls", QStringLiteral("\u0081\u008D\u008F\u0090\u009D"), true},
        {"U+00FF, the last Latin-1 character", QStringLiteral("12\u00FF"), true},
        {"a C1 control that 1252 replaced", QStringLiteral("12\u0080"), false},
        {"U+0100, just past Latin-1", QStringLiteral("12\u0100"), false},
        {"a Greek letter", QStringLiteral("1\u03C0"), false},
        {"a surrogate pair", QStringLiteral("1\U0001F600"), false},
    };
    for (const FormRow& row : rows) {
        SCOPED_TRACE(row.name);
        const CompactText t(row.text);
        EXPECT_EQ(t.isNarrow(), row.narrow);
        EXPECT_EQ(t.size(), row.text.size());
        EXPECT_EQ(t.toString(), row.text);
        EXPECT_TRUE(t == row.text);
        for (qsizetype i = 0; i < row.text.size(); ++i) EXPECT_EQ(t.at(i), row.text.at(i)) << i;
        EXPECT_EQ(t.bytes().size(), row.narrow ? row.text.size() : 0);
    }
}

TEST(CompactText, EveryByteRoundTripsThroughTheText) {
    QByteArray bytes;
    // Includes byte 0, so the length must come from the array and not from a terminator.
    for (int b = 0; b < 256; ++b) bytes.append(char(b));
    const CompactText t = CompactText::fromWindows1252(bytes);
    ASSERT_TRUE(t.isNarrow());
    const QString text = t.toString();
    // The first two bytes lie in the range where Windows-1252 differs from Latin-1; 0xE9 lies
    // where both agree and the byte value is the character.
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x9F), QChar(0x0178));
    EXPECT_EQ(text.at(0xE9), QChar(0xE9));
    const CompactText back(text);
    ASSERT_TRUE(back.isNarrow());
    EXPECT_EQ(back.bytes(), bytes);
    EXPECT_EQ(back, t);
}

TEST(CompactText, SharesItsBytesOnCopyAndSlicesInEitherForm) {
    const CompactText a = CompactText::fromWindows1252(QByteArray("123456789"));
    const CompactText b = a;
    // Compares addresses, not contents: equal pointers prove that the copy took no buffer of its
    // own. Reading through constData keeps the check from detaching either array.
    EXPECT_EQ(a.bytes().constData(), b.bytes().constData());
    EXPECT_EQ(a.sliced(2, 3).toString(), QStringLiteral("345"));
    EXPECT_TRUE(a.sliced(2, 3).isNarrow());
    // The calls to mid clamp as QString::mid does. Without a length it runs to the end, and a
    // length of 100 is cut there. Position -2 with length 4 covers -2 to 1, of which only indexes
    // 0 and 1 exist, giving "12". A position past the end gives an empty text.
    EXPECT_EQ(a.mid(7), QStringLiteral("89"));
    EXPECT_EQ(a.mid(7, 100), QStringLiteral("89"));
    EXPECT_EQ(a.mid(-2, 4), QStringLiteral("12"));
    EXPECT_EQ(a.mid(20), QString());
    QString out = QStringLiteral("x");
    // Adds to what the string already holds: two characters from index 1 go after the "x".
    a.appendTo(out, 1, 2);
    EXPECT_EQ(out, QStringLiteral("x23"));

    // The wide text has its Greek letter at index 2, so the first slice spans it and the second
    // starts just behind it.
    const CompactText w(QStringLiteral("ab\u03C0cd"));
    EXPECT_EQ(w.sliced(1, 3).toString(), QStringLiteral("b\u03C0c"));
    EXPECT_EQ(w.mid(3), QStringLiteral("cd"));
}

TEST(CompactText, AnEditWithACharacterOutside1252SwitchesToTheWideFormOnce) {
    CompactText t = CompactText::fromWindows1252(QByteArray("1234"));
    // A length of 0 removes nothing, so replace acts as an insertion before index 2.
    t.replace(2, 0, CompactText(QStringLiteral("\u20AC")));  // a 1252 character: still narrow
    EXPECT_TRUE(t.isNarrow());
    // The literal is in two parts because a hex escape takes every hex digit that follows;
    // "\x8034" would be read as a single escape.
    EXPECT_EQ(t.bytes(), QByteArray("12\x80" "34"));
    // Replaces the "2". The switch must decode the bytes already held: 0x80 has to become U+20AC,
    // as the next text check shows, and not U+0080.
    t.replace(1, 1, CompactText(QStringLiteral("\u03C0")));
    EXPECT_FALSE(t.isNarrow());
    EXPECT_EQ(t.toString(), QStringLiteral("1\u03C0\u20AC34"));
    t.replace(1, 1, CompactText(QStringLiteral("9")));  // the odd character gone: it stays wide
    EXPECT_EQ(t.toString(), QStringLiteral("19\u20AC34"));
    // Equality compares characters, so a text that went wide through edits equals one built
    // directly in the narrow form.
    EXPECT_EQ(t, CompactText(QStringLiteral("19\u20AC34")));  // equal across the forms
    t.truncate(2);
    EXPECT_EQ(t.toString(), QStringLiteral("19"));
    // Narrow arguments are joined to a wide text here: "19" becomes "190" and then "-190".
    t.append(CompactText(QStringLiteral("0")));
    t.prepend(CompactText(QStringLiteral("-")));
    EXPECT_EQ(t.toString(), QStringLiteral("-190"));
}

// The breaks sit at index 40 of 81 and at the last index, 17 of 18, so a search that stops short
// of the end fails. U+2028 counts as a break too; it has no Windows-1252 byte and so occurs in the
// wide form only.
TEST(CompactText, FindsLineBreaksInBothForms) {
    EXPECT_FALSE(CompactText(QString(100, u'7')).containsLineBreak());
    EXPECT_TRUE(CompactText(QString(40, u'7') + u'\r' + QString(40, u'7')).containsLineBreak());
    EXPECT_TRUE(CompactText(QString(17, u'7') + u'\n').containsLineBreak());
    EXPECT_TRUE(CompactText(QStringLiteral("\u03C0\u2028")).containsLineBreak());
    EXPECT_FALSE(CompactText(QStringLiteral("\u03C0 x")).containsLineBreak());
}

// A noted answer travels with the text's copies and never outlives an edit
// that could change it.
TEST(CompactText, ANotedLineBreakAnswerFollowsCopiesAndEdits) {
    struct Row {
        const char* name;
        CompactText start;
        // Applied to two texts with the same start, one with a noted answer and one without, so it
        // must not depend on anything but its argument.
        std::function<void(CompactText&)> edit;
        bool expected;
    };
    // The rows cover both directions in which an old answer could go wrong: "none" turned false by
    // an appended or inserted break, and "some" turned false by a removed one. Truncating "123\n5"
    // to 3 leaves "123", for example.
    const std::vector<Row> rows = {
        {"noted none, copied", CompactText("12345"), [](CompactText&) {}, false},
        {"noted some, copied", CompactText("12\n45"), [](CompactText&) {}, true},
        {"none, then a break appended", CompactText("12345"), [](CompactText& t) { t.append(CompactText("\r")); }, true},
        {"none, then a break inserted", CompactText("12345"), [](CompactText& t) { t.replace(2, 0, CompactText("\n")); }, true},
        {"some, then cut before it", CompactText("123\n5"), [](CompactText& t) { t.truncate(3); }, false},
        {"some, then replaced", CompactText("1\n3"), [](CompactText& t) { t.replace(1, 1, CompactText("2")); }, false},
        {"wide none, then a break appended", CompactText(QStringLiteral("\u4e00\u4e01")),
         [](CompactText& t) { t.append(CompactText(QStringLiteral("\u2028"))); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CompactText noted = row.start;
        // The answer must be noted before the copy is made, so that the copy starts with it and
        // the edit has something to invalidate.
        noted.noteLineBreaks();
        CompactText copy = noted;
        row.edit(copy);
        EXPECT_EQ(copy.containsLineBreak(), row.expected);
        // The same edit without a noted answer: it shows that the expected value is right by
        // itself, so a failure above points to the noted answer.
        CompactText unnoted = row.start;
        row.edit(unnoted);
        EXPECT_EQ(unnoted.containsLineBreak(), row.expected);
    }
}

TEST(CompactText, JoinsLinesKeepingTheOneByteFormWhenItCan) {
    const CompactLines narrow = toCompactLines({QStringLiteral("1,5"), QStringLiteral("\u00D7"), QString()});
    // The separator goes between lines only, but an empty last line still counts: three lines give
    // two separators, and the result ends with one.
    const CompactText j = joinCompact(narrow, u"\n");
    EXPECT_TRUE(j.isNarrow());
    EXPECT_EQ(j.toString(), QStringLiteral("1,5\n\u00D7\n"));
    const CompactLines mixed = toCompactLines({QStringLiteral("a"), QStringLiteral("\u03C0")});
    // A single wide line among narrow ones must not cost the others their characters, and an empty
    // separator joins them directly.
    EXPECT_EQ(joinCompact(mixed, u"").toString(), QStringLiteral("a\u03C0"));
    EXPECT_EQ(toStringList(mixed), (QStringList{QStringLiteral("a"), QStringLiteral("\u03C0")}));
}

TEST(CompactLinesFile, SaveAndLoadKeepEveryByteIncluding0x80To0x9FAndAccentedLetters) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("MEMORY.TXT"));
    // CR and LF are taken out of the full character row because a line holding a break can't be
    // written.
    const QStringList texts = {
        QStringLiteral("3"),
        QStringLiteral("Número: 1"),
        QStringLiteral("Fecha: 2026/12/16 - 03:45:00"),
        QStringLiteral("1.234,5"),
        QStringLiteral("\u00D7"),
        QStringLiteral("V\u00AF"),
        all1252Characters().remove(u'\r').remove(u'\n'),
        QString(),
        QStringLiteral("Cálculos anteriores \u20AC\u0178"),
    };
    // Lines in both forms: the same text wide must be written as the same bytes.
    CompactLines lines = toCompactLines(texts);
    // Built directly, U+0160 would take the narrow form, since it has a Windows-1252 byte.
    // Starting from a Greek letter and replacing it gives a wide text whose characters all have
    // bytes.
    CompactText wide(QStringLiteral("\u03C0"));
    wide.replace(0, 1, CompactText(QStringLiteral("\u0160")));
    ASSERT_FALSE(wide.isNarrow());
    lines.append(wide);

    // Small pieces, so that lines cross them.
    ASSERT_TRUE(writeCompactLines(path, lines, 7).ok());
    const QByteArray onDisk = readBytes(path);
    QStringList expected = texts;
    expected.append(QStringLiteral("\u0160"));
    QByteArray reference;
    // The text encoder gives the reference, so the file has to match the QString route byte for
    // byte, the wide line included.
    ASSERT_TRUE(encodeLines(expected, reference).ok());
    EXPECT_EQ(onDisk, reference);

    CompactLines back;
    // The piece size of 5 differs from the 7 used for writing, so the pieces don't meet the same
    // boundaries.
    ASSERT_TRUE(readCompactLines(path, back, 5).ok());
    ASSERT_EQ(back.size(), lines.size());
    for (qsizetype i = 0; i < back.size(); ++i) {
        // The form isn't stored in the file: the last line was written from the wide form and
        // comes back narrow, yet still equals the original.
        EXPECT_TRUE(back[i].isNarrow()) << i;
        EXPECT_EQ(back[i], lines[i]) << i;
    }
    // Written again from what was read: the same bytes.
    ASSERT_TRUE(writeCompactLines(path, back).ok());
    EXPECT_EQ(readBytes(path), onDisk);
}

TEST(CompactLinesFile, ReadsAsTheTextReaderDoes) {
    // There is no expected value here, because the QString reader's result for the same bytes is
    // what each row is held to.
    struct Row {
        const char* name;
        QByteArray bytes;
    };
    const Row rows[] = {
        {"empty file", QByteArray()},
        {"CR LF", QByteArray("a\r\nb\r\n")},
        {"LF and CR alone", QByteArray("a\nb\rc")},
        {"empty lines", QByteArray("\r\n\r\n\n")},
        {"byte order mark", QByteArray("\xEF\xBB\xBF" "1\r\nx")},
        {"start of a byte order mark only", QByteArray("\xEF\xBB")},
        {"bytes 0x80 to 0x9F", QByteArray("\x80\x81\x8D\x9F\r\n\xE9")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(toStringList(splitCompactLines(row.bytes)), decodeLines(row.bytes));
        // Pieces of 1 to 3 bytes part a CR from its LF and split the three-byte order mark between
        // reads; 1024 takes any of these rows in one piece.
        for (qsizetype piece : {1, 2, 3, 1024}) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("m.txt"));
            writeBytes(path, row.bytes);
            CompactLines lines;
            ASSERT_TRUE(readCompactLines(path, lines, piece).ok());
            QStringList reference;
            ASSERT_TRUE(readLines(path, reference, piece).ok());
            EXPECT_EQ(toStringList(lines), reference) << piece;
        }
    }
}

TEST(CompactLinesFile, RefusesUnwritableLinesAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("MEMORY.TXT"));
    writeBytes(path, "old\r\n");
    const CompactLines withBreak = {CompactText(QStringLiteral("1")), CompactText(QStringLiteral("a\rb"))};
    FileStatus s = writeCompactLines(path, withBreak);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.error.contains(QStringLiteral("Line 2"))) << s.error.toStdString();
    const CompactLines outside = {CompactText(QStringLiteral("1\u03C0"))};
    s = writeCompactLines(path, outside);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.error.contains(QStringLiteral("Windows-1252"))) << s.error.toStdString();
    // Checked after both refusals: neither may have truncated or replaced the file that was there.
    EXPECT_EQ(readBytes(path), QByteArray("old\r\n"));
}

}  // namespace
}  // namespace numelio::platform
