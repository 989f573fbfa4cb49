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

#include <algorithm>
#include <cstring>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace numelio::platform {

namespace {

constexpr const char16_t* High1252 = Windows1252High;

constexpr char Substitute1252 = 0x1A;

inline int byteOf1252(char16_t c) { return encode1252Char(c); }

inline bool isSurrogatePair(QStringView text, qsizetype i) {
    return QChar::isHighSurrogate(text[i].unicode()) && i + 1 < text.size() &&
           QChar::isLowSurrogate(text[i + 1].unicode());
}

QString notEnoughMemory(const QString& path, bool reading) {
    return QStringLiteral("\"%1\": %2").arg(
        path, reading ? QStringLiteral("there is not enough memory to read this file; it was left as it is")
                      : QStringLiteral("there is not enough memory to write this file; it was left as it was"));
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

void decode1252Into(QByteArrayView bytes, char16_t* out) {
    const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
#ifdef __SSE2__
    // Sixteen plain ASCII bytes at a time: widened as they are.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        if (_mm_movemask_epi8(v) != 0) {
            for (qsizetype k = i; k < i + 16; ++k) {
                const unsigned char b = in[k];
                out[k] = b >= 0x80 && b < 0xA0 ? High1252[b - 0x80] : char16_t(b);
            }
            continue;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(v, zero));
    }
#endif
    for (; i < n; ++i) {
        const unsigned char b = in[i];
        out[i] = b >= 0x80 && b < 0xA0 ? High1252[b - 0x80] : char16_t(b);
    }
}

qsizetype encode1252Into(QStringView text, char* out) {
    const char16_t* in = text.utf16();
    const qsizetype n = text.size();
    qsizetype failure = -1;
    qsizetype i = 0;
#ifdef __SSE2__
    // Eight ASCII characters at a time: narrowed as they are.
    const __m128i high = _mm_set1_epi16(short(0xFF80));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), _mm_setzero_si128())) != 0xFFFF) {
            for (qsizetype k = i; k < i + 8; ++k) {
                const int b = byteOf1252(in[k]);
                if (b < 0 && failure < 0) failure = k;
                out[k] = b < 0 ? Substitute1252 : char(b);
            }
            continue;
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(v, v));
    }
#endif
    for (; i < n; ++i) {
        const int b = byteOf1252(in[i]);
        if (b < 0 && failure < 0) failure = i;
        out[i] = b < 0 ? Substitute1252 : char(b);
    }
    return failure;
}

qsizetype first1252Failure(QStringView text) {
    const char16_t* in = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i high = _mm_set1_epi16(short(0xFF80));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), _mm_setzero_si128())) == 0xFFFF) continue;
        for (qsizetype k = i; k < i + 8; ++k)
            if (byteOf1252(in[k]) < 0) return k;
    }
#endif
    for (; i < n; ++i)
        if (byteOf1252(in[i]) < 0) return i;
    return -1;
}

QString decode1252(QByteArrayView bytes, bool* ok) {
    QString text(bytes.size(), Qt::Uninitialized);
    decode1252Into(bytes, reinterpret_cast<char16_t*>(text.data()));
    if (ok) *ok = true;
    return text;
}

QByteArray encode1252(QStringView text, bool* ok) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    const qsizetype failure = encode1252Into(text, bytes.data());
    if (ok) *ok = failure < 0;
    if (failure < 0) return bytes;
    // A surrogate pair is one character: one substitute byte.
    qsizetype to = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        bytes[to++] = bytes[i];
        if (isSurrogatePair(text, i)) ++i;
    }
    bytes.truncate(to);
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

void LineDecoder::takeWholeLine(QByteArrayView bytes) {
    // The usual case: the whole line is in this piece.
    QString line(bytes.size(), Qt::Uninitialized);
    decode1252Into(bytes, reinterpret_cast<char16_t*>(line.data()));
    take_(context_, std::move(line));
}

void LineDecoder::appendToLine(QByteArrayView bytes) {
    const qsizetype old = line_.size();
    const qsizetype size = old + bytes.size();
    // A long line grows by half again, so that one built of many pieces is
    // not copied once per piece.
    if (line_.capacity() < size) line_.reserve(old == 0 ? size : std::max(size, old + old / 2));
    line_.resize(size);
    decode1252Into(bytes, reinterpret_cast<char16_t*>(line_.data()) + old);
}

void LineDecoder::takeLine() {
    if (line_.capacity() - line_.size() > line_.size() / 8 + 64) line_.squeeze();
    take_(context_, std::move(line_));
    line_ = QString();
}

