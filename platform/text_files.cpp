#include "platform/text_files.hpp"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringEncoder>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace numelio::platform {

namespace {

const char* const Windows1252 = "windows-1252";

QString unavailable1252() {
    return QStringLiteral("This build of Qt cannot convert Windows-1252 text.");
}

// Lines of decoded text, split as splitLines splits bytes.
template <typename Text, typename List>
List splitAtLineEnds(const Text& text) {
    List lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = text[i];
        if (c != '\r' && c != '\n') continue;
        lines.append(text.sliced(start, i - start));
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.append(text.sliced(start));
    return lines;
}

QString describe(const QString& path, const QString& cause) {
    return QStringLiteral("\"%1\": %2").arg(path, cause);
}

// The whole file as it is stored.
FileStatus readWholeFile(const QString& path, QByteArray& bytes) {
    bytes.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return FileStatus::failure(describe(path, file.errorString()));
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        bytes.clear();
        return FileStatus::failure(describe(path, file.errorString()));
    }
    return FileStatus::success();
}

// Writes every byte or reports why not. A short count without an error means
// the device stopped part way (a full disk, a file size limit); the next call
// then fails with the system's reason, which becomes the message.
bool writeAll(QFileDevice& file, QByteArrayView bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += qsizetype(n);
    }
    return true;
}

// Makes the written bytes durable before the new file takes the old one's
// place: QSaveFile syncs too but ignores the result. A file system that
// cannot sync (EINVAL, EROFS, ENOTSUP) has nothing to report.
bool syncToDisk(QFileDevice& file, QString& cause) {
#ifdef Q_OS_UNIX
    const int fd = file.handle();
    if (fd < 0) return true;
    int result;
    do result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    if (result == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP) return true;
    cause = qt_error_string(errno);
    return false;
#else
    Q_UNUSED(file);
    Q_UNUSED(cause);
    return true;
#endif
}

// Whether QSaveFile fell back to writing `path` itself rather than a
// temporary file beside it.
bool writesInPlace(QFileDevice& file, const QString& path) {
#ifdef Q_OS_UNIX
    struct stat opened {}, named {};
    const int fd = file.handle();
    if (fd < 0 || ::fstat(fd, &opened) != 0 || ::stat(QFile::encodeName(path).constData(), &named) != 0)
        return false;
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
#else
    Q_UNUSED(file);
    Q_UNUSED(path);
    return false;
#endif
}

QString failedWriteCause(const QFileDevice& file) {
    const QString cause = file.errorString();
    if (file.error() != QFileDevice::NoError && !cause.isEmpty() && cause != QLatin1String("Unknown error"))
        return cause;
    return QStringLiteral("the file could not be written completely (is the disk full?)");
}

}  // namespace

bool isStaleTemporaryName(const QString& candidate, const QString& fileName) {
    if (candidate.size() != fileName.size() + 7 || !candidate.startsWith(fileName) ||
        candidate[fileName.size()] != u'.')
        return false;
    bool upper = false, lower = false;
    for (qsizetype i = fileName.size() + 1; i < candidate.size(); ++i) {
        const QChar c = candidate[i];
        if (c >= u'A' && c <= u'Z')
            upper = true;
        else if (c >= u'a' && c <= u'z')
            lower = true;
        else
            return false;
    }
    return upper && lower;
}

int removeStaleTemporaries(const QString& path, int minimumAgeSeconds) {
    const QFileInfo target(path);
    const QString fileName = target.fileName();
    if (fileName.isEmpty()) return 0;
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-minimumAgeSeconds);
    int removed = 0;
    QDirIterator it(target.absolutePath(), QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QFileInfo candidate = it.fileInfo();
        if (!isStaleTemporaryName(candidate.fileName(), fileName) || candidate.isSymLink()) continue;
        if (candidate.lastModified().toUTC() > before) continue;
        if (QFile::remove(candidate.absoluteFilePath())) ++removed;
    }
    return removed;
}

QList<QByteArray> splitLines(QByteArrayView bytes) {
    QList<QByteArray> lines;
    for (QByteArrayView line : splitAtLineEnds<QByteArrayView, QList<QByteArrayView>>(bytes))
        lines.append(line.toByteArray());
    return lines;
}

QString decode1252(QByteArrayView bytes, bool* ok) {
    QStringDecoder decoder(Windows1252);
    if (!decoder.isValid()) {
        if (ok) *ok = false;
        return QString::fromLatin1(bytes);
    }
    QString text = decoder.decode(bytes);
    if (ok) *ok = !decoder.hasError();
    return text;
}

QByteArray encode1252(QStringView text, bool* ok) {
    QStringEncoder encoder(Windows1252);
    if (!encoder.isValid()) {
        if (ok) *ok = false;
        return text.toLatin1();
    }
    QByteArray bytes = encoder.encode(text);
    if (ok) *ok = !encoder.hasError();
    return bytes;
}

