/*
 * Decides which screen area a window frame belongs on and works out the resize and move that bring
 * it inside. fitOnScreen collects the areas, has areaFor pick one and passes it to fitFrame, then
 * applies the resulting rectangle to the widget. The two rectangle functions keep no state and
 * touch no widget, so they can be called with made-up areas.
 */
#include "shell/screen_fit.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <limits>

namespace numelio::shell {

namespace {

// Distance between two rectangles along one axis (0 when they overlap on it).
int gapAlong(int start, int end, int areaStart, int areaEnd) {
    if (end < areaStart)
        return areaStart - end;
    if (start > areaEnd)
        return start - areaEnd;
    return 0;
}

// Moves [start, start + length) the least that puts it inside [areaStart,
// areaStart + areaLength); when it is longer, its start goes to areaStart.
int placeAlong(int start, int length, int areaStart, int areaLength) {
    // Also keeps std::clamp below from getting an upper bound under its lower one, which it does
    // not allow.
    if (length >= areaLength)
        return areaStart;
    // In an area from 0 to 1920 a length of 800 may start at 0 to 1120, so 1500 becomes 1120 and
    // -50 becomes 0.
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

}  // namespace

int areaFor(const QRect& frame, const QList<QRect>& areas) {
    int best = -1;
    qint64 bestOverlap = 0;
    for (int i = 0; i < areas.size(); ++i) {
        const QRect common = frame.intersected(areas[i]);
        const qint64 overlap = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        // Strictly greater: on a tie the earlier area wins, which is the primary screen's in the
        // list from availableAreas.
        if (overlap > bestOverlap) {
            best = i;
            bestOverlap = overlap;
        }
    }
    if (best >= 0)
        return best;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (int i = 0; i < areas.size(); ++i) {
        const QRect& a = areas[i];
        const qint64 dx = gapAlong(frame.left(), frame.right(), a.left(), a.right());
        const qint64 dy = gapAlong(frame.top(), frame.bottom(), a.top(), a.bottom());
        const qint64 distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

QRect fitFrame(const QRect& frame, const QSize& minimum, const QRect& area) {
    // The minimum is applied last so that it wins: a width of 1000 in an area of 800 with a
    // minimum of 900 gives 900.
    const QSize size = frame.size().boundedTo(area.size()).expandedTo(minimum);
    return QRect(placeAlong(frame.x(), size.width(), area.x(), area.width()),
                 placeAlong(frame.y(), size.height(), area.y(), area.height()), size.width(), size.height());
}

QList<QRect> availableAreas() {
    QList<QRect> areas;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        areas.append(primary->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            areas.append(screen->availableGeometry());
    return areas;
}

void fitOnScreen(QWidget* window) {
    const QList<QRect> areas = availableAreas();
    const QRect frame = window->frameGeometry();
    const int index = areaFor(frame, areas);
    if (index < 0)
        return;
    const QRect& area = areas[index];
    // The title bar and borders around the window's own size.
    const QSize decoration = frame.size() - window->size();
    const QSize room = (area.size() - decoration).expandedTo(QSize(0, 0));
    const QSize minimum = window->minimumSize().boundedTo(room);
    // Lowered before the resize below, which Qt would otherwise hold to the old minimum.
    if (minimum != window->minimumSize())
        window->setMinimumSize(minimum);
    const QRect fitted = fitFrame(frame, minimum + decoration, area);
    if (fitted.size() != frame.size())
        window->resize(fitted.size() - decoration);
    if (fitted.topLeft() != frame.topLeft())
        window->move(fitted.topLeft());
}

}  // namespace numelio::shell
