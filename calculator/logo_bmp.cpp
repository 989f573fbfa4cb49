#include "calculator/logo_bmp.hpp"

#include <QBuffer>
#include <QImageWriter>

namespace numelio::calculator {

platform::FileStatus SaveLogoBmp(const QImage& logo, const QString& path) {
    if (logo.isNull())
        return platform::FileStatus::failure(QStringLiteral("\"%1\": there is no logo picture to save.").arg(path));
    // Each pixel over white: c' = (a·c + (255 − a)·255) / 255, rounded.
    const QImage argb = logo.convertToFormat(QImage::Format_ARGB32);
    QImage opaque(argb.size(), QImage::Format_RGB888);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* source = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* destination = opaque.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            const int a = qAlpha(source[x]);
            const auto overWhite = [a](int c) { return uchar((a * c + (255 - a) * 255 + 127) / 255); };
            destination[3 * x] = overWhite(qRed(source[x]));
            destination[3 * x + 1] = overWhite(qGreen(source[x]));
            destination[3 * x + 2] = overWhite(qBlue(source[x]));
        }
    }
    // Encoded in memory, then written by the shared helper, which checks every
    // byte and replaces the file only when the new one is complete.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "BMP");
    if (!writer.write(opaque))
        return platform::FileStatus::failure(QStringLiteral("\"%1\": %2").arg(path, writer.errorString()));
    return platform::writeBytes(path, bytes);
}

}  // namespace numelio::calculator