QString decodeLocal8Bit(QByteArrayView bytes) {
    QStringDecoder decoder(QStringConverter::System);
    return decoder.decode(bytes);
}

QByteArray encodeLocal8Bit(QStringView text, bool* ok) {
    QStringEncoder encoder(QStringConverter::System);
    QByteArray bytes = encoder.encode(text);
    if (ok) *ok = !encoder.hasError();
    return bytes;
}

FileStatus readRawLines(const QString& path, QList<QByteArray>& lines) {
    lines.clear();
    QByteArray bytes;
    const FileStatus status = readWholeFile(path, bytes);
    if (!status.ok()) return status;
    QByteArrayView view(bytes);
    if (view.startsWith(Utf8ByteOrderMark)) view = view.sliced(Utf8ByteOrderMark.size());
    lines = splitLines(view);
    return FileStatus::success();
}

QStringList decodeLines(QByteArrayView bytes, bool* ok) {
    if (bytes.startsWith(Utf8ByteOrderMark)) bytes = bytes.sliced(Utf8ByteOrderMark.size());
    // One conversion for the whole file; CR and LF are the same bytes in
    // Windows-1252, so splitting the decoded text splits at the same places.
    bool decoded = true;
    const QString text = decode1252(bytes, &decoded);
    if (ok) *ok = decoded;
    if (!decoded) return {};
    return splitAtLineEnds<QString, QStringList>(text);
}

FileStatus readLines(const QString& path, QStringList& lines) {
    lines.clear();
    QByteArray bytes;
    const FileStatus status = readWholeFile(path, bytes);
    if (!status.ok()) return status;
    bool ok = true;
    lines = decodeLines(bytes, &ok);
    if (!ok) return FileStatus::failure(describe(path, unavailable1252()));
    return FileStatus::success();
}

QByteArray joinLines(const QList<QByteArray>& lines) {
    qsizetype size = 0;
    for (const QByteArray& line : lines) size += line.size() + 2;
    QByteArray bytes;
    bytes.reserve(size);
    for (const QByteArray& line : lines) {
        bytes.append(line);
        bytes.append("\r\n", 2);
    }
    return bytes;
}

FileStatus encodeLines(const QStringList& lines, QByteArray& bytes) {
    bytes.clear();
    qsizetype size = 0;
    for (const QString& line : lines) size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.contains(u'\r') || line.contains(u'\n'))
            return FileStatus::failure(QStringLiteral("Line %1 holds a line break.").arg(i + 1));
        text.append(line);
        text.append(QStringLiteral("\r\n"));
    }
    bool ok = true;
    bytes = encode1252(text, &ok);
    if (ok) return FileStatus::success();
    bytes.clear();
    // Name the first line that cannot be stored.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        bool lineOk = true;
        encode1252(lines[i], &lineOk);
        if (!lineOk)
            return FileStatus::failure(
                QStringLiteral("Line %1 holds a character that Windows-1252 text cannot store.").arg(i + 1));
    }
    return FileStatus::failure(unavailable1252());
}

FileStatus writeBytes(const QString& path, const QByteArray& bytes) {
    removeStaleTemporaries(path);
    QSaveFile file(path);
    // A folder that takes no new file but holds a writable file: write in place.
    file.setDirectWriteFallback(true);
    // Unbuffered, so that every write reaches the system at once and its
    // result is known here, not at a later flush whose failure QSaveFile may
    // not report.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // QSaveFile's own message is often just "Unknown error"; name the
        // usual causes first.
        const QFileInfo info(path);
        if (info.isDir()) return FileStatus::failure(describe(path, QStringLiteral("a folder has this name")));
        if (!info.absoluteDir().exists())
            return FileStatus::failure(describe(path, QStringLiteral("the folder does not exist")));
        return FileStatus::failure(describe(path, file.errorString()));
    }
    const bool inPlace = writesInPlace(file, path);
    QString cause;
    if (!writeAll(file, bytes) || !file.flush())
        cause = failedWriteCause(file);
    else
        syncToDisk(file, cause);
    if (!cause.isEmpty()) {
        if (inPlace)
            cause += QStringLiteral("; the folder takes no new file, so the file was written in place and may "
                                    "now be incomplete");
        // Cancelled and then committed: a temporary file is discarded and the
        // old file was never touched. Written in place, the file keeps what was
        // written (the commit only closes it; destroying an uncommitted
        // QSaveFile would delete it).
        file.cancelWriting();
        file.commit();
        return FileStatus::failure(describe(path, cause));
    }
    if (!file.commit()) return FileStatus::failure(describe(path, failedWriteCause(file)));
    return FileStatus::success();
}

FileStatus writeLines(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    FileStatus status = encodeLines(lines, bytes);
    if (!status.ok()) return FileStatus::failure(describe(path, status.error));
    return writeBytes(path, bytes);
}

}  // namespace numelio::platform
