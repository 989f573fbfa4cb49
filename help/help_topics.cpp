/*
 * Turns the index lines into topics, decides whether a path or page address stays inside the help
 * folder, and searches titles and page text. Reading the index goes from a confined file read
 * through decoding to the line parser, and a failure at any step gives an index whose `present` is
 * false. Addresses pass a check on their text first and a check with links resolved second. The
 * searches share one upper-casing helper that keeps text length, so an offset found in the
 * upper-case copy is valid in the original. No state is kept between calls.
 */
#include "help/help_topics.hpp"

#include <QFileInfo>
#include <QStringMatcher>

#include "platform/confined_files.hpp"
#include "platform/file_names.hpp"
#include "platform/text_files.hpp"

namespace numelio::help {

QString asciiUpper(QStringView text) {
    QString upper = text.toString();
    for (QChar& c : upper)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
    return upper;
}

// ---------------------------------------------------------------------------
// The index

namespace {

// Digits are checked by hand before toInt, which then only has to refuse values beyond 32 bits. A
// lone sign is refused, and the final cast wraps modulo 65536, so "-4" gives 65532.
std::optional<quint16> wholeNumber(const QString& line) {
    const QString text = line.trimmed();
    if (text.isEmpty()) return std::nullopt;
    qsizetype i = 0;
    if (text[0] == u'-' || text[0] == u'+') ++i;
    if (i == text.size()) return std::nullopt;
    for (qsizetype j = i; j < text.size(); ++j)
        if (text[j] < u'0' || text[j] > u'9') return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) return std::nullopt;
    return static_cast<quint16>(value);  // held as an unsigned 16-bit value
}

}  // namespace

TopicIndex parseTopicIndex(const QStringList& lines) {
    TopicIndex index;
    if (lines.isEmpty()) return index;
    const std::optional<quint16> n = wholeNumber(lines.front());
    if (!n) return index;
    index.present = true;
    // The list is known not to be empty here, so the subtraction cannot go negative. With N = 9
    // and seven lines after the first, N asks for 9 / 4 = 2 topics but only 7 / 4 = 1 block is
    // complete, so one topic is listed.
    const qsizetype complete = (lines.size() - 1) / 4;
    const qsizetype count = std::min<qsizetype>({*n / 4, complete, qsizetype(MaxTopics)});
    index.topics.reserve(count);
    for (qsizetype k = 0; k < count; ++k) {
        const qsizetype at = 1 + 4 * k;
        index.topics.append(HelpTopic{lines[at], {lines[at + 1], lines[at + 2], lines[at + 3]}});
    }
    return index;
}

TopicIndex readTopicIndex(const QDir& workFolder) {
    const QString path = platform::resolvePath(
        workFolder, QString::fromLatin1(HelpFolder) + u'/' + QString::fromLatin1(TopicIndexName));
    // Read without following links, and only up to its limit: a bigger index,
    // a device or a pipe in its place counts as missing.
    const std::optional<QString> name = platform::relativeInside(workFolder.absolutePath(), path);
    if (!name) return {};
    const platform::ConfinedRead read = platform::readInside(workFolder.absolutePath(), *name, IndexLimit);
    if (read.status != platform::ConfinedStatus::Ok) return {};
    bool decoded = true;
    const QStringList lines = platform::decodeLines(read.bytes, &decoded);
    if (!decoded) return {};
    return parseTopicIndex(lines);
}

QString topicPagePath(const QString& base, localisation::Language language) {
    const std::string_view code = localisation::languageCode(language);
    return QString::fromLatin1(HelpFolder) + u'/' + base +
           QString::fromLatin1(code.data(), qsizetype(code.size())) + QStringLiteral(".Html");
}

// ---------------------------------------------------------------------------
// Files inside the help folder

namespace {

QString helpFolder(const QDir& workFolder) {
    return QDir::cleanPath(workFolder.absoluteFilePath(QString::fromLatin1(HelpFolder)));
}

// The added slash keeps a sibling such as "help2/a" from passing as part of "help". The folder
// itself does not count as under itself.
bool under(const QString& folder, const QString& path) {
    return path.startsWith(folder + u'/') && path.size() > folder.size() + 1;
}

}  // namespace