void LineSplitter::feed(QByteArrayView piece) {
    if (!started_) {
        // A byte order mark may arrive split over pieces: its bytes are held
        // until they are known to be one.
        while (startBytes_ < Utf8ByteOrderMark.size() && !piece.isEmpty() &&
               piece.front() == Utf8ByteOrderMark[startBytes_]) {
            ++startBytes_;
            piece = piece.sliced(1);
        }
        if (startBytes_ == Utf8ByteOrderMark.size()) {
            started_ = true;
        } else if (piece.isEmpty()) {
            return;  // all bytes so far could still be a byte order mark
        } else {
            started_ = true;
            const qsizetype held = startBytes_;
            startBytes_ = 0;
            if (held > 0) feed(Utf8ByteOrderMark.first(held));
        }
    }
    const char* p = piece.data();
    const qsizetype n = piece.size();
    qsizetype start = 0;
    if (afterCr_ && n > 0) {
        afterCr_ = false;
        if (p[0] == '\n') start = 1;  // the LF of a CR LF split between pieces
    }
    // The next CR and the next LF are each searched once over the piece, so
    // that a file with one kind of line end costs one pass for the other.
    qsizetype nextCr = -2, nextLf = -2;
    while (start < n) {
        if (nextCr != -1 && nextCr < start) {
            const void* f = std::memchr(p + start, '\r', std::size_t(n - start));
            nextCr = f ? static_cast<const char*>(f) - p : -1;
        }
        if (nextLf != -1 && nextLf < start) {
            const void* f = std::memchr(p + start, '\n', std::size_t(n - start));
            nextLf = f ? static_cast<const char*>(f) - p : -1;
        }
        qsizetype end = nextCr < 0 ? nextLf : nextLf < 0 ? nextCr : std::min(nextCr, nextLf);
        if (end < 0) {
            appendToLine(piece.sliced(start));
            lineOpen_ = true;
            return;
        }
        if (!lineOpen_) {
            takeWholeLine(piece.sliced(start, end - start));
        } else {
            if (end > start) appendToLine(piece.sliced(start, end - start));
            takeLine();
            lineOpen_ = false;
        }
        start = end + 1;
        if (p[end] == '\r') {
            if (start == n)
                afterCr_ = true;
            else if (p[start] == '\n')
                ++start;
        }
    }
}

void LineSplitter::finish() {
    if (!started_ && startBytes_ > 0 && startBytes_ < Utf8ByteOrderMark.size()) {
        // The start of a byte order mark, and then nothing: ordinary bytes.
        const qsizetype held = startBytes_;
        startBytes_ = 0;
        started_ = true;
        feed(Utf8ByteOrderMark.first(held));
    }
    if (lineOpen_) {
        takeLine();
        lineOpen_ = false;
    }
}

FileStatus readPieces(const QString& path, LineSplitter& splitter, qsizetype pieceSize) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return FileStatus::failure(describe(path, file.errorString()));
    try {
        QByteArray piece(std::max<qsizetype>(pieceSize, 1), Qt::Uninitialized);
        for (;;) {
            const qint64 n = file.read(piece.data(), piece.size());
            if (n < 0) return FileStatus::failure(describe(path, file.errorString()));
            if (n == 0) break;
            splitter.feed(QByteArrayView(piece.constData(), qsizetype(n)));
        }
        splitter.finish();
    } catch (const std::bad_alloc&) {
        return FileStatus::failure(notEnoughMemory(path, true));
    }
    return FileStatus::success();
}

namespace {

void appendLine(void* lines, QString&& line) { static_cast<QStringList*>(lines)->append(std::move(line)); }

}  // namespace

QStringList decodeLines(QByteArrayView bytes, bool* ok) {
    QStringList lines;
    LineDecoder decoder(appendLine, &lines);
    decoder.feed(bytes);
    decoder.finish();
    if (ok) *ok = true;
    return lines;
}

FileStatus readLines(const QString& path, QStringList& lines, qsizetype pieceSize) {
    lines.clear();
    LineDecoder decoder(appendLine, &lines);
    const FileStatus status = readPieces(path, decoder, pieceSize);
    if (!status.ok()) lines = QStringList();
    return status;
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

namespace {

enum class LineFault { None, LineBreak, NoByte };

// What keeps `line` from being written as one line of Windows-1252 text: the
// first CR or LF, or the first character without a byte. One pass; plain
// ASCII without controls is passed sixteen bytes at a time.
LineFault lineFault(QStringView line) {
    const char16_t* in = line.utf16();
    const qsizetype n = line.size();
    qsizetype i = 0;
    auto check = [](char16_t c) {
        if (c == u'\r' || c == u'\n') return LineFault::LineBreak;
        return byteOf1252(c) < 0 ? LineFault::NoByte : LineFault::None;
    };
#ifdef __SSE2__
    const __m128i high = _mm_set1_epi16(short(0xFF80));
    const __m128i belowSpace = _mm_set1_epi16(0x1F);
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i plain = _mm_and_si128(_mm_cmpeq_epi16(_mm_and_si128(v, high), _mm_setzero_si128()),
                                            _mm_cmpgt_epi16(v, belowSpace));
        if (_mm_movemask_epi8(plain) == 0xFFFF) continue;
        for (qsizetype k = i; k < i + 8; ++k)
            if (const LineFault f = check(in[k]); f != LineFault::None) return f;
    }
#endif
    for (; i < n; ++i)
        if (const LineFault f = check(in[i]); f != LineFault::None) return f;
    return LineFault::None;
}

}  // namespace

