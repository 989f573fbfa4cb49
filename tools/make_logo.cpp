// Draws Numelio's logo and writes it as a PNG.
//
//   make_logo OUTPUT.png [WIDTH HEIGHT]
//
// The picture is drawn, not loaded, so the same mark can be rendered at the
// sizes the program needs: 136 x 40 for the main window (kept in the tree as
// shell/resources/logo.png), 133 x 40 for the history exports. Regenerate with
//   cmake --build <build> --target make_logo
//   <build>/shell/make_logo shell/resources/logo.png
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// The mark: a rounded blue tile holding a white "N" whose last stroke ends in
// an orange decimal comma, then the name and a short tagline.
QImage drawLogo(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const qreal tile = height - 4;
    const QRectF tileRect(2, 2, tile, tile);
    QLinearGradient blue(tileRect.topLeft(), tileRect.bottomRight());
    blue.setColorAt(0, QColor(0x2f, 0x80, 0xd0));
    blue.setColorAt(1, QColor(0x17, 0x3f, 0x86));
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawRoundedRect(tileRect, tile * 0.2, tile * 0.2);

    // The "N", drawn as three strokes so it does not depend on a font.
    const qreal left = tileRect.left() + tile * 0.24;
    const qreal right = tileRect.left() + tile * 0.64;
    const qreal top = tileRect.top() + tile * 0.22;
    const qreal bottom = tileRect.top() + tile * 0.78;
    QPainterPath n;
    n.moveTo(left, bottom);
    n.lineTo(left, top);
    n.lineTo(right, bottom);
    n.lineTo(right, top);
    QPen white(Qt::white, tile * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(white);
    p.setBrush(Qt::NoBrush);
    p.drawPath(n);

    // The decimal comma: a dot with a short tail, bottom right of the tile.
    const QColor orange(0xf5, 0x9e, 0x1b);
    const qreal r = tile * 0.075;
    const QPointF dot(tileRect.left() + tile * 0.80, bottom - r);
    p.setPen(Qt::NoPen);
    p.setBrush(orange);
    p.drawEllipse(dot, r, r);
    QPainterPath tail;
    tail.moveTo(dot.x() + r, dot.y());
    tail.quadTo(dot.x() + r, dot.y() + r * 2.6, dot.x() - r * 0.9, dot.y() + r * 3.2);
    tail.lineTo(dot.x() - r * 0.4, dot.y() + r * 2.3);
    tail.quadTo(dot.x(), dot.y() + r * 1.6, dot.x(), dot.y());
    p.drawPath(tail);

    // The name, fitted to the room beside the tile, and the tagline below it.
    const qreal textLeft = tileRect.right() + 5;
    const qreal room = width - textLeft - 2;
    QFont name(QStringLiteral("DejaVu Sans"));
    name.setBold(true);
    name.setPixelSize(qRound(height * 0.5));
    while (name.pixelSize() > 8 && QFontMetricsF(name).horizontalAdvance(QStringLiteral("Numelio")) > room)
        name.setPixelSize(name.pixelSize() - 1);
    p.setFont(name);
    p.setPen(QColor(0x17, 0x3f, 0x86));
    const QFontMetricsF nameMetrics(name);
    const qreal baseline = 2 + nameMetrics.ascent();
    p.drawText(QPointF(textLeft, baseline), QStringLiteral("Numelio"));

    QFont tag(QStringLiteral("DejaVu Sans"));
    tag.setPixelSize(qMax(7, qRound(height * 0.24)));
    while (tag.pixelSize() > 6 && QFontMetricsF(tag).horizontalAdvance(QStringLiteral("exact decimals")) > room)
        tag.setPixelSize(tag.pixelSize() - 1);
    p.setFont(tag);
    p.setPen(QColor(0x5a, 0x63, 0x70));
    p.drawText(QPointF(textLeft + 1, height - 4 - QFontMetricsF(tag).descent()),
               QStringLiteral("exact decimals"));
    p.end();
    return image;
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: make_logo OUTPUT.png [WIDTH HEIGHT]\n");
        return 2;
    }
    int width = 136, height = 40;
    if (argc == 4) {
        width = QString::fromLocal8Bit(argv[2]).toInt();
        height = QString::fromLocal8Bit(argv[3]).toInt();
        if (width < 40 || height < 20) {
            std::fprintf(stderr, "make_logo: the logo needs at least 40 x 20 pixels\n");
            return 2;
        }
    }
    if (!drawLogo(width, height).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "make_logo: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
