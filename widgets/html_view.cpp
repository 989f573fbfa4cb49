#include "widgets/html_view.hpp"

#include <QBuffer>
#include <QtEndian>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

#include <algorithm>
#include <memory>

#include "platform/confined_files.hpp"
#include "platform/working_folder.hpp"

namespace numelio::widgets {

namespace {

// The local address a resource request names, as the page wrote it; empty for
// anything that is not a plain local path (web, data:, qrc:, a host).
QString localAddress(const QUrl& name) {
    if (name.isLocalFile()) return name.toLocalFile();
    if (!name.scheme().isEmpty() || !name.host().isEmpty()) return {};
    return name.path(QUrl::FullyDecoded);
}

// Shown for a picture that nothing can supply: a null answer would make the
// document load the file itself.
QImage emptyPicture() {
    QImage image(1, 1, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

TSupImagemIpHtml::TSupImagemIpHtml(QWidget* parent)
    : QTextBrowser(parent), workFolder_(platform::workingFolder().absolutePath()) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    supplier_ = [this](const QString& address) { return confinedImage(address); };
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        const QString href = activatedHref_.isEmpty() ? url.toString() : activatedHref_;
        activatedHref_.clear();
        emit linkActivated(href);
    });
}

void TSupImagemIpHtml::setConfinement(const QString& workFolder, const QString& allowed) {
    workFolder_ = QDir(workFolder).absolutePath();
    allowed_ = allowed;
}

void TSupImagemIpHtml::mouseReleaseEvent(QMouseEvent* event) {
    activatedHref_ = anchorAt(event->position().toPoint());
    QTextBrowser::mouseReleaseEvent(event);
    activatedHref_.clear();
}

void TSupImagemIpHtml::keyPressEvent(QKeyEvent* event) {
    // Keyboard link browsing selects the whole link; its first character
    // carries the address.
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        QTextCursor first(document());
        first.setPosition(cursor.selectionStart() + 1);
        activatedHref_ = first.charFormat().anchorHref();
    }
    QTextBrowser::keyPressEvent(event);
    activatedHref_.clear();
}

QString TSupImagemIpHtml::allowedName(const QString& path) const {
    const std::optional<QString> relative = platform::relativeInside(workFolder_, path);
    if (!relative) return {};
    if (!allowed_.isEmpty() && !relative->startsWith(allowed_ + QLatin1Char('/'), Qt::CaseInsensitive)) return {};
    return *relative;
}

bool TSupImagemIpHtml::showFile(const QString& path, qint64 maxBytes) {
    currentFile_ = path;
    const QString name = allowedName(path);
    const platform::ConfinedRead read =
        name.isEmpty() ? platform::ConfinedRead{} : platform::readInside(workFolder_, name, maxBytes);
    if (read.status != platform::ConfinedStatus::Ok) {
        pageFolder_.clear();
        clear();
        return false;
    }
    showBytes(path, read.bytes);
    return true;
}

void TSupImagemIpHtml::showBytes(const QString& path, const QByteArray& bytes) {
    if (pageTrialOn()) {
        startTrial(path, bytes);
        return;
    }
    trialPage_ = false;
    showSanitized(path, sanitizedPage(bytes));
}

QString TSupImagemIpHtml::sanitizedPage(const QByteArray& bytes) const {
    // The page's own charset when it declares one; Windows-1252 otherwise.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid() || bytes.indexOf("charset") < 0) decoder = QStringDecoder("windows-1252");
    if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Latin1);
    return sanitizeHtml(decoder.decode(bytes), limits_);
}

void TSupImagemIpHtml::showSanitized(const QString& path, const QString& html) {
    currentFile_ = path;
    pageFolder_ = QFileInfo(path).absolutePath();
    pagePixels_ = 0;
    // No base address: every request reaches loadResource as the page wrote it.
    document()->setBaseUrl(QUrl());
    document()->clear();
    setHtml(html);
}

void TSupImagemIpHtml::setPageTrial(const QString& program, const QString& placeholder, const PageTrialLimits& limits) {
    trialOn_ = true;
    trialProgram_ = program;
    trialPlaceholder_ = placeholder;
    trialLimits_ = limits;
}

void TSupImagemIpHtml::usePageTrialBesideProgram(const QString& placeholder) {
    const QString program = pageTrialProgram();
    if (program.isEmpty() && untriedPagesAllowed()) return;
    setPageTrial(program, placeholder);
}

void TSupImagemIpHtml::startTrial(const QString& path, const QByteArray& bytes) {
    // Meanwhile an empty page: nothing of the new page is parsed here.
    currentFile_ = path;
    trialPage_ = true;
    trialPictures_.clear();
    document()->clear();
    const quint64 generation = ++trialGeneration_;
    PageTrialRequest request;
    request.program = trialProgram_;
    request.workFolder = workFolder_;
    request.allowed = allowed_;
    request.pagePath = path;
    request.placeholder = trialPlaceholder_;
    request.bytes = bytes;
    request.viewSize = viewport()->size().expandedTo(QSize(1, 1));
    request.limits = trialLimits_;
    auto result = std::make_shared<PageTrialResult>();
    QThread* worker = QThread::create([request, result] { *result = runPageTrial(request); });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &QThread::finished, this, [this, generation, path, result] {
        if (generation != trialGeneration_) return;  // a newer page was asked for
        if (!result->accepted) {
            emit pageRefused(path, result->reason);
            return;
        }
        trialPictures_ = std::move(result->pictures);
        showSanitized(path, result->html);
        emit pageShown(path);
    });
    worker->start();
}

