// Any page through sanitizeHtml, under limits that the first bytes choose
// (small ones, so that short inputs reach them): the result, counted tag by
// tag, never nests deeper, holds more elements, tables, lists, pictures or
// text than the limits allow, and holds no script, frame, outside style sheet
// or event attribute.
//
// When the first byte asks for it, the front of the rest is a picture instead,
// passed through the page trial's re-encoding (decode by the view's decoder
// for the extension chosen, scale within the view, plain PNG): the answer is
// a refusal (empty) or a whole PNG of IHDR, PLTE, tRNS, IDAT and IEND chunks
// only, no larger than the view, that decodes to the size it declares.
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>
#include <QtEndian>

#include <algorithm>

#include "fuzz/fuzz_input.hpp"
#include "widgets/html_sanitizer.hpp"
#include "widgets/html_view.hpp"
#include "widgets/page_trial.hpp"

using namespace numelio;

namespace {

void checkPicture(const QString& name, const QSize& bounds, std::string_view bytes) {
    const QByteArray picture(bytes.data(), qsizetype(bytes.size()));
    const QByteArray png = widgets::plainPicture(picture, name, bounds);
    if (png.isEmpty()) return;  // refused

    static constexpr QByteArrayView signature("\x89PNG\r\n\x1a\n", 8);
    NUMELIO_FUZZ_CHECK(png.startsWith(signature));
    qsizetype pos = signature.size();
    quint32 width = 0, height = 0;
    bool ended = false, first = true;
    while (!ended) {
        NUMELIO_FUZZ_CHECK(pos + 12 <= png.size());
        const qint64 length = qFromBigEndian<quint32>(png.constData() + pos);
        NUMELIO_FUZZ_CHECK(length <= qint64(png.size() - pos - 12));
        const QByteArrayView type(png.constData() + pos + 4, 4);
        NUMELIO_FUZZ_CHECK(type == "IHDR" || type == "PLTE" || type == "tRNS" || type == "IDAT" || type == "IEND");
        NUMELIO_FUZZ_CHECK(first == (type == "IHDR"));
        if (first) {
            NUMELIO_FUZZ_CHECK(length == 13);
            width = qFromBigEndian<quint32>(png.constData() + pos + 8);
            height = qFromBigEndian<quint32>(png.constData() + pos + 12);
        }
        first = false;
        ended = type == "IEND";
        pos += 12 + qsizetype(length);
    }
    NUMELIO_FUZZ_CHECK(pos == png.size());
    NUMELIO_FUZZ_CHECK(width >= 1 && height >= 1);
    NUMELIO_FUZZ_CHECK(qint64(width) <= bounds.width() && qint64(height) <= bounds.height());
    // At most 8 bytes a pixel and a filter byte a row, barely compressed.
    NUMELIO_FUZZ_CHECK(png.size() <= 4096 + qint64(height) * (1 + 8 * qint64(width)) * 102 / 100);
    const QImage shown = QImage::fromData(png, "png");
    NUMELIO_FUZZ_CHECK(shown.size() == QSize(int(width), int(height)));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // As in the page trial's child: no picture may claim more than the view allows.
    QImageReader::setAllocationLimit(int(widgets::MaxPicturePixels * 4 / (1024 * 1024)) + 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    const std::uint8_t choice = in.byte();
    if (choice & 2) {
        // The picture's extension, the view's size (small, so that short
        // inputs get scaled), the picture's length.
        static constexpr const char* Names[] = {"p.png", "p.jpg", "p.gif", "p.bmp", "p.xpm"};
        const QString name = QString::fromLatin1(Names[in.byte() % 5]);
        const int width = 1 + in.byte() % 200;
        const QSize bounds(width, 1 + in.byte() % 200);
        const std::size_t length = in.u16();
        const std::string_view rest = in.rest();
        checkPicture(name, bounds, rest.substr(0, std::min(length, rest.size())));
        return 0;
    }
    widgets::SanitizerLimits limits;
    if (choice & 1) {
        limits.maxDepth = 1 + in.byte() % 16;
        limits.maxTableDepth = in.byte() % 5;
        limits.maxTableCells = in.byte() % 16;
        limits.maxListDepth = in.byte() % 5;
        limits.maxElements = in.byte() % 64;
        limits.maxPictures = in.byte() % 8;
        limits.maxTextChars = in.byte() % 128;
    }
    const std::string_view rest = in.rest();
    const QString page = QString::fromUtf8(rest.data(), qsizetype(rest.size()));
    const widgets::HtmlShape shape = widgets::measureHtml(widgets::sanitizeHtml(page, limits));
    NUMELIO_FUZZ_CHECK(shape.depth <= limits.maxDepth);
    NUMELIO_FUZZ_CHECK(shape.tableDepth <= limits.maxTableDepth);
    NUMELIO_FUZZ_CHECK(shape.cells <= limits.maxTableCells);
    NUMELIO_FUZZ_CHECK(shape.listDepth <= limits.maxListDepth);
    NUMELIO_FUZZ_CHECK(shape.elements <= limits.maxElements);
    NUMELIO_FUZZ_CHECK(shape.pictures <= limits.maxPictures);
    NUMELIO_FUZZ_CHECK(shape.textChars <= limits.maxTextChars);
    NUMELIO_FUZZ_CHECK(!shape.forbidden);
    return 0;
}
