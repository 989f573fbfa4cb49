// The sanitiser every page passes before a view shows it: the pages the
// program ships come out laid out exactly as before, hostile pages come out
// within the limits, and what must go goes.
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QStringDecoder>
#include <QTest>
#include <QTextDocument>

#include "widgets/html_sanitizer.hpp"

using namespace numelio::widgets;

namespace {

// An unreadable file comes back as an empty string, not as an error, so the caller has to check
// for it. The bytes are decoded as windows-1252, in which each accented letter is a single byte;
// read as UTF-8, such bytes would be lost.
QString readPage(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringDecoder decoder("windows-1252");
    return decoder.decode(f.readAll());
}

// The document Qt builds from a page, written out again: equal texts mean
// the same blocks, tables, lists, formats, pictures and links.
QString structure(const QString& html) {
    // Markup that Qt ignores leaves no trace in the rewritten text, so the sanitiser may drop or
    // respell it without failing a comparison.
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toHtml();
}

}  // namespace

// Qt Test runs each slot ending in _data first to fill a table, then calls its partner once per
// row. QFETCH finds a value by the column's name, so the name and type given to addColumn must
// match the variable fetched. Every row's page goes through sanitizeHtml, and the partner then
// judges the result by its structure, its measured shape, its laid out size or its text.
class HtmlSanitizerTest : public QObject {
    Q_OBJECT
private slots:
    void shippedPagesLookTheSame_data();
    void shippedPagesLookTheSame();
    void ordinaryPagesLookTheSame_data();
    void ordinaryPagesLookTheSame();
    void limits_data();
    void limits();
    void removed_data();
    void removed();
    void laidOutSizeBounded_data();
    void laidOutSizeBounded();
    void styleSheets_data();
    void styleSheets();
};