QByteArray TSupImagemIpHtml::pictureFormat(const QByteArray& bytes, const QString& fileName) {
    QByteArray format = QFileInfo(fileName).suffix().toLower().toLatin1();
    if (format == "jpeg") format = "jpg";
    // Each format known by its first bytes; the extension and the bytes must
    // agree, so that no other decoder ever sees the file.
    struct Known {
        const char* format;
        QByteArrayView magic;
    };
    static constexpr Known known[] = {
        {"png", QByteArrayView("\x89PNG\r\n\x1a\n", 8)},
        {"jpg", QByteArrayView("\xff\xd8\xff", 3)},
        {"gif", QByteArrayView("GIF87a", 6)},
        {"gif", QByteArrayView("GIF89a", 6)},
        {"bmp", QByteArrayView("BM", 2)},
        {"xpm", QByteArrayView("/* XPM */", 9)},
    };
    for (const Known& k : known)
        if (format == k.format && bytes.startsWith(k.magic)) return format;
    return {};
}

namespace {

// The colours an XPM picture declares (its first quoted line holds width,
// height, colours and characters per pixel); reading its colour table is
// what costs time. -1 when the header cannot be read.
qint64 xpmColours(const QByteArray& bytes) {
    const qsizetype open = bytes.indexOf('"');
    const qsizetype close = open < 0 ? -1 : bytes.indexOf('"', open + 1);
    if (close < 0) return -1;
    const QList<QByteArray> fields = bytes.mid(open + 1, close - open - 1).simplified().split(' ');
    bool ok = false;
    const qint64 colours = fields.size() >= 4 ? fields.at(2).toLongLong(&ok) : -1;
    return ok ? colours : -1;
}

// A PNG's bytes without its text chunks (tEXt, zTXt, iTXt): Qt's decoder
// inflates every compressed one and keeps it with the picture, megabytes
// from a few bytes. Whatever follows a chunk that runs past the end is kept
// as it is (the decoder fails on it as before).
QByteArray withoutPngText(const QByteArray& bytes) {
    QByteArray out = bytes.first(std::min<qsizetype>(8, bytes.size()));
    qsizetype pos = 8;
    while (pos + 12 <= bytes.size()) {
        const qint64 length = qFromBigEndian<quint32>(bytes.constData() + pos);
        if (length > qint64(bytes.size() - pos - 12)) break;
        const QByteArrayView type(bytes.constData() + pos + 4, 4);
        if (type != "tEXt" && type != "zTXt" && type != "iTXt") out.append(bytes.constData() + pos, 12 + length);
        pos += 12 + qsizetype(length);
    }
    if (pos < bytes.size()) out += QByteArrayView(bytes).sliced(pos);
    return out;
}

}  // namespace

QImage TSupImagemIpHtml::decodePicture(const QByteArray& bytes, const QString& fileName, qint64 maxPixels) {
    const QByteArray format = pictureFormat(bytes, fileName);
    if (format.isEmpty()) return {};
    if (format == "xpm") {
        const qint64 colours = xpmColours(bytes);
        if (colours < 0 || colours > MaxXpmColours) return {};
    }
    QBuffer buffer;
    buffer.setData(format == "png" ? withoutPngText(bytes) : bytes);
    buffer.open(QIODevice::ReadOnly);
    // Only the decoder of that format: never one found by probing the bytes.
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    maxPixels = std::min(maxPixels, MaxPicturePixels);
    if (size.isValid() && qint64(size.width()) * size.height() > maxPixels) return {};
    QImage image = reader.read();
    if (qint64(image.width()) * image.height() > maxPixels) return {};
    return image;
}

QImage TSupImagemIpHtml::confinedImage(const QString& address) const {
    if (address.isEmpty()) return {};
    QStringList candidates{address};
    if (!pageFolder_.isEmpty() && !QDir::isAbsolutePath(address)) candidates.append(pageFolder_ + QLatin1Char('/') + address);
    for (const QString& candidate : candidates) {
        const QString name = allowedName(candidate);
        if (name.isEmpty()) continue;
        const platform::ConfinedRead read = platform::readInside(workFolder_, name, MaxPictureBytes);
        if (read.status != platform::ConfinedStatus::Ok) continue;
        const QImage image = decodePicture(read.bytes, name, MaxPagePixels - pagePixels_);
        if (!image.isNull()) {
            pagePixels_ += qint64(image.width()) * image.height();
            return image;
        }
    }
    return {};
}

QVariant TSupImagemIpHtml::loadResource(int type, const QUrl& name) {
    if (type == QTextDocument::ImageResource && trialPage_) {
        // Only the trial's plain pictures, already within the view's size.
        const QByteArray png = trialPictures_.value(localAddress(name));
        const QImage image = png.isEmpty() ? QImage() : decodePicture(png, QStringLiteral("picture.png"));
        return QVariant(image.isNull() ? emptyPicture() : image);
    }
    if (type == QTextDocument::ImageResource) {
        // A remote address reaches the supplier as an empty one, so that the
        // window answers with its placeholder.
        const QString address = localAddress(name);
        QImage image;
        if (supplier_) image = supplier_(address);
        return QVariant(image.isNull() ? emptyPicture() : image);
    }
    // Style sheets (<link>, @import) are never loaded: an empty sheet. Any
    // other kind of resource is answered empty too, so the document never
    // reads a file itself.
    if (type == QTextDocument::StyleSheetResource) return QVariant(QString());
    return QVariant(QByteArray());
}

}  // namespace numelio::widgets
