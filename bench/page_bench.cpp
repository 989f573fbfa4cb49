// Time to show one page in the HTML view, from the page's text to a laid-out
// document: the sanitiser, QTextDocument's parsing and its layout at the
// panel's and the help window's widths. Pages: the shipped ones, and hostile
// ones at and beyond every sanitiser limit. Prints the median and the worst of
// several runs for each; the target is 100 ms for any page.
//
//   QT_QPA_PLATFORM=offscreen build/dev/bench/page_bench [data folder]
#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "widgets/html_sanitizer.hpp"

using numelio::widgets::sanitizeHtml;

namespace {

// Times one complete display in milliseconds. The document is new each time, so no layout is
// carried over from an earlier run, and the timer is read before the document is destroyed, so its
// teardown is not counted.
double showOnce(const QString& page, int width) {
    QElapsedTimer timer;
    timer.start();
    QTextDocument doc;
    doc.setHtml(sanitizeHtml(page));
    doc.setTextWidth(width);
    (void)doc.size();  // lays the whole document out
    return double(timer.nsecsElapsed()) / 1e6;
}

// The sanitiser's share alone, so that a slow page can be put down either to it or to Qt's parsing
// and layout.
double sanitiseOnce(const QString& page) {
    QElapsedTimer timer;
    timer.start();
    const QString safe = sanitizeHtml(page);
    (void)safe;
    return double(timer.nsecsElapsed()) / 1e6;
}

// The sanitiser does not depend on the width, so it is timed once, outside the width loop. With
// five sorted runs, index 2 is the median and back() the worst; the "OVER 100 ms" mark looks at
// the median, so a single slow run does not set it.
void measure(const char* name, const QString& page) {
    std::vector<double> sanitising;
    for (int run = 0; run < 5; ++run) sanitising.push_back(sanitiseOnce(page));
    std::sort(sanitising.begin(), sanitising.end());
    for (int width : {120, 440}) {
        std::vector<double> times;
        for (int run = 0; run < 5; ++run) times.push_back(showOnce(page, width));
        std::sort(times.begin(), times.end());
        std::printf("%-40s %4d px  %8.2f ms median  %8.2f ms worst  (sanitiser %6.2f ms)%s\n", name, width,
                    times[times.size() / 2], times.back(), sanitising[sanitising.size() / 2],
                    times[times.size() / 2] > 100 ? "  OVER 100 ms" : "");
    }
}

QString repeated(const char* piece, int times) { return QString::fromLatin1(piece).repeated(times); }

}  // namespace

int main(int argc, char** argv) {
    // Must exist before any text is laid out, because Qt's fonts need the application object.
    QApplication app(argc, argv);
    const QString data = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(NUMELIO_DATA_DIR);

    // Stays 0 when the folder holds no page that can be read.
    double worstShipped = 0;
    QDirIterator it(data, {"*.Html", "*.html"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString page = QStringDecoder("windows-1252").decode(f.readAll());
        // Each shipped page is shown once and at the wider width only, so this figure is a
        // single-run maximum and not a median.
        worstShipped = std::max(worstShipped, showOnce(page, 440));
    }
    std::printf("%-40s %8.2f ms worst of all shipped pages\n", "shipped pages", worstShipped);

    // The tags are left open on purpose: each repetition goes one level deeper. The following
    // cases take the same piece past the limit.
    measure("tables 4 deep (the limit)", repeated("<table><tr><td>", 4) + "x");
    measure("tables 20 deep", repeated("<table><tr><td>", 20) + "x");
    measure("tables 300 deep", repeated("<table><tr><td>", 300) + "x");
    measure("tables 3000 deep", repeated("<table><tr><td>", 3000) + "x");
    // Here every table is closed, so the depth returns to zero between pieces and the load is in
    // the number: 250 x 4 = 1000 tables.
    measure("tables 4 deep x 250 side by side", repeated("<table><tr><td><table><tr><td><table><tr><td><table><tr><td>x</td></tr></table></td></tr></table></td></tr></table></td></tr></table>", 250));
    measure("table cells 4000", "<table><tr>" + repeated("<td>x</td>", 4000) + "</tr></table>");
    measure("table rows 4000", "<table>" + repeated("<tr><td>x</td></tr>", 4000) + "</table>");
    measure("divs 100000 deep", repeated("<div>", 100000) + "x");
    // Two tags in each piece, so 50000 repetitions reach a depth of 100000.
    measure("b and i 100000 deep", repeated("<b><i>", 50000) + "x");
    measure("lists 20000 deep", repeated("<ul><li>", 20000) + "x");
    // Eight lists in each piece, 4000 in all, with the depth never above eight.
    measure("lists 8 deep x 500", repeated("<ul><li><ul><li><ul><li><ul><li><ul><li><ul><li><ul><li><ul><li>x</li></ul></li></ul></li></ul></li></ul></li></ul></li></ul></li></ul></li></ul>", 500));
    measure("paragraphs 200000", repeated("<p>x</p>", 200000));
    measure("pictures 4000", repeated("<img src=\"a.png\" width=\"10\" height=\"10\">", 4000));
    // 4194304 characters with no space to break at; the next case has nearly as much text (5 x
    // 800000 characters) but a space after every word.
    measure("text 4 MB, one word", QString(4 * 1024 * 1024, u'a'));
    measure("words 4 MB", repeated("word ", 800000));
    measure("font spans 4000", repeated("<font color=\"red\">w </font>", 4000));
    return 0;
}