void HtmlSanitizerTest::shippedPagesLookTheSame_data() {
    QTest::addColumn<QString>("path");
    int pages = 0;
    for (const char* folder : {"help", "Publ"}) {
        QDirIterator it(QStringLiteral(NUMELIO_DATA_DIR "/") + QLatin1String(folder), {"*.Html", "*.html"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The 6 is the length of "/data/", so a path ending in /data/help/a.html gives the row
            // name help/a.html. Only the name is shortened; the row's value stays the full path.
            QTest::newRow(qPrintable(path.mid(path.indexOf(QLatin1String("/data/")) + 6))) << path;
            ++pages;
        }
    }
    // A wrong or half-filled data folder would leave few rows, and those could all pass; the count
    // turns that into a failure. It must be lowered if pages are taken away on purpose.
    QVERIFY(pages >= 39);
}

void HtmlSanitizerTest::shippedPagesLookTheSame() {
    QFETCH(QString, path);
    const QString page = readPage(path);
    // Without this check a page that could not be read would compare one empty document with
    // another and pass.
    QVERIFY(!page.isEmpty());
    QCOMPARE(structure(sanitizeHtml(page)), structure(page));
}

void HtmlSanitizerTest::ordinaryPagesLookTheSame_data() {
    QTest::addColumn<QString>("page");
    // A bare fragment has no html or body element. The picture's backslashes and parentheses must
    // survive as written, since the name is compared too.
    QTest::newRow("fragment") << QStringLiteral("<p>One</p>\n<img src=\"Publ\\TMP\\Buffer(1)Img(-2).png\"> <b>bold</b> <i>x</i>");
    // The escaped angle brackets must still be text afterwards: unescaped and not escaped again,
    // "now" would turn into a tag.
    QTest::newRow("ad with table") << QStringLiteral(
        "<html><body bgcolor=\"#FFFFCC\"><table width=\"100%\" border=\"1\"><tr><td align=\"center\"><a "
        "href=\"http://numelio.example/\"><img src=\"a.png\" width=\"108\" height=\"48\" alt=\"A\"></a></td></tr>"
        "<tr><td><font color=\"red\" size=\"2\">Sale &amp; more &lt;now&gt;</font></td></tr></table></body></html>");
    // The styleSheets test expects rules with a child selector to go. Here that changes nothing,
    // because no li holds a b.
    QTest::newRow("lists and styles") << QStringLiteral(
        "<style>p { color: blue } li > b { font-weight: bold }</style><ul><li>a<ol><li>b</li></ol></li></ul>"
        "<p style=\"margin: 2px\">c&nbsp;d</p><pre>  e\n  f</pre><hr><br>");
    // The tables are left open as well, so closing them must not alter the layout either.
    QTest::newRow("tables three deep") << QStringLiteral("<table><tr><td>").repeated(3) + QStringLiteral("x");
}

void HtmlSanitizerTest::ordinaryPagesLookTheSame() {
    QFETCH(QString, page);
    QCOMPARE(structure(sanitizeHtml(page)), structure(page));
}

void HtmlSanitizerTest::limits_data() {
    QTest::addColumn<QString>("page");
    QTest::newRow("tables 20 deep") << QStringLiteral("<table><tr><td>").repeated(20) + QStringLiteral("x");
    QTest::newRow("tables 3000 deep") << QStringLiteral("<table><tr><td>").repeated(3000) + QStringLiteral("x");
    // Each repeat opens two tables and closes neither, so 500 repeats leave 1000 open, although
    // the source reads like a flat row of them.
    QTest::newRow("unclosed tables side by side") << QStringLiteral("<table><tr><td>a</td><td><table>").repeated(500);
    QTest::newRow("divs 100000 deep") << QStringLiteral("<div>").repeated(100000) + QStringLiteral("x");
    QTest::newRow("b and i 100000 deep") << QStringLiteral("<b><i>").repeated(50000) + QStringLiteral("x");
    QTest::newRow("lists 20000 deep") << QStringLiteral("<ul><li>").repeated(20000) + QStringLiteral("x");
    // Nothing is nested here: the paragraphs strain the number of elements, not the depth.
    QTest::newRow("200000 paragraphs") << QStringLiteral("<p>x</p>").repeated(200000);
    QTest::newRow("4000 pictures") << QStringLiteral("<img src=\"a.png\">").repeated(4000);
    QTest::newRow("4 MB of text") << QString(4 * 1024 * 1024, u'a');
    // Found by fuzzing: markup the view would read as text, or as tags.
    QTest::newRow("elements inside a style sheet") << QStringLiteral("<p><style>b<p>w</p>x<table><tr><td>y</style>z</p>").repeated(2000);
    QTest::newRow("tag starting with a digit") << QStringLiteral("<tr><0 to><hrtd>x</hrtd></0></tr>").repeated(2000);
    QTest::newRow("body deep inside") << QStringLiteral("<b><i><html><body><head><div>").repeated(500) + QStringLiteral("x");
    // The first attribute's quoted value holds a closing angle bracket, so a scan that ended the
    // tag at the first one would spill the remaining attributes into the text.
    QTest::newRow("attribute soup") << QStringLiteral("<p a=\"<>&\" b='\"' c=x onclick=\"y\" style=\"z\">t</p>").repeated(3000);
}

void HtmlSanitizerTest::limits() {
    QFETCH(QString, page);
    const SanitizerLimits limits;
    // The shape is counted from the finished output, with the same limits object given to the
    // sanitiser and used for the checks. Reaching a limit exactly is allowed.
    const HtmlShape shape = measureHtml(sanitizeHtml(page, limits));
    QVERIFY2(shape.depth <= limits.maxDepth, qPrintable(QString::number(shape.depth)));
    QVERIFY2(shape.cells <= limits.maxTableCells, qPrintable(QString::number(shape.cells)));
    QVERIFY2(shape.tableDepth <= limits.maxTableDepth, qPrintable(QString::number(shape.tableDepth)));
    QVERIFY2(shape.listDepth <= limits.maxListDepth, qPrintable(QString::number(shape.listDepth)));
    QVERIFY2(shape.elements <= limits.maxElements, qPrintable(QString::number(shape.elements)));
    QVERIFY2(shape.pictures <= limits.maxPictures, qPrintable(QString::number(shape.pictures)));
    QVERIFY2(shape.textChars <= limits.maxTextChars, qPrintable(QString::number(shape.textChars)));
    QVERIFY(!shape.forbidden);
}

void HtmlSanitizerTest::removed_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("gone");  // text the result must not hold
    QTest::addColumn<QString>("kept");  // text it must hold
    // The word searched for is the script's content, so removing just the tags around it would
    // fail.
    QTest::newRow("script") << "<p>a</p><script>evil()</script>" << "evil" << "a";
    QTest::newRow("style sheet link") << "<link rel=\"stylesheet\" href=\"/dev/zero\"><p>a</p>" << "/dev/zero" << "a";
    QTest::newRow("frames") << "<iframe src=\"/etc/passwd\">x</iframe><frameset><frame src=\"/etc/hostname\"></frameset><p>a</p>"
                            << "/etc/" << "a";
    QTest::newRow("object") << "<object data=\"x.swf\"><embed src=\"y\"></object><p>a</p>" << "swf" << "a";
    QTest::newRow("event attribute") << "<p onmouseover=\"evil()\">a</p>" << "evil" << "a";
    QTest::newRow("base") << "<base href=\"file:///etc/\"><p>a</p>" << "/etc/" << "a";
    QTest::newRow("comment") << "<!-- secret --><p>a</p>" << "secret" << "a";
    // The text searched for is five table openings in a row, so four nested tables may stay. The
    // innermost text has to outlive the tables dropped around it.
    QTest::newRow("text past a deep table kept") << QStringLiteral("<table><tr><td>").repeated(10) + "deep"
                                                 << "<table><tr><td><table><tr><td><table><tr><td><table><tr><td><table>"
                                                 << "deep";
}

