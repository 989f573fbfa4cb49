#include "widgets/entry_field.hpp"

namespace numelio::widgets {

EntryField::EntryField(QWidget* parent) : BigTextEdit(parent) {
    setAcceptLineBreaks(false);
}

void EntryField::typeText(const QString& typed) {
    if (!handler_) {
        BigTextEdit::typeText(typed);
        return;
    }
    // Each character is offered to the handler with the field as it stands:
    // the kept characters before it have gone in first.
    QString kept;
    for (QChar c : typed) {
        if (!kept.isEmpty()) {
            BigTextEdit::typeText(kept);
            kept.clear();
        }
        if (!handler_(c) && !isLineBreak(c))
            kept.append(c);
    }
    if (!kept.isEmpty())
        BigTextEdit::typeText(kept);
}

}  // namespace numelio::widgets
