#include "platform/text_files.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringEncoder>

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

}  // namespace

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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return FileStatus::failure(describe(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return FileStatus::failure(describe(path, file.errorString()));
    lines = splitLines(bytes);
    return FileStatus::success();
}

FileStatus readLines(const QString& path, QStringList& lines) {
    lines.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return FileStatus::failure(describe(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return FileStatus::failure(describe(path, file.errorString()));
    // One conversion for the whole file; CR and LF are the same bytes in
    // Windows-1252, so splitting the decoded text splits at the same places.
    bool ok = true;
    const QString text = decode1252(bytes, &ok);
    if (!ok) return FileStatus::failure(describe(path, unavailable1252()));
    lines = splitAtLineEnds<QString, QStringList>(text);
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // QSaveFile's own message is often just "Unknown error"; name the
        // usual causes first.
        const QFileInfo info(path);
        if (info.isDir()) return FileStatus::failure(describe(path, QStringLiteral("a folder has this name")));
        if (!info.absoluteDir().exists())
            return FileStatus::failure(describe(path, QStringLiteral("the folder does not exist")));
        return FileStatus::failure(describe(path, file.errorString()));
    }
    if (file.write(bytes) != bytes.size()) {
        const QString cause = file.errorString();
        file.cancelWriting();
        return FileStatus::failure(describe(path, cause));
    }
    if (!file.commit()) return FileStatus::failure(describe(path, file.errorString()));
    return FileStatus::success();
}

FileStatus writeLines(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    FileStatus status = encodeLines(lines, bytes);
    if (!status.ok()) return FileStatus::failure(describe(path, status.error));
    return writeBytes(path, bytes);
}

}  // namespace numelio::platform