void HtmlSanitizerTest::removed() {
    QFETCH(QString, page);
    QFETCH(QString, gone);
    QFETCH(QString, kept);
    const QString out = sanitizeHtml(page);
    QVERIFY2(!out.contains(gone), qPrintable(out));
    // This keeps a sanitiser that returns nothing from passing the check above.
    QVERIFY2(out.contains(kept), qPrintable(out));
}

void HtmlSanitizerTest::laidOutSizeBounded_data() {
    // Pages that lay out taller than millions of pixels (minutes of layout
    // in the window) as written; sanitised, far from that.
    QTest::addColumn<QString>("page");
    QTest::newRow("tall picture") << QStringLiteral("<img src=\"x.png\" height=\"9000000\"><p>b</p>");
    QTest::newRow("tall picture in style") << QStringLiteral("<img src=\"x.png\" style=\"height: 9000000px\"><p>b</p>");
    QTest::newRow("wide and tall pictures") << QStringLiteral("<img src=\"x.png\" width=\"9000000\" height=\"2000000pt\">").repeated(64);
    QTest::newRow("padded cell") << QStringLiteral("<table><tr><td style=\"padding:40000000px\">x</td></tr></table>");
    QTest::newRow("padded cell in em") << QStringLiteral("<table><tr><td style=\"padding-top: 2500000em\">x</td></tr></table>");
    QTest::newRow("cell padding and spacing") << QStringLiteral(
        "<table border=\"9000000\" cellpadding=\"9000000\" cellspacing=\"9000000\"><tr><td>x</td></tr></table>");
    // As written, this asks for 100000 columns in each of 200 tables, 20 million in all.
    QTest::newRow("colspan in 200 tables") << QStringLiteral("<table><tr><td colspan=\"100000\">x</td></tr></table>").repeated(200);
    QTest::newRow("rowspan") << QStringLiteral("<table><tr><td rowspan=\"100000\">x</td></tr><tr><td>y</td></tr></table>").repeated(100);
    QTest::newRow("margins") << QStringLiteral("<p style=\"margin: 9000000px 0 9000000px 0\">x</p>").repeated(100);
    // The value 9e9px uses an exponent and is beyond a 32-bit integer, whose largest value is
    // 2147483647.
    QTest::newRow("margin sides") << QStringLiteral("<div style=\"margin-bottom: 9000000pt; margin-top:9e9px\">x</div>").repeated(100);
    QTest::newRow("huge font") << QStringLiteral("<p style=\"font-size: 900000px\">xx xx</p>").repeated(100);
    QTest::newRow("huge font size step") << QStringLiteral("<font size=\"+900000\">xx xx</font><br>").repeated(100);
    QTest::newRow("border widths") << QStringLiteral("<table style=\"border: 9000000px solid red; border-width: 90000px\"><tr><td>x</td></tr></table>").repeated(50);
    QTest::newRow("style sheet lengths") << QStringLiteral(
        "<style>p { padding: 40000000px; font-size: 900000pt; margin: 1000000em } td { height: 9000000px }</style>"
        "<table><tr><td><p>x</p></td></tr></table>").repeated(20);
    QTest::newRow("tall horizontal rules") << QStringLiteral("<hr size=\"9000000\" width=\"9000000\">").repeated(100);
}

