/*
 * Hands a page's bytes to a child process and turns what it prints into sanitised html with plain
 * PNG pictures, or into a refusal with a reason. The bytes go in on standard input; the answer
 * comes back on standard output in a small binary format whose encoder and decoder stand here side
 * by side and must change together. The picture helpers reduce an image to a bounded PNG with few
 * chunk types. Running a trial blocks its caller until the child has ended, so the HTML view does
 * it on a worker thread.
 */
#include "widgets/page_trial.hpp"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIODevice>
#include <QImageWriter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtEndian>

#include <algorithm>
#include <atomic>

#include "widgets/html_view.hpp"

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace numelio::widgets {

namespace {

constexpr quint32 AnswerMagic = 0x4e505431;  // "NPT1"
// Bounds the decoding loop, since the count is read from the child's answer: 4096 pictures pass,
// 4097 refuse the whole answer.
constexpr qint32 MaxAnswerPictures = 4096;

std::atomic<bool> untriedAllowed{false};

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer by this macro, Clang through __has_feature. That test is nested
// because a compiler without __has_feature could not parse the call in a combined condition.
constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif
#else
constexpr bool AddressSanitizer = false;
#endif

PageTrialResult refused(const QString& reason) {
    PageTrialResult result;
    result.reason = reason;
    return result;
}

}  // namespace

QByteArray encodePageTrialAnswer(const QString& html, const QHash<QString, QByteArray>& pictures) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Both ends fix the same stream version, so the layout does not depend on the Qt release
    // either was built with.
    out.setVersion(QDataStream::Qt_6_0);
    out << AnswerMagic << html << qint32(pictures.size());
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) out << it.key() << it.value();
    return bytes;
}

bool decodePageTrialAnswer(const QByteArray& bytes, PageTrialResult& result) {
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    qint32 count = 0;
    QString html;
    in >> magic >> html >> count;
    if (in.status() != QDataStream::Ok || magic != AnswerMagic || count < 0 || count > MaxAnswerPictures) return false;
    QHash<QString, QByteArray> pictures;
    for (qint32 i = 0; i < count; ++i) {
        QString address;
        QByteArray png;
        in >> address >> png;
        if (in.status() != QDataStream::Ok) return false;
        pictures.insert(address, png);
    }
    // Leftover bytes refuse the answer. The result is filled only after this check, so a failed
    // decode leaves it untouched.
    if (!in.atEnd()) return false;
    result.html = html;
    result.pictures = std::move(pictures);
    return true;
}

QByteArray plainPng(const QByteArray& png) {
    static constexpr QByteArrayView signature("\x89PNG\r\n\x1a\n", 8);
    if (!png.startsWith(signature)) return {};
    QByteArray out(signature.data(), signature.size());
    qsizetype pos = signature.size();
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, hence 12 bytes
    // around the data. An IHDR with 13 data bytes at position 8 takes 25, so the next chunk starts
    // at 33.
    while (pos + 12 <= png.size()) {
        const qint64 length = qFromBigEndian<quint32>(png.constData() + pos);
        if (length > qint64(png.size() - pos - 12)) return {};
        const QByteArrayView type(png.constData() + pos + 4, 4);
        // Chunks are copied whole with their checksums, so nothing needs recomputing; other types
        // are skipped.
        if (type == "IHDR" || type == "PLTE" || type == "tRNS" || type == "IDAT" || type == "IEND")
            out.append(png.constData() + pos, 12 + length);
        pos += 12 + qsizetype(length);
        // The file must stop at IEND: bytes after it, or no IEND at all, give an empty result.
        if (type == "IEND") return pos == png.size() ? out : QByteArray();
    }
    return {};
}

QByteArray plainPicture(const QImage& image, const QSize& bounds) {
    if (image.isNull() || bounds.isEmpty()) return {};
    QImage shown = image;
    // Only shrinks: 800x400 in bounds of 200x200 becomes 200x100, while a smaller picture keeps
    // its size.
    if (shown.width() > bounds.width() || shown.height() > bounds.height())
        shown = shown.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(shown)) return {};
    return plainPng(png);
}

