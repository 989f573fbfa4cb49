// numelio-page-trial: the confined trial of one outside page (page_trial.hpp).
// Reads the page on standard input, shows it in the view the window uses (same
// sanitiser, same decoders, same layout) at the window's width, and writes the
// sanitised page with its pictures as plain PNG on standard output. Status 0
// when the page is accepted; 2 for a bad command line, 3 for a page whose
// layout runs past the height allowed. Past its CPU or memory limits the
// system ends it, which the caller counts as a refusal too.
#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "widgets/html_view.hpp"
#include "widgets/page_trial.hpp"
#include "platform/confined_files.hpp"

namespace {

// Bytes of re-encoded pictures one page may carry; past it, the placeholder.
constexpr qsizetype MaxPagePngBytes = 16 * 1024 * 1024;

}  // namespace

int main(int argc, char* argv[]) {
    using namespace numelio::widgets;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // No picture decoded here may claim more than the view allows.
    QImageReader::setAllocationLimit(int(MaxPicturePixels * 4 / (1024 * 1024)) + 1);
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&](const char* name) -> std::optional<QString> {
        const qsizetype i = args.indexOf(QLatin1String(name));
        if (i < 0 || i + 1 >= args.size()) return std::nullopt;
        return args.at(i + 1);
    };
    const auto work = option("--work"), allowed = option("--allowed"), page = option("--page"),
               placeholderName = option("--placeholder"), width = option("--width"), height = option("--height"),
               maxHeight = option("--max-page-height");
    if (!work || !allowed || !page || !placeholderName || !width || !height || !maxHeight) return 2;
    const QSize bounds(std::clamp(width->toInt(), 1, 4096), std::clamp(height->toInt(), 1, 4096));

    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) return 2;
    const QByteArray bytes = input.read(8 * 1024 * 1024);

    TSupImagemIpHtml view;
    view.setConfinement(*work, *allowed);
    QHash<QString, QByteArray> pictures;
    qsizetype pngBytes = 0;
    std::optional<QByteArray> placeholder;  // re-encoded once for the page
    const auto placeholderPng = [&]() -> QByteArray {
        if (!placeholder) {
            placeholder = QByteArray();
            if (!placeholderName->isEmpty()) {
                const numelio::platform::ConfinedRead read =
                    numelio::platform::readInside(*work, *placeholderName, MaxPictureBytes);
                if (read.status == numelio::platform::ConfinedStatus::Ok) {
                    // The help's placeholder is an XPM whose last line may lack its end.
                    const QByteArray data = placeholderName->endsWith(QLatin1String(".xpm"), Qt::CaseInsensitive)
                                                ? read.bytes + '\n'
                                                : read.bytes;
                    placeholder = plainPicture(data, *placeholderName, bounds);
                }
            }
        }
        return *placeholder;
    };
    view.setImageSupplier([&](const QString& address) -> QImage {
        QByteArray png;
        const QImage image = view.confinedImage(address);
        if (!image.isNull()) png = plainPicture(image, bounds);
        if (png.isEmpty() || pngBytes + png.size() > MaxPagePngBytes) png = placeholderPng();
        if (png.isEmpty()) return {};
        if (!pictures.contains(address)) {
            pictures.insert(address, png);
            pngBytes += png.size();
        }
        // Laid out with the picture the window will decode.
        return TSupImagemIpHtml::decodePicture(png, QStringLiteral("picture.png"));
    });
    const QString html = view.sanitizedPage(bytes);
    view.showSanitized(*page, html);
    QTextDocument* document = view.document();
    document->setTextWidth(bounds.width());
    // Ended at once, without tearing Qt down: the status is the answer alone.
    if (document->size().height() > maxHeight->toInt()) std::_Exit(3);

    QFile output;
    if (!output.open(stdout, QIODevice::WriteOnly)) std::_Exit(2);
    const QByteArray answer = encodePageTrialAnswer(html, pictures);
    std::_Exit(output.write(answer) == answer.size() && output.flush() ? 0 : 2);
}
