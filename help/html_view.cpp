#include "help/html_view.hpp"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStringDecoder>
#include <QTextDocument>

namespace numelio::help {

TSupImagemIpHtml::TSupImagemIpHtml(QWidget* parent) : QTextBrowser(parent), supplier_(&loadLocalImage) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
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
    if (!url.isLocalFile()) return {};  // never the network
    const QString path = url.toLocalFile();
    if (type == QTextDocument::ImageResource) {
        const QImage image = supplier_ ? supplier_(path) : QImage();
        return image.isNull() ? QVariant() : QVariant(image);
    }
    // Style sheets and other local resources: plain local files only.
    return QTextBrowser::loadResource(type, url);
}

}  // namespace numelio::help
