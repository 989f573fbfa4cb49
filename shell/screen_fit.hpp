// Windows that fit the screen: the rules, as plain rectangle arithmetic, and
// their application to a top-level widget.
//
// Rectangles are frames (the window with its title bar and borders) in the
// desktop's device-independent pixels; areas are screens' available
// geometries (the screen less its panels and docks).
#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class QWidget;

namespace numelio::shell {

// The area a window belongs on: the one it overlaps most, else (a frame off
// every screen) the one nearest to it. -1 when there is no area.
int areaFor(const QRect& frame, const QList<QRect>& areas);

// `frame` brought inside `area`: shrunk to the area's size but not below
// `minimum`, then moved the least that puts it inside. A frame whose minimum
// is larger than the area keeps its top left corner in the area.
QRect fitFrame(const QRect& frame, const QSize& minimum, const QRect& area);

// Applies fitFrame to a top-level window with the available geometry of the
// screen it belongs on (areaFor): its minimum size is lowered to what that
// area can hold, then it is resized and moved. Windows of a fixed size only
// move. For a window already shown or about to be.
void fitOnScreen(QWidget* window);

// The available geometries of the screens, the primary screen's first.
QList<QRect> availableAreas();

}  // namespace numelio::shell
