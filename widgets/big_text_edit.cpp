// The big text box itself: its construction and modes. The rest lives by
// subject beside it: big_text_document.cpp (the lines and edits),
// big_text_layout.cpp (wrapping and positions), big_text_painting.cpp,
// big_text_input.cpp (caret, selection, keys, clipboard, mouse) and
// big_text_accessible.cpp.
#include "widgets/big_text_edit.hpp"
#include "widgets/big_text_accessible.hpp"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QInputMethod>
#include <QScrollBar>

namespace numelio::widgets {

BigTextEdit::BigTextEdit(QWidget* parent) : QAbstractScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(1);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    viewport()->setCursor(Qt::IBeamCursor);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    updateMetrics();
    installBigTextAccessibility();
}

BigTextEdit::~BigTextEdit() = default;

// ---------------------------------------------------------------------------
// Modes

void BigTextEdit::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImReadOnly);
    viewport()->update();
}

void BigTextEdit::setAcceptLineBreaks(bool accept) {
    if (accept == acceptLineBreaks_)
        return;
    acceptLineBreaks_ = accept;
    ++revision_;
    if (!accept && lines_.size() > 1)
        setText(platform::joinCompact(lines_, u""));
}

void BigTextEdit::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateMetrics();
    viewport()->update();
}

}  // namespace numelio::widgets