bool isInsideHelp(const QDir& workFolder, const QString& absolutePath) {
    const QString folder = helpFolder(workFolder);
    const QString clean = QDir::cleanPath(absolutePath);
    if (!under(folder, clean)) return false;
    // Links inside the help folder must not lead out of it.
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty when the help folder does not exist. Without this return, `under`
    // would compare with a bare "/" and accept other absolute paths.
    if (realFolder.isEmpty()) return false;
    QFileInfo info(clean);
    if (info.exists()) return under(realFolder, info.canonicalFilePath());
    // A file still to be created: its folder must be inside.
    const QString realParent = QFileInfo(info.absolutePath()).canonicalFilePath();
    // The parent may be the help folder itself, which `under` refuses, hence the separate equality
    // test. A parent that does not exist yet is refused.
    return !realParent.isEmpty() && (realParent == realFolder || under(realFolder, realParent));
}

QString fileInsideHelp(const QDir& workFolder, const QString& from, const QString& address) {
    QString relative = address;
    // Must come before the tests below, so that "..\a" is split into parts and its ".." is seen.
    relative.replace(u'\\', u'/');
    if (relative.isEmpty() || relative.contains(u':') || relative.startsWith(u'/')) return {};
    for (const QString& part : relative.split(u'/'))
        if (part == u"..") return {};
    const QString path = QDir::cleanPath(QDir(from).absoluteFilePath(relative));
    return isInsideHelp(workFolder, path) ? path : QString();
}

// ---------------------------------------------------------------------------
// Title search

bool titleMatches(const QString& title, const QString& keyword) {
    // With the keyword "sum", the title "Sums" is kept but "Sum" is not, because equal lengths
    // fall to the exact comparison. An empty keyword keeps every title.
    if (title.size() > keyword.size()) return asciiUpper(title).contains(asciiUpper(keyword));
    return title == keyword;
}

QList<int> titleSearch(const QStringList& titles, const QString& keyword) {
    QList<int> kept;
    for (qsizetype i = 0; i < titles.size(); ++i)
        if (titleMatches(titles[i], keyword)) kept.append(int(i));
    return kept;
}

// ---------------------------------------------------------------------------
// In-topic search