QByteArray plainPicture(const QByteArray& bytes, const QString& fileName, const QSize& bounds) {
    return plainPicture(TSupImagemIpHtml::decodePicture(bytes, fileName), bounds);
}

QString pageTrialProgram() {
    QString name = QString::fromLatin1(PageTrialProgramName);
#ifdef Q_OS_WIN
    name += QStringLiteral(".exe");
#endif
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    return QFileInfo(path).isExecutable() ? path : QString();
}

void setUntriedPagesAllowed(bool allowed) { untriedAllowed = allowed; }

bool untriedPagesAllowed() { return untriedAllowed; }

PageTrialResult runPageTrial(const PageTrialRequest& request) {
    if (request.program.isEmpty()) return refused(QStringLiteral("no trial program"));
    const PageTrialLimits limits = request.limits;
    QProcess child;
    child.setProgram(request.program);
    child.setArguments(QStringList{QStringLiteral("--work"), request.workFolder, QStringLiteral("--allowed"),
                                   request.allowed, QStringLiteral("--page"), request.pagePath,
                                   QStringLiteral("--placeholder"), request.placeholder, QStringLiteral("--width"),
                                   QString::number(request.viewSize.width()), QStringLiteral("--height"),
                                   QString::number(request.viewSize.height()), QStringLiteral("--max-page-height"),
                                   QString::number(limits.maxPageHeight)} +
                       request.extraArguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setStandardErrorFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
    // Between fork and exec: the limits hold before the child reads a byte.
    // (AddressSanitizer reserves terabytes of shadow memory, so its builds
    // run without the address-space limit.)
    const rlim_t cpu = rlim_t(std::max(1, limits.cpuSeconds));
    // The floor of 1 matters because a negative value would turn into a huge unsigned limit.
    const rlim_t memory = rlim_t(std::max<qint64>(1, limits.memoryMiB)) * 1024 * 1024;
    child.setChildProcessModifier([cpu, memory] {
        // Reaching the soft limit raises SIGXCPU; the hard limit one second later kills a child
        // that ignores it.
        const rlimit cpuLimit{cpu, cpu + 1};
        ::setrlimit(RLIMIT_CPU, &cpuLimit);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (!AddressSanitizer) {
            const rlimit memoryLimit{memory, memory};
            ::setrlimit(RLIMIT_AS, &memoryLimit);
        }
    });
#endif
    QElapsedTimer clock;
    clock.start();
    // One clock covers starting and running. Never negative, because QProcess takes -1 as waiting
    // forever.
    const auto remaining = [&] { return int(std::max<qint64>(0, limits.deadline.count() - clock.elapsed())); };
    child.start();
    if (!child.waitForStarted(std::max(1, remaining()))) {
        child.kill();
        child.waitForFinished(-1);
        return refused(QStringLiteral("the trial program did not start"));
    }
    child.write(request.bytes);
    // Takes effect once the queued bytes are written, which the waits below do; the child then
    // sees the end of its input.
    child.closeWriteChannel();
    QByteArray answer;
    while (child.state() != QProcess::NotRunning) {
        if (remaining() <= 0) {
            child.kill();
            child.waitForFinished(-1);
            return refused(QStringLiteral("deadline"));
        }
        child.waitForReadyRead(remaining());
        answer += child.readAllStandardOutput();
        if (answer.size() > limits.maxOutputBytes) {
            child.kill();
            child.waitForFinished(-1);
            return refused(QStringLiteral("answer too large"));
        }
    }
    // Collects output that arrived as the child ended, so the size is checked again below.
    answer += child.readAllStandardOutput();
    // Tested before the exit code, which means something only after a normal exit.
    if (child.exitStatus() != QProcess::NormalExit)
        return refused(QStringLiteral("the trial program ended by signal"));
    if (child.exitCode() != 0) return refused(QStringLiteral("refused (status %1)").arg(child.exitCode()));
    if (answer.size() > limits.maxOutputBytes) return refused(QStringLiteral("answer too large"));
    PageTrialResult result;
    if (!decodePageTrialAnswer(answer, result)) return refused(QStringLiteral("no answer"));
    result.accepted = true;
    return result;
}

}  // namespace numelio::widgets
