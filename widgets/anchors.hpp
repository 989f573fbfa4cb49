// Anchored placement of child widgets, for windows laid out by coordinates.
//
// A widget placed with a set of anchored edges keeps, whenever its parent is
// resized, the distance it had at placement time to each anchored edge: anchored
// left and right it stretches with the parent; anchored right only it moves with
// the right edge; the same holds vertically. A direction without an anchor on
// the far edge keeps the widget's current size there, so labels that size
// themselves to their text are not reset.
#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <vector>

namespace numelio::widgets {

class Anchors {
public:
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8, All = Left | Top | Right | Bottom };

    explicit Anchors(QWidget* parent) : parent_(parent) {}

    // Places `widget` (a child of the parent) at `rect` and anchors it by `edges`,
    // measured against the parent's size at this moment.
    void place(QWidget* widget, const QRect& rect, int edges);
    // Moves or resizes an anchored widget, keeping its edges.
    void place(QWidget* widget, const QRect& rect);

    // Re-applies every anchor for the parent's current size.
    void apply();

private:
    struct Entry {
        QPointer<QWidget> widget;
        QRect rect;        // geometry at placement
        QSize parentSize;  // the parent's size at placement
        int edges = Left | Top;
    };
    Entry* find(QWidget* widget);

    QWidget* parent_;
    std::vector<Entry> entries_;
};

}  // namespace numelio::widgets