void HtmlSanitizerTest::laidOutSizeBounded() {
    QFETCH(QString, page);
    // Laid out as the panel does, 120 pixels wide.
    QTextDocument doc;
    // The narrow width makes text wrap, so the height measured is that of a slim panel and not of
    // one long line.
    doc.setTextWidth(120);
    doc.setHtml(sanitizeHtml(page));
    const QSizeF size = doc.size();
    QVERIFY2(size.height() < 100000, qPrintable(QString::number(size.height())));
    // The bound is far above 120 because content that cannot wrap, such as a picture, may make the
    // document wider than its text width.
    QVERIFY2(size.width() < 10000, qPrintable(QString::number(size.width())));
}

void HtmlSanitizerTest::styleSheets_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("gone");  // text the result must not hold
    QTest::addColumn<QString>("kept");  // text it must hold
    // The word "span" occurs only in the 2000 descendant rules, so one search shows that none of
    // them stayed.
    QTest::newRow("descendant selectors") << QStringLiteral("<style>") + QStringLiteral("div div p span b i { color: red }\n").repeated(2000) +
                                                  QStringLiteral("p.x { color: blue }</style><p>a</p>")
                                          << "span" << "p.x { color: blue }";
    // In this table red marks rules that must go and blue the one that must stay, so a single
    // search covers several selectors.
    QTest::newRow("child and sibling selectors") << "<style>li > b { color: red } a + b { color: red } a ~ b { color: red } p { color: blue }</style>"
                                                 << "red" << "p { color: blue }";
    QTest::newRow("attribute and pseudo selectors") << "<style>a[href] { color: red } a:hover { color: red } * { color: red } b { color: blue }</style>"
                                                    << "red" << "b { color: blue }";
    // The media block holds a rule of its own, so skipping must run to the outer closing brace;
    // stopping at the inner one would leave a stray brace before the i rule.
    QTest::newRow("at-rules and nesting") << "<style>@import \"x.css\"; @media screen { p { color: red } } @font-face { font-family: x } i { color: blue }</style>"
                                          << "red" << "i { color: blue }";
    QTest::newRow("properties the pages do not use") << "<style>p { background-image: url(a.png); line-height: 900000px; text-indent: 9000px; color: blue }</style>"
                                                     << "url" << "p { color: blue }";
    // The kept text is the whole attribute, quotes included, so it also shows that the background
    // image before it is gone.
    QTest::newRow("inline properties") << "<p style=\"background-image: url(/dev/zero); white-space: nowrap; font-weight: bold\">a</p>"
                                       << "nowrap" << "style=\"font-weight: bold\"";
    QTest::newRow("comments") << "<style>/* p { color: red } */ b { color: blue }</style>" << "red" << "b { color: blue }";
    // The sizes come down to 36pt and 64px, while 5px is under the cap and stays. Searching for
    // 900000 also finds 9000000, so it covers both lengths.
    QTest::newRow("lengths clamped") << "<style>p { font-size: 900000pt; padding: 5px 9000000px }</style>"
                                     << "900000" << "p { font-size: 36pt; padding: 5px 64px }";
}

void HtmlSanitizerTest::styleSheets() {
    QFETCH(QString, page);
    QFETCH(QString, gone);
    QFETCH(QString, kept);
    const QString out = sanitizeHtml(page);
    QVERIFY2(!out.contains(gone), qPrintable(out.left(2000)));
    QVERIFY2(out.contains(kept), qPrintable(out.left(2000)));
    // Each style rule opens with one brace, so this caps the rules left at 64, whatever the page
    // held.
    QVERIFY(out.count(u'{') <= 64);
}

// The macro creates the application object that text layout needs for its fonts, then runs the
// slots. The moc file is included below because the class is declared in this source file and not
// in a header.
QTEST_MAIN(HtmlSanitizerTest)
#include "html_sanitizer_test.moc"
