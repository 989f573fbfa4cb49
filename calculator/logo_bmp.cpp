#include "calculator/logo_bmp.hpp"

#include <QImageWriter>
#include <QSaveFile>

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
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        return platform::FileStatus::failure(QStringLiteral("\"%1\": %2").arg(caminho, arquivo.errorString()));
    QImageWriter escritor(&arquivo, "BMP");
    if (!escritor.write(opaco)) {
        const QString causa = escritor.errorString();
        arquivo.cancelWriting();
        return platform::FileStatus::failure(QStringLiteral("\"%1\": %2").arg(caminho, causa));
    }
    if (!arquivo.commit())
        return platform::FileStatus::failure(QStringLiteral("\"%1\": %2").arg(caminho, arquivo.errorString()));
    return platform::FileStatus::success();
}

}  // namespace numelio::calculator
