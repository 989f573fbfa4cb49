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
    const qsizetype complete = (lines.size() - 1) / 4;
    const qsizetype count = std::min<qsizetype>({*n / 4, complete, qsizetype(MaxTopicos)});
    index.topics.reserve(count);
    for (qsizetype k = 0; k < count; ++k) {
        const qsizetype at = 1 + 4 * k;
        index.topics.append(HelpTopic{lines[at], {lines[at + 1], lines[at + 2], lines[at + 3]}});
    }
    return index;
}

TopicIndex readTopicIndex(const QDir& workFolder) {
    const QString caminho = platform::resolvePath(
        workFolder, QString::fromLatin1(PastaAjuda) + u'/' + QString::fromLatin1(NomeIndiceTopicos));
    // Read without following links, and only up to its limit: a bigger index,
    // a device or a pipe in its place counts as missing.
    const std::optional<QString> name = platform::relativeInside(workFolder.absolutePath(), caminho);
    if (!name) return {};
    const platform::ConfinedRead read = platform::readInside(workFolder.absolutePath(), *name, LimiteIndice);
    if (read.status != platform::ConfinedStatus::Ok) return {};
    bool decoded = true;
    const QStringList lines = platform::decodeLines(read.bytes, &decoded);
    if (!decoded) return {};
    return parseTopicIndex(lines);
}

QString topicPagePath(const QString& base, localisation::Language language) {
    const std::string_view code = localisation::languageCode(language);
    return QString::fromLatin1(PastaAjuda) + u'/' + base +
           QString::fromLatin1(code.data(), qsizetype(code.size())) + QStringLiteral(".Html");
}

// ---------------------------------------------------------------------------
// Files inside the help folder

namespace {

QString helpFolder(const QDir& workFolder) {
    return QDir::cleanPath(workFolder.absoluteFilePath(QString::fromLatin1(PastaAjuda)));
}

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
    if (realFolder.isEmpty()) return false;
    QFileInfo info(clean);
    if (info.exists()) return under(realFolder, info.canonicalFilePath());
    // A file still to be created: its folder must be inside.
    const QString realParent = QFileInfo(info.absolutePath()).canonicalFilePath();
    return !realParent.isEmpty() && (realParent == realFolder || under(realFolder, realParent));
}

QString fileInsideHelp(const QDir& workFolder, const QString& from, const QString& address) {
    QString relative = address;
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
    const QString inicio = QString::fromLatin1(MarcaInicio);
    const QString fim = QString::fromLatin1(MarcaFim);
    const QString inicioU = asciiUpper(inicio);
    const QString fimU = asciiUpper(fim);
    const QString original = page;
    const QString originalU = asciiUpper(page);
    const QString chave = asciiUpper(keyword);
    const QStringMatcher matcher(chave, Qt::CaseSensitive);
    const qsizetype ultima = page.size() + 15000;  // last offset tried

    // The growing text T is `feito` followed by original[resto...]; `feitoU`
    // is `feito` in upper case. Offsets inside `feito` only follow a
    // replacement (its closing markup and what comes after).
    QString feito, feitoU;
    feito.reserve(page.size() + page.size() / 8);
    feitoU.reserve(feito.capacity());
    qsizetype resto = 0;
    qsizetype guarda = 0;

    // Moves `n` characters of the original into `feito`.
    auto mover = [&](qsizetype n) {
        feito.append(QStringView(original).mid(resto, n));
        feitoU.append(QStringView(originalU).mid(resto, n));
        resto += n;
    };
    // Replaces T's k characters at p, which lie inside `feito`.
    auto destacar = [&](qsizetype p) {
        const QString achado = feito.mid(p, k);
        const QString achadoU = feitoU.mid(p, k);
        const QString depois = feito.mid(p + k);
        const QString depoisU = feitoU.mid(p + k);
        feito.truncate(p);
        feitoU.truncate(p);
        feito += inicio + achado + fim + depois;
        feitoU += inicioU + achadoU + fimU + depoisU;
        guarda = p + 49;
        ++result.count;
    };

    qsizetype p = 0;
    while (p <= ultima) {
        const qsizetype feitos = feito.size();
        if (p < feitos) {
            // The window starts in the text already built and may run on into
            // the original.
            const qsizetype dentro = std::min(k, feitos - p);
            const qsizetype fora = k - dentro;
            const bool igual = p > guarda && resto + fora <= originalU.size() &&
                               QStringView(feitoU).mid(p, dentro) == QStringView(chave).left(dentro) &&
                               QStringView(originalU).mid(resto, fora) == QStringView(chave).mid(dentro);
            if (!igual) {
                ++p;
                continue;
            }
            mover(fora);
            destacar(p);
            p = guarda + 1;
            continue;
        }
        // The window lies in the original: jump to its next occurrence.
        const qsizetype achado = matcher.indexIn(originalU, resto + (p - feitos));
        if (achado < 0) break;
        const qsizetype q = feitos + (achado - resto);
        if (q > ultima) break;
        if (q <= guarda) {  // only offset 0 while the guard is still 0
            p = q + 1;
            continue;
        }
        mover(achado - resto + k);
        destacar(q);
        p = guarda + 1;
    }
    feito.append(QStringView(original).mid(resto));
    result.text = std::move(feito);
    return result;
}

int searchType(const QString& typeBoxText) {
    if (typeBoxText.startsWith(u'1')) return 1;
    if (typeBoxText.startsWith(u'2')) return 2;
    return 0;
}

QString searchReport(int count, const QString& ocorrencias, const QString& uma, const QString& nenhuma) {
    if (count > 1) return QString::number(count) + ocorrencias;
    return count == 1 ? uma : nenhuma;
}

// ---------------------------------------------------------------------------
// Links

LinkKind classifyLink(QStringView address) {
    const QStringView inicio = address.left(3);
    if (inicio == u"htt" || inicio == u"ftp" || inicio == u"www") return LinkKind::Web;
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
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    const QString scheme = url.scheme();
    if (scheme != u"http" && scheme != u"https" && scheme != u"ftp") return std::nullopt;
    return url;
}

}  // namespace numelio::help
