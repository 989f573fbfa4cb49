// The help window's rules without any widget: the topic index help/Topics.INI,
// the page of each topic, which files a page or an image may come from, the
// two searches and the kinds of link. The window (tform5.hpp) shows what these
// return; tests drive them directly.
#pragma once

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <array>
#include <optional>

#include "localisation/language.hpp"

namespace numelio::help {

// The help folder below the working folder, and the files the window knows by
// name inside it.
inline constexpr char HelpFolder[] = "help";
inline constexpr char TopicIndexName[] = "Topics.INI";
inline constexpr char SearchPageName[] = "FindType2.Html";
// The placeholder picture, in the working folder, shown for images that cannot
// be loaded.
inline constexpr char ErrorImageName[] = "ErroOpenImagem.xpm";

// Pages above this size are not shown (nor searched): the help pages are a few
// kilobytes, and a huge file would hold the window for a long time.
inline constexpr qint64 PageLimit = 2 * 1024 * 1024;
// A bigger topic index counts as missing (the installed one is about a
// kilobyte), and at most MaxTopics topics are listed: the window fills its
// list in about 100 ms at that count.
inline constexpr qint64 IndexLimit = 256 * 1024;
inline constexpr int MaxTopics = 1000;

// Upper case of the ASCII letters a-z only; every other character unchanged.
QString asciiUpper(QStringView text);

// One topic of the index: the base name of its pages and its title in
// English, Spanish and Portuguese (indexed by localisation::Language).
struct HelpTopic {
    QString base;
    std::array<QString, 3> titles;
    const QString& title(localisation::Language language) const { return titles[int(language)]; }
};

// The index as read: `present` is false when the file is missing, gives no
// text or its first line is not a whole number.
struct TopicIndex {
    bool present = false;
    QList<HelpTopic> topics;
};

// Reads the index from its lines (line 1 first). Line 1 is N, the count of
// lines that follow, held as an unsigned 16-bit value (65536 reads as 0, -4 as
// 65532); the topics are N div 4, but never more than the complete four-line
// blocks present, nor more than MaxTopics: base name, then the English,
// Spanish and Portuguese titles.
// A whole number is an optional sign and decimal digits (spaces around them
// allowed) that fits in 32 bits.
TopicIndex parseTopicIndex(const QStringList& lines);

// Reads help/Topics.INI below `workFolder` (Windows-1252): a regular file,
// reached without links, of at most IndexLimit bytes; anything else is a
// missing index.
TopicIndex readTopicIndex(const QDir& workFolder);

// The page of a topic, relative to the working folder:
// "help/" + base + "EN" | "ES" | "PT" + ".Html".
QString topicPagePath(const QString& base, localisation::Language language);

// The absolute path of the file that `address` names, relative to `from` (an
// absolute folder), when that file lies inside the help folder below
// `workFolder`; an empty text otherwise. Backslashes count as folder
// separators. An address holding ":" (a drive letter or a scheme), starting at
// the root, or with a ".." part is refused before the file system is asked, and
// a name that a link leads outside the help folder is refused too. The file
// need not exist.
QString fileInsideHelp(const QDir& workFolder, const QString& from, const QString& address);

// Whether an absolute path lies inside the help folder below `workFolder`
// (links followed).
bool isInsideHelp(const QDir& workFolder, const QString& absolutePath);

// ---- The title search ("1. All Topics")

// Whether a topic is kept: a title longer than the keyword is kept when the
// keyword occurs in it, ASCII letters compared without case; a title no longer
// than the keyword only when it equals the keyword exactly.
bool titleMatches(const QString& title, const QString& keyword);

// The indices of the titles kept, in list order.
QList<int> titleSearch(const QStringList& titles, const QString& keyword);

// ---- The in-topic search ("2. In this Topic")

// The markup put around every occurrence found; together 50 characters.
inline constexpr char StartMarkup[] = "<Font Color=\"#FF0000\"><B><I><U>";
inline constexpr char EndMarkup[] = "</Font></B></I></U>";

struct Highlight {
    QString text;   // the page with every occurrence highlighted
    int count = 0;  // occurrences highlighted
};

// Highlights `keyword` in the page text T (the source, markup included).
// Keywords of two characters or fewer change nothing. Otherwise every offset p
// from 0 to length(T at the start) + 15000 is tried in turn on the growing
// text: when the keyword's characters equal T's at p (ASCII letters without
// case) and p is past the guard position (at first 0), they are wrapped in
// StartMarkup / EndMarkup, the guard moves to p + 49 and the count grows, so
// that the highlighted copy is not found again. The result is the same as
// that step-by-step walk; the work is linear in the page for ordinary
// keywords.
Highlight highlightKeyword(const QString& page, const QString& keyword);

// ---- Searches in general

// The search type: the first character of the search-type box, '1' or '2';
// 0 for anything else.
int searchType(const QString& typeBoxText);

// The report after a search: the count followed by `occurrences` above 1,
// `one` for 1, `none` for 0.
QString searchReport(int count, const QString& occurrences, const QString& one, const QString& none);

// ---- Links

enum class LinkKind { Web, HelpPage };

// A link whose first three characters are exactly "htt", "ftp" or "www" goes
// to the web; any other link names a help page.
LinkKind classifyLink(QStringView address);

// The address the system is asked to open for a web link: a "www" address as
// http, an "ftp" address without a scheme as ftp. Only http, https and ftp
// addresses are opened; anything else (a program-launching scheme written to
// look like one) gives nothing.
std::optional<QUrl> webUrl(const QString& address);

}  // namespace numelio::help