FileStatus checkLines(const QStringList& lines) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        switch (lineFault(lines[i])) {
        case LineFault::None:
            break;
        case LineFault::LineBreak:
            return FileStatus::failure(QStringLiteral("Line %1 holds a line break.").arg(i + 1));
        case LineFault::NoByte:
            return FileStatus::failure(
                QStringLiteral("Line %1 holds a character that Windows-1252 text cannot store.").arg(i + 1));
        }
    }
    return FileStatus::success();
}

FileStatus encodeLines(const QStringList& lines, QByteArray& bytes) {
    bytes.clear();
    FileStatus status = checkLines(lines);
    if (!status.ok()) return status;
    qsizetype size = 0;
    for (const QString& line : lines) size += line.size() + 2;
    bytes.resize(size);
    char* out = bytes.data();
    for (const QString& line : lines) {
        encode1252Into(line, out);
        out += line.size();
        *out++ = '\r';
        *out++ = '\n';
    }
    return FileStatus::success();
}

namespace {

// Writes every byte or reports why not. A short count without an error means
// the device stopped part way (a full disk, a file size limit); the next call
// then fails with the system's reason, which becomes the message.
bool writeAll(QIODevice& file, QByteArrayView bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += qsizetype(n);
    }
    return true;
}

}  // namespace

PieceWriter::PieceWriter(QIODevice& device, qsizetype pieceSize)
    : device_(device), pieceSize_(std::max<qsizetype>(pieceSize, 1)), piece_(pieceSize_, Qt::Uninitialized) {}

bool PieceWriter::flush() {
    const bool ok = writeAll(device_, QByteArrayView(piece_.constData(), used_));
    used_ = 0;
    return ok;
}

bool PieceWriter::writeBytes(QByteArrayView bytes) {
    if (bytes.size() >= pieceSize_) {
        if (used_ > 0 && !flush()) return false;
        return writeAll(device_, bytes);
    }
    while (!bytes.isEmpty()) {
        if (used_ == pieceSize_ && !flush()) return false;
        const qsizetype n = std::min(bytes.size(), pieceSize_ - used_);
        std::memcpy(piece_.data() + used_, bytes.data(), std::size_t(n));
        used_ += n;
        bytes = bytes.sliced(n);
    }
    return true;
}

bool PieceWriter::writeText(QStringView text) {
    while (!text.isEmpty()) {
        if (used_ == pieceSize_ && !flush()) return false;
        const qsizetype n = std::min(text.size(), pieceSize_ - used_);
        encode1252Into(text.first(n), piece_.data() + used_);
        used_ += n;
        text = text.sliced(n);
    }
    return true;
}

bool PieceWriter::endLine() {
    for (const char c : {'\r', '\n'}) {
        if (used_ == pieceSize_ && !flush()) return false;
        piece_[used_++] = c;
    }
    return true;
}

bool PieceWriter::finish() { return used_ == 0 || flush(); }

bool writeLinesTo(QIODevice& device, const QStringList& lines, qsizetype pieceSize) {
    PieceWriter writer(device, pieceSize);
    for (const QString& line : lines)
        if (!writer.writeText(line) || !writer.endLine()) return false;
    return writer.finish();
}

namespace {

// Replaces the file's content with what `write` puts into it (QSaveFile),
// first removing the temporary files an earlier, killed write of the same
// file left behind. `write` returns false when the device refused a write.
template <typename Write>
FileStatus replaceFile(const QString& path, const Write& write, bool inPlaceAllowed = true) {
    removeStaleTemporaries(path);
    QSaveFile file(path);
    // A folder that takes no new file but holds a writable file: write in place.
    file.setDirectWriteFallback(inPlaceAllowed);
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
    bool written = false;
    try {
        written = write(file);
    } catch (const std::bad_alloc&) {
        cause = QStringLiteral("there is not enough memory to write this file");
    }
    if (!cause.isEmpty())
        ;
    else if (!written || !file.flush())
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

}  // namespace

FileStatus replaceFileWith(const QString& path, const std::function<bool(QIODevice&)>& write, bool inPlaceAllowed) {
    return replaceFile(path, write, inPlaceAllowed);
}

bool writeAllTo(QIODevice& device, QByteArrayView bytes) { return writeAll(device, bytes); }

FileStatus writeBytes(const QString& path, const QByteArray& bytes) {
    return replaceFile(path, [&](QIODevice& file) { return writeAll(file, bytes); });
}

FileStatus writeLines(const QString& path, const QStringList& lines, qsizetype pieceSize) {
    // Checked whole before anything is written: a file written in place must
    // not be cut short by a line found unwritable half way.
    const FileStatus status = checkLines(lines);
    if (!status.ok()) return FileStatus::failure(describe(path, status.error));
    return replaceFile(path, [&](QIODevice& file) { return writeLinesTo(file, lines, pieceSize); });
}

}  // namespace numelio::platform
