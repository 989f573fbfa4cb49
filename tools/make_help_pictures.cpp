// Draws the pictures of the help pages and writes them as PNG files into the
// given folder (data/help):
//
//   make_help_pictures data/help
//
// window.png and keypad.png are the real main window rendered offscreen (run
// with QT_QPA_PLATFORM=offscreen; the window starts in an empty temporary
// folder, so no settings or history of the machine show); settings.png is a
// small drawn plan of the settings window's three tabs. Built only on request:
//   cmake --build <build> --target make_help_pictures
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include "shell/tform1.hpp"

namespace {

bool save(const QImage& image, const QString& path) {
    if (image.save(path, "PNG", 9)) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// The settings window in outline: its tabs, the first tab's settings and the
// two buttons, in English (the captions the pages name).
QImage drawSettingsPlan() {
    QImage image(300, 180, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    const QColor line(90, 90, 90);
    const QStringList tabs{"Formatting numbers", "Previous Calculations", "External File"};
    QFont tabFont = font;
    tabFont.setPixelSize(9);
    p.setFont(tabFont);
    int x = 6;
    for (int i = 0; i < tabs.size(); ++i) {
        const int w = p.fontMetrics().horizontalAdvance(tabs[i]) + 8;
        p.setPen(line);
        p.setBrush(i == 0 ? QColor(Qt::white) : QColor(232, 232, 232));
        p.drawRect(x, 6, w, 18);
        p.setPen(Qt::black);
        p.drawText(QRect(x, 6, w, 18), Qt::AlignCenter, tabs[i]);
        x += w + 1;
    }
    p.setFont(font);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    p.drawRect(6, 24, 288, 124);
    const QStringList rows{"Decimal symbol:", "N\u00BA. of decimal places:", "Hide decimals when empty.",
                           "Symbol grouping of digits:", "Grouping of digits:", "Display leading zero:"};
    const QStringList values{",", "50", "\u2611", ".", "123.456.789", "0,73"};
    for (int i = 0; i < rows.size(); ++i) {
        const int y = 30 + i * 19;
        p.setPen(Qt::black);
        p.drawText(QRect(14, y, 160, 16), Qt::AlignVCenter | Qt::AlignLeft, rows[i]);
        p.setPen(line);
        p.drawRect(180, y, 104, 16);
        p.setPen(Qt::black);
        p.drawText(QRect(184, y, 98, 16), Qt::AlignVCenter | Qt::AlignLeft, values[i]);
    }
    const QStringList buttons{"Save and Exit", "Exit, Not Save"};
    for (int i = 0; i < 2; ++i) {
        const QRect r(60 + i * 96, 154, 90, 20);
        p.setPen(line);
        p.setBrush(QColor(238, 238, 238));
        p.drawRect(r);
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignCenter, buttons[i]);
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_help_pictures OUTPUT_FOLDER\n");
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path())) return 1;

    numelio::shell::TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return 1;
    QTest::qWait(200);
    QWidget* client = form.centralWidget();
    const QImage whole = client->grab().toImage();
    const QImage keypad = client->grab(QRect(4, 296, 644, 184)).toImage();
    form.close();

    bool ok = save(whole.scaled(390, 250, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), out + "/window.png");
    ok = save(keypad.scaled(424, 118, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), out + "/keypad.png") && ok;
    ok = save(drawSettingsPlan(), out + "/settings.png") && ok;
    return ok ? 0 : 1;
}
