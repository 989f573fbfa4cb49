/*
 * Keeps child widgets at set distances from chosen parent edges: place() records a rectangle with
 * the parent's size, and apply() works out geometry from that record, not from its last result, so
 * repeated resizes add no drift.
 */
#include "widgets/anchors.hpp"

namespace numelio::widgets {

Anchors::Entry* Anchors::find(QWidget* widget) {
    for (Entry& e : entries_)
        if (e.widget == widget)
            return &e;
    return nullptr;
}

void Anchors::place(QWidget* widget, const QRect& rect, int edges) {
    Entry* e = find(widget);
    if (!e) {
        entries_.push_back(Entry{widget, {}, {}, edges});
        e = &entries_.back();
    }
    e->rect = rect;
    e->parentSize = parent_->size();
    e->edges = edges;
    widget->setGeometry(rect);
}

void Anchors::place(QWidget* widget, const QRect& rect) {
    const Entry* e = find(widget);
    place(widget, rect, e ? e->edges : Left | Top);
}

void Anchors::apply() {
    const QSize now = parent_->size();
    for (const Entry& e : entries_) {
        if (!e.widget)
            continue;
        const int dx = now.width() - e.parentSize.width();
        const int dy = now.height() - e.parentSize.height();
        // The size starts from the widget's current one and changes only in a direction anchored
        // on both sides: a width of 100 placed in a parent 400 wide becomes 150 when the parent
        // grows to 450.
        QRect r(e.rect.topLeft(), e.widget->size());
        if ((e.edges & Left) && (e.edges & Right))
            r.setWidth(e.rect.width() + dx);
        else if (e.edges & Right)
            r.moveLeft(e.rect.left() + dx);
        if ((e.edges & Top) && (e.edges & Bottom))
            r.setHeight(e.rect.height() + dy);
        else if (e.edges & Bottom)
            r.moveTop(e.rect.top() + dy);
        if (r != e.widget->geometry())
            e.widget->setGeometry(r);
    }
}

}  // namespace numelio::widgets
