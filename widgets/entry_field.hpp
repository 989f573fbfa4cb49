// The calculator's entry field (Memo_Valor): text that never holds a line
// break. Every typed character is offered to a handler before the field sees
// it; the handler runs the calculator's key and decides whether the character
// is inserted. Enter is offered as a carriage return and is never inserted;
// pasted or dropped text loses its line breaks.
//
// The field is a BigTextEdit holding one line, so that a number of a million
// digits is edited, moved through and painted without laying out its text.
#pragma once

#include <functional>

#include "widgets/big_text_edit.hpp"

namespace numelio::widgets {

class EntryField : public BigTextEdit {
    Q_OBJECT
public:
    explicit EntryField(QWidget* parent = nullptr);

    // Called with each typed character; returns true when the character must not
    // reach the text.
    using KeyPressHandler = std::function<bool(QChar)>;
    void setKeyPressHandler(KeyPressHandler handler) { handler_ = std::move(handler); }
    // Types `text` as the keyboard would, through the handler (a typed key
    // that had to wait for a calculation).
    void type(const QString& text) { typeText(text); }

protected:
    // Keys and input method commits: each character goes to the handler first.
    void typeText(const QString& text) override;

private:
    KeyPressHandler handler_;
};

}  // namespace numelio::widgets
