#include "calculator/logo_bmp.hpp"

#include <QBuffer>
#include <QImageWriter>

namespace numelio::calculator {

platform::FileStatus SalvarLogoBMP(const QImage& logo, const QString& caminho) {
    if (logo.isNull())
        return platform::FileStatus::failure(QStringLiteral("\"%1\": there is no logo picture to save.").arg(caminho));
    // Each pixel over white: c' = (a·c + (255 − a)·255) / 255, rounded.
    const QImage argb = logo.convertToFormat(QImage::Format_ARGB32);
    QImage opaco(argb.size(), QImage::Format_RGB888);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* origem = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* destino = opaco.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            const int a = qAlpha(origem[x]);
            const auto sobreBranco = [a](int c) { return uchar((a * c + (255 - a) * 255 + 127) / 255); };
            destino[3 * x] = sobreBranco(qRed(origem[x]));
            destino[3 * x + 1] = sobreBranco(qGreen(origem[x]));
            destino[3 * x + 2] = sobreBranco(qBlue(origem[x]));
        }
    }
    // Encoded in memory, then written by the shared helper, which checks every
    // byte and replaces the file only when the new one is complete.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter escritor(&buffer, "BMP");
    if (!escritor.write(opaco))
        return platform::FileStatus::failure(QStringLiteral("\"%1\": %2").arg(caminho, escritor.errorString()));
    return platform::writeBytes(caminho, bytes);
}

}  // namespace numelio::calculator
