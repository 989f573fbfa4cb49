#include "shell/entry_field.hpp"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

namespace numelio::shell {

namespace {

bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Text a key press types, as opposed to a control key or a shortcut chord.
// Ctrl or Alt alone make a chord; both together are AltGr on some systems and
// type a character.
bool isTyping(const QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & (Qt::ControlModifier | Qt::MetaModifier);
    const bool alt = mods & Qt::AltModifier;
    if (ctrl != alt)
        return false;
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!c.isPrint() && !isLineBreak(c))
            return false;
    return true;
}

}  // namespace

EntryField::EntryField(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(true);
    // The entry is one paragraph. Its layout keeps its shaped glyphs, so that
    // painting, caret moves and caret drawing do not shape a long number again;
    // only an edit does. A million digits keep a few tens of megabytes.
    connect(document(), &QTextDocument::contentsChange, this, [this] {
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
            b.layout()->setCacheEnabled(true);
    });
}

QString EntryField::withoutLineBreaks(QString text) {
    text.removeIf(isLineBreak);
    return text;
}

QString EntryField::offer(const QString& typed) {
    QString kept;
    for (QChar c : typed) {
        if (handler_) {
            // The handler acts on the field as it stands: what came before this
            // character goes in first.
            if (!kept.isEmpty()) {
                insertPlainText(kept);
                kept.clear();
            }
            if (handler_(c))
                continue;
        }
        if (!isLineBreak(c))
            kept.append(c);
    }
    return kept;
}

void EntryField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter always means "=", whatever the modifiers; it never breaks the line.
        if (handler_)
            handler_(u'\r');
        event->accept();
        return;
    }
    if (!isTyping(event)) {
        // Alt with a character is a menu chord, never text.
        const bool altChord = (event->modifiers() & Qt::AltModifier)
                              && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
                              && !event->text().isEmpty() && event->text().front().isPrint();
        if (altChord)
            event->ignore();
        else
            QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    const QString kept = offer(typed);
    if (kept == typed) {
        QPlainTextEdit::keyPressEvent(event);  // keeps overwrite mode and the like
        return;
    }
    if (!kept.isEmpty())
        insertPlainText(kept);
    event->accept();
}

void EntryField::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (commit.isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    const QString kept = offer(commit);
    if (kept == commit) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&filtered);
    event->accept();
}

void EntryField::insertFromMimeData(const QMimeData* source) {
    if (source && source->hasText())
        insertPlainText(withoutLineBreaks(source->text()));
}

}  // namespace numelio::shell
