#include "help/html_view.hpp"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextCursor>
#include <QStringDecoder>
#include <QTextDocument>

namespace numelio::help {

TSupImagemIpHtml::TSupImagemIpHtml(QWidget* parent) : QTextBrowser(parent), supplier_(&loadLocalImage) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        const QString href = activatedHref_.isEmpty() ? url.toString() : activatedHref_;
        activatedHref_.clear();
        emit linkActivated(href);
    });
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

bool TSupImagemIpHtml::showFile(const QString& path, qint64 maxBytes) {
    currentFile_ = path;
    QFile file(path);
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maxBytes || !file.open(QIODevice::ReadOnly)) {
        clear();
        return false;
    }
    const QByteArray bytes = file.read(maxBytes);
    base_ = QUrl::fromLocalFile(info.absolutePath() + QLatin1Char('/'));
    // The page's own charset when it declares one; Windows-1252 otherwise.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid() || bytes.indexOf("charset") < 0)
        decoder = QStringDecoder("windows-1252");
    if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Latin1);
    const QString html = decoder.decode(bytes);
    document()->setBaseUrl(base_);
    setHtml(html);
    return true;
}

QImage TSupImagemIpHtml::loadLocalImage(const QString& localPath) {
    const QByteArray format = QFileInfo(localPath).suffix().toLower().toLatin1();
    if (format.isEmpty() || !QImageReader::supportedImageFormats().contains(format == "jpeg" ? "jpg" : format))
        return {};
    QImageReader reader(localPath, format);
    return reader.read();
}

QVariant TSupImagemIpHtml::loadResource(int type, const QUrl& name) {
    const QUrl url = base_.isValid() ? base_.resolved(name) : name;
    if (type == QTextDocument::ImageResource) {
        // Always an answer, even an empty picture: for a null answer the
        // document would read the file itself, bypassing the supplier.
        if (!url.isLocalFile()) return QVariant(QImage());  // never the network
        return QVariant(supplier_ ? supplier_(url.toLocalFile()) : QImage());
    }
    if (!url.isLocalFile()) return {};
    // Style sheets and other local resources: plain local files only.
    return QTextBrowser::loadResource(type, url);
}

}  // namespace numelio::help