Highlight highlightKeyword(const QString& page, const QString& keyword) {
    Highlight result;
    const qsizetype k = keyword.size();
    if (k <= 2) {
        result.text = page;
        return result;
    }
    const QString start = QString::fromLatin1(StartMarkup);
    const QString end = QString::fromLatin1(EndMarkup);
    const QString startUpper = asciiUpper(start);
    const QString endUpper = asciiUpper(end);
    const QString original = page;
    const QString originalU = asciiUpper(page);
    const QString upperKeyword = asciiUpper(keyword);
    const QStringMatcher matcher(upperKeyword, Qt::CaseSensitive);
    // This bound also ends the walk when a keyword matches the markup itself: "/U>" is found again
    // in the closing markup of each highlight, and every round lengthens the text.
    const qsizetype last = page.size() + 15000;  // last offset tried

    // The growing text T is `done` followed by original[rest...]; `doneUpper`
    // is `done` in upper case. Offsets inside `done` only follow a
    // replacement (its closing markup and what comes after).
    QString done, doneUpper;
    done.reserve(page.size() + page.size() / 8);
    doneUpper.reserve(done.capacity());
    // First character of the original not yet moved into `done`; it only grows.
    qsizetype rest = 0;
    qsizetype guard = 0;

    // Moves `n` characters of the original into `done`.
    auto moveOriginal = [&](qsizetype n) {
        // `done` and `doneUpper` must grow by the same characters, since one offset is used in
        // both.
        done.append(QStringView(original).mid(rest, n));
        doneUpper.append(QStringView(originalU).mid(rest, n));
        rest += n;
    };
    // Replaces T's k characters at p, which lie inside `done`.
    auto highlight = [&](qsizetype p) {
        // The pieces are copied out before the truncation, which would otherwise lose them. The
        // caller must already have moved the whole match into `done`.
        const QString match = done.mid(p, k);
        const QString matchUpper = doneUpper.mid(p, k);
        const QString after = done.mid(p + k);
        const QString afterUpper = doneUpper.mid(p + k);
        done.truncate(p);
        doneUpper.truncate(p);
        done += start + match + end + after;
        doneUpper += startUpper + matchUpper + endUpper + afterUpper;
        // The markup adds 50 characters, so the next offset tried is p + 50. For p = 10 and k = 3
        // the closing markup fills 44 to 62 and the walk resumes at 60, still inside `done`.
        guard = p + 49;
        ++result.count;
    };

    qsizetype p = 0;
    while (p <= last) {
        const qsizetype doneSize = done.size();
        if (p < doneSize) {
            // The window starts in the text already built and may run on into
            // the original.
            const qsizetype inside = std::min(k, doneSize - p);
            // Characters of the window still to come from the original. For the keyword "U>a", two
            // can be the end of the closing markup and one the next character of the page.
            const qsizetype outside = k - inside;
            const bool equalPos = p > guard && rest + outside <= originalU.size() &&
                               QStringView(doneUpper).mid(p, inside) == QStringView(upperKeyword).left(inside) &&
                               QStringView(originalU).mid(rest, outside) == QStringView(upperKeyword).mid(inside);
            if (!equalPos) {
                ++p;
                continue;
            }
            moveOriginal(outside);
            highlight(p);
            p = guard + 1;
            continue;
        }
        // The window lies in the original: jump to its next occurrence.
        const qsizetype match = matcher.indexIn(originalU, rest + (p - doneSize));
        if (match < 0) break;
        const qsizetype q = doneSize + (match - rest);
        if (q > last) break;
        if (q <= guard) {  // only offset 0 while the guard is still 0
            p = q + 1;
            continue;
        }
        // Moves everything up to the end of the match at once, so the stretch without matches is
        // not walked offset by offset.
        moveOriginal(match - rest + k);
        highlight(q);
        p = guard + 1;
    }
    // Whatever was not reached, after the last match or beyond the last offset, is kept
    // unhighlighted.
    done.append(QStringView(original).mid(rest));
    result.text = std::move(done);
    return result;
}

int searchType(const QString& typeBoxText) {
    if (typeBoxText.startsWith(u'1')) return 1;
    if (typeBoxText.startsWith(u'2')) return 2;
    return 0;
}

QString searchReport(int count, const QString& occurrences, const QString& one, const QString& none) {
    // No space is put between the number and the text, so `occurrences` has to bring its own.
    if (count > 1) return QString::number(count) + occurrences;
    return count == 1 ? one : none;
}

// ---------------------------------------------------------------------------
// Links

LinkKind classifyLink(QStringView address) {
    const QStringView start = address.left(3);
    // The comparison is case-sensitive, so "HTTP" at the start makes a help page link. Callers
    // need the address as the page writes it, before QUrl folds the scheme.
    if (start == u"htt" || start == u"ftp" || start == u"www") return LinkKind::Web;
    return LinkKind::HelpPage;
}

std::optional<QUrl> webUrl(const QString& address) {
    if (classifyLink(address) != LinkKind::Web) return std::nullopt;
    QString text = address.trimmed();
    if (!text.contains(QStringLiteral("://"))) {
        if (text.startsWith(u"www"))
            text.prepend(QStringLiteral("http://"));
        else if (text.startsWith(u"ftp"))
            text.prepend(QStringLiteral("ftp://"));
    }
    const QUrl url(text, QUrl::StrictMode);
    // An address such as "http:page" gets no prefix above and has no host, so it is refused here.
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    const QString scheme = url.scheme();
    // The three-letter test also lets schemes such as "ftps" through, so the parsed scheme is
    // compared in full.
    if (scheme != u"http" && scheme != u"https" && scheme != u"ftp") return std::nullopt;
    return url;
}

}  // namespace numelio::help
