// The help window's rules without a window: the topic index, the title search,
// the in-topic search, the search report and the kinds of link.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "help/help_topics.hpp"

using namespace numelio::help;
using numelio::localisation::Language;

namespace {

// Builds the index lines for n topics without the leading count line, so each case can put its own
// first line before them. A topic takes four lines: page base, then the English, Spanish and
// Portuguese titles; blocks(2) gives 8 lines.
QStringList blocks(int n) {
    QStringList lines;
    for (int k = 1; k <= n; ++k)
        lines << QStringLiteral("Page%1").arg(k) << QStringLiteral("Title %1").arg(k)
               << QStringLiteral("Título %1").arg(k) << QStringLiteral("Tópico %1").arg(k);
    return lines;
}

// One row of the table: the index lines, then whether the index must count as present and how many
// topics it must list. The two are separate because an index can be present and still have no
// topics.
struct IndexCase {
    const char* name;
    QStringList lines;
    bool present;
    int topics;
};

// The first line N counts lines, not topics, and is taken modulo 65536. The topics are N div 4,
// limited by the complete blocks that follow and by MaxTopics. So 65540 becomes 4 and gives one
// topic, while -4 becomes 65532, which would allow 16383 topics, but only the three blocks
// supplied are listed.
TEST(TopicIndex, Table) {
    const IndexCase cases[] = {
        {"empty file", {}, false, 0},
        {"first line text", QStringList{"topics"} + blocks(2), false, 0},
        {"first line empty", QStringList{""} + blocks(2), false, 0},
        {"first line a sign only", QStringList{"-"} + blocks(2), false, 0},
        {"first line a decimal", QStringList{"8,0"} + blocks(2), false, 0},
        {"number beyond 32 bits", QStringList{"99999999999"} + blocks(2), false, 0},
        {"N = 8, two blocks", QStringList{"8"} + blocks(2), true, 2},
        {"N = 9 still two (9 div 4)", QStringList{"9"} + blocks(2) + QStringList{"Page3"}, true, 2},
        {"N = 0: present, no topics", QStringList{"0"} + blocks(2), true, 0},
        {"N = 4 of two blocks gives one", QStringList{"4"} + blocks(2), true, 1},
        {"N = 12, two complete blocks only", QStringList{"12"} + blocks(2) + QStringList{"Page3", "T3"}, true, 2},
        {"N = 65536 wraps to 0", QStringList{"65536"} + blocks(2), true, 0},
        {"N = 65540 wraps to 4", QStringList{"65540"} + blocks(2), true, 1},
        {"N = -4 reads as 65532, limited by the blocks", QStringList{"-4"} + blocks(3), true, 3},
        {"1001 blocks: the first 1000 listed", QStringList{"65532"} + blocks(1001), true, MaxTopics},
        {"spaces around N", QStringList{" 8 "} + blocks(2), true, 2},
        {"N only", QStringList{"8"}, true, 0},
    };
    // The checks are EXPECT, not ASSERT, so a failing row is reported by name and the remaining
    // rows still run.
    for (const IndexCase& c : cases) {
        const TopicIndex index = parseTopicIndex(c.lines);
        EXPECT_EQ(index.present, c.present) << c.name;
        EXPECT_EQ(index.topics.size(), c.topics) << c.name;
    }
    // The counts above don't show which line lands in which field. The second topic is read here,
    // so a wrong step between blocks or a swapped language shows up as a wrong string.
    const TopicIndex two = parseTopicIndex(QStringList{"8"} + blocks(2));
    EXPECT_EQ(two.topics[1].base, "Page2");
    EXPECT_EQ(two.topics[1].title(Language::EN), "Title 2");
    EXPECT_EQ(two.topics[1].title(Language::ES), "Título 2");
    EXPECT_EQ(two.topics[1].title(Language::PT), "Tópico 2");
}

TEST(TopicIndex, ReadsTheFileAsWindows1252) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir("help"));
    // The help folder exists at this point but the index file does not, which must read as an
    // absent index.
    EXPECT_FALSE(readTopicIndex(QDir(folder.path())).present) << "no file";
    QFile f(folder.filePath("help/Topics.INI"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The literal is split after \xED because a hex escape takes every hex digit that follows, and
    // the c of "cio" is one. The single byte ED is í in Windows-1252; read as UTF-8 it would be
    // malformed and the title would not match.
    f.write("4\r\nStart\r\nStart\r\nInicio\r\nIn\xED" "cio\r\n");
    // Closing flushes the buffered bytes to disk; the index is read through a separate file
    // object, which could otherwise find the file still empty.
    f.close();
    const TopicIndex index = readTopicIndex(QDir(folder.path()));
    ASSERT_TRUE(index.present);
    ASSERT_EQ(index.topics.size(), 1);
    EXPECT_EQ(index.topics[0].title(Language::PT), QStringLiteral("Início"));
    // The page path is the topic's base followed by the language code, so the base "Start" gives a
    // different file for each language.
    EXPECT_EQ(topicPagePath(index.topics[0].base, Language::ES), "help/StartES.Html");
}

// The index is found whatever the letter case of the folder and of the file.
TEST(TopicIndex, FoundWhateverTheLetterCase) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir("HELP"));
    // Both names differ in case from the help/Topics.INI of the test above. On a case-sensitive
    // file system, opening that fixed path would miss this file.
    QFile f(folder.filePath("HELP/topics.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("4\r\nStart\r\nStart\r\nInicio\r\nInicio\r\n");
    f.close();
    const TopicIndex index = readTopicIndex(QDir(folder.path()));
    ASSERT_TRUE(index.present);
    ASSERT_EQ(index.topics.size(), 1);
}

// fileInsideHelp gives an empty string for an address it refuses. The second argument is the
// folder a relative address starts from: the working folder for "help/PageEN.Html", the help
// folder for "PageEN.Html".
TEST(HelpFolder, NothingOutsideIsReached) {
    QTemporaryDir folder;
    const QDir work(folder.path());
    ASSERT_TRUE(work.mkpath("help/img"));
    // The file outside the help folder really exists, so its refusal is due to where it lies and
    // not to its absence. Opening for writing creates it empty, and the temporary object closes it
    // at the end of the statement.
    QFile(folder.filePath("secret.Html")).open(QIODevice::WriteOnly);
    QFile(folder.filePath("help/PageEN.Html")).open(QIODevice::WriteOnly);
    // The link inside help points back to the working folder. "escape/secret.Html" therefore looks
    // like a path below help, and only resolving the link shows that it leads out.
    ASSERT_TRUE(QFile::link(folder.path(), folder.filePath("help/escape")));
    const QString helpFolder = work.filePath("help");
    struct Case {
        const char* name;
        QString from, address;
        bool inside;
    } cases[] = {
        {"page from the working folder", work.path(), "help/PageEN.Html", true},
        {"backslash path", work.path(), "help\\PageEN.Html", true},
        {"page beside the page", helpFolder, "PageEN.Html", true},
        {"missing page inside is still inside", helpFolder, "NoneEN.Html", true},
        {"subfolder", helpFolder, "img/pic.png", true},
        {"dot-dot", helpFolder, "../secret.Html", false},
        {"dot-dot with backslashes", work.path(), "help\\..\\secret.Html", false},
        {"absolute path", helpFolder, folder.filePath("secret.Html"), false},
        {"root", helpFolder, "/etc/passwd", false},
        {"drive letter", helpFolder, "C:\\Windows\\win.ini", false},
        {"working folder itself", work.path(), "secret.Html", false},
        {"the help folder itself", work.path(), "help", false},
        {"link out of the folder", helpFolder, "escape/secret.Html", false},
        {"empty", helpFolder, "", false},
    };
    // Only emptiness is compared: the answer tells where the address lies, not whether a file is
    // there, which is why the missing page still counts as inside.
    for (const Case& c : cases)
        EXPECT_EQ(!fileInsideHelp(work, c.from, c.address).isEmpty(), c.inside) << c.name;
}

// The kept values are positions in the title list, in ascending order. A keyword shorter than the
// title matches anywhere in it, ignoring the case of ASCII letters; one of equal length must be
// identical. So "keypad" keeps "The keypad" (1) but drops "Keypad" (3), and a longer keyword
// matches nothing.
TEST(TitleSearch, Table) {
    const QStringList titles{"Getting started", "The keypad", "Memory register", "Keypad",
                              "History and exports"};
    struct Case {
        const char* name;
        QStringList titles;
        QString keyword;
        QList<int> kept;
    } cases[] = {
        {"any letter case", titles, "KEY", {1, 3}},
        {"lower-case keyword", titles, "history", {4}},
        {"as long as a title: equal, case included", titles, "Keypad", {1, 3}},
        {"as long as a title, other case: removed", titles, "keypad", {1}},
        {"longer than every title", titles, "Getting started with Numelio", {}},
        {"nothing matches", titles, "zzz", {}},
        {"two-character keyword", titles, "er", {2}},
        {"one topic kept", {"Memory register"}, "memo", {0}},
        {"one topic removed", {"Memory register"}, "keypad", {}},
        {"non-ASCII letters compare exactly", {"Cálculos anteriores"}, "CÁLCULOS", {}},
        {"non-ASCII letters same case", {"Cálculos anteriores"}, "cálculos", {0}},
    };
    for (const Case& c : cases) EXPECT_EQ(titleSearch(c.titles, c.keyword), c.kept) << c.name;
}

// The marks put before and after each occurrence; together they add 50 characters, a figure the
// length checks below depend on.
const QString A = QString::fromLatin1(StartMarkup);
const QString Z = QString::fromLatin1(EndMarkup);

// The marked text keeps the page's own letter case, not the keyword's. Keywords under three
// characters change nothing, and occurrences never overlap: in "xaaaaaa" the six letters hold two
// matches of "aaa", at offsets 1 and 4.
TEST(InTopicSearch, Table) {
    struct Case {
        const char* name;
        QString page, keyword, expected;
        int count;
    } cases[] = {
        {"one word, any case", "x the Memory key", "memory", "x the " + A + "Memory" + Z + " key", 1},
        {"every occurrence", "x abc abc", "ABC", "x " + A + "abc" + Z + " " + A + "abc" + Z, 2},
        {"two characters: nothing", "x ab ab", "ab", "x ab ab", 0},
        {"inside markup too", "<p><b>bold</b></p>", "<b>", "<p>" + A + "<b>" + Z + "bold</b></p>", 1},
        {"offset 0 is not past the guard", "abc abc", "abc", "abc " + A + "abc" + Z, 1},
        {"not found", "<html>text</html>", "memory", "<html>text</html>", 0},
        {"keyword longer than the page", "abc", QString(10000, u'a'), "abc", 0},
        {"adjacent occurrences", "xaaaaaa", "aaa", "x" + A + "aaa" + Z + A + "aaa" + Z, 2},
    };
    for (const Case& c : cases) {
        const Highlight h = highlightKeyword(c.page, c.keyword);
        EXPECT_EQ(h.text, c.expected) << c.name;
        EXPECT_EQ(h.count, c.count) << c.name;
    }
}

// The step-by-step walk as written, to compare with on small pages.
Highlight walk(QString t, const QString& keyword) {
    Highlight h;
    const qsizetype k = keyword.size();
    if (k > 2) {
        // The limit comes from the length before any match and stays fixed while t grows, so on a
        // page dense with matches the walk ends before the text does.
        const qsizetype lastP = t.size() + 15000;
        qsizetype guard = 0;
        for (qsizetype p = 0; p <= lastP; ++p) {
            if (p + k > t.size()) break;  // nothing further: T only grows by a match
            // guard starts at 0 and p must be greater, so an occurrence at the very start of the
            // page is never marked.
            if (asciiUpper(t.mid(p, k)) == asciiUpper(keyword) && p > guard) {
                t = t.left(p) + A + t.mid(p, k) + Z + t.mid(p + k);
                // Skips the text just inserted, including the keyword now sitting behind its start
                // mark, which would otherwise match again without end. The marks and a 3-letter
                // keyword span 53 characters, so offsets p + 50 to p + 52 are past the guard yet
                // still within the inserted text, and a match may begin there.
                guard = p + 49;
                ++h.count;
            }
        }
    }
    h.text = t;
    return h;
}

// Compares highlightKeyword with the plain walk above. Some keywords are pieces of markup, so
// matches that touch tags or the inserted marks have to agree as well.
TEST(InTopicSearch, SameAsTheWalk) {
    const QString page = QStringLiteral(
        "<html><body><p>The Memory key M+ adds; the memory shows M. Memory, memory, MEMORY.</p>"
        "<font color=red>red</font> /U> U>xx </Font></B></I></U> font FONT</body></html>\r\n");
    const QStringList keywords{"memory", "MEM", "the", "font", "/U>", "U>x", "</Font>", "<B><I>", "m. m", "zzz"};
    for (const QString& k : keywords) {
        const Highlight once = highlightKeyword(page, k);
        const Highlight expected = walk(page, k);
        EXPECT_EQ(once.text, expected.text) << k.toStdString();
        EXPECT_EQ(once.count, expected.count) << k.toStdString();
        // A second search runs on the highlighted page.
        const Highlight twice = highlightKeyword(once.text, k);
        // The second walk starts from the walk's own first result, so the expected side never
        // depends on highlightKeyword.
        const Highlight expectedTwice = walk(expected.text, k);
        EXPECT_EQ(twice.text, expectedTwice.text) << "second " << k.toStdString();
        EXPECT_EQ(twice.count, expectedTwice.count) << "second " << k.toStdString();
    }
}

TEST(InTopicSearch, StopsFifteenThousandPastTheStart) {
    // Each match adds 50 characters: with matches everywhere the walk stops
    // at offset length + 15000 of the growing text.
    const QString page = QString("abc ").repeated(2500);
    const Highlight h = highlightKeyword(page, "abc");
    EXPECT_EQ(h.count, walk(page, "abc").count);
    EXPECT_LT(h.count, 2500);
    EXPECT_TRUE(h.text.endsWith("abc abc "));
}

// Comparing the whole keyword afresh at each offset would cost about 200000 * 10000 character
// steps.
TEST(InTopicSearch, HugeKeywordOnAPageOfRepeats) {
    // A long keyword that matches again and again must not take quadratic
    // time per position in the text.
    const QString page = QString(200000, u'a');
    const QString keyword(10000, u'a');
    const Highlight h = highlightKeyword(page, keyword);
    EXPECT_GT(h.count, 0);
    // Each match may only insert its marks; a page character lost or doubled would break this sum.
    EXPECT_EQ(h.text.size(), page.size() + 50 * h.count);
}

// The plural text begins with a space because the count is put directly before it; the texts for
// one and for none are used as they are. searchType looks at the first character alone, with no
// trimming, so " 1" gives 0.
TEST(SearchReport, ThreeForms) {
    EXPECT_EQ(searchReport(3, " occurrences were located.", "one", "none"), "3 occurrences were located.");
    EXPECT_EQ(searchReport(1, " occurrences were located.", "one", "none"), "one");
    EXPECT_EQ(searchReport(0, " occurrences were located.", "one", "none"), "none");
    EXPECT_EQ(searchType("1. All Topics"), 1);
    EXPECT_EQ(searchType("2"), 2);
    EXPECT_EQ(searchType("3. Other"), 0);
    EXPECT_EQ(searchType(""), 0);
    EXPECT_EQ(searchType(" 1"), 0);
}

TEST(Links, Table) {
    struct Case {
        const char* name;
        QString address;
        LinkKind kind;
        QString opened;  // empty: nothing is opened
    } cases[] = {
        {"https", "https://numelio.example/help", LinkKind::Web, "https://numelio.example/help"},
        {"http", "http://numelio.example", LinkKind::Web, "http://numelio.example"},
        {"ftp", "ftp://files.numelio.example/a.zip", LinkKind::Web, "ftp://files.numelio.example/a.zip"},
        {"www as http", "www.numelio.example", LinkKind::Web, "http://www.numelio.example"},
        {"capitals are a help page", "HTTP://numelio.example", LinkKind::HelpPage, ""},
        {"Www is a help page", "Www.numelio.example", LinkKind::HelpPage, ""},
        {"page", "MemoryEN.Html", LinkKind::HelpPage, ""},
        {"htt but another scheme", "httpx://run", LinkKind::Web, ""},
        {"htt without a host", "http://", LinkKind::Web, ""},
        {"short", "ww", LinkKind::HelpPage, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classifyLink(c.address), c.kind) << c.name;
        const std::optional<QUrl> url = webUrl(c.address);
        // A missing URL becomes a null QString, which compares equal to the empty string in the
        // table.
        EXPECT_EQ(url ? url->toString() : QString(), c.opened) << c.name;
    }
}

}  // namespace
