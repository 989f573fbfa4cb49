// The calculator's entry field (Memo_Valor): multi-line text that never holds a
// line break. Every typed character is offered to a handler before the field
// sees it; the handler runs the calculator's key and decides whether the
// character is inserted. Enter is offered as a carriage return and is never
// inserted; pasted or dropped text loses its line breaks.
//
// The field is built for numbers of a million digits: it wraps at any
// character, keeps its paragraph's glyphs between edits, keeps no per-change
// bookkeeping of its own and never re-reads its text on a key press.
#pragma once

#include <QPlainTextEdit>
#include <functional>

namespace numelio::shell {

class EntryField : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit EntryField(QWidget* parent = nullptr);

    // Called with each typed character; returns true when the character must not
    // reach the text.
    using KeyPressHandler = std::function<bool(QChar)>;
    void setKeyPressHandler(KeyPressHandler handler) { handler_ = std::move(handler); }

    // `text` without carriage returns, line feeds and Unicode line or paragraph
    // separators.
    static QString withoutLineBreaks(QString text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Offers the characters of `typed` to the handler in order, inserting the
    // kept ones that precede a later character before offering it; returns the
    // kept characters after the last offer, without line breaks.
    QString offer(const QString& typed);

    KeyPressHandler handler_;
};

}  // namespace numelio::shell
