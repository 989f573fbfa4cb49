// Draws the pictures of the house advertisements and writes them as PNG files
// into the given folder (data/Publ/Img):
//
//   make_publ_pictures data/Publ/Img
//
// Each is 108 x 48 pixels, the width the advertisement panel shows whole at its
// default size: a coloured plate with a white rule inside its edge and a white
// caption, the font made smaller until the caption keeps clear of the rule.
// Built only on request:
//   cmake --build <build> --target make_publ_pictures
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

constexpr int Width = 108;
constexpr int Height = 48;
// Room kept free on each side of the caption, the rule included.
constexpr int SideRoom = 10;

QImage drawPicture(const QColor& plate, const QString& caption) {
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(plate);
    QPainter p(&image);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(2, 2, Width - 5, Height - 5);
    QFont font = p.font();
    font.setBold(true);
    int size = 16;
    font.setPixelSize(size);
    while (size > 6 && QFontMetrics(font).horizontalAdvance(caption) > Width - 2 * SideRoom) {
        --size;
        font.setPixelSize(size);
    }
    p.setFont(font);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.drawText(QRect(SideRoom, 0, Width - 2 * SideRoom, Height), Qt::AlignCenter, caption);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_publ_pictures OUTPUT_FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const struct {
        const char* name;
        QColor plate;
        QString caption;
    } pictures[] = {
        {"raiz.png", QColor(0, 90, 160), QStringLiteral("\u221Ax   R")},
        {"lote.png", QColor(0, 120, 60), QStringLiteral("in \u2192 out")},
        {"exportar.png", QColor(150, 60, 0), QStringLiteral("RTF HTML TXT")},
    };
    bool ok = true;
    for (const auto& picture : pictures) {
        const QString path = out + u'/' + QLatin1String(picture.name);
        if (!drawPicture(picture.plate, picture.caption).save(path, "PNG", 9)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
