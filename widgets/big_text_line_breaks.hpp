// Line breaks in the text given to the big text box: finding them in texts of
// millions of characters, and cutting a text into lines at them.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include "platform/compact_text.hpp"

namespace numelio::widgets {

// Whether `text` holds a line break (BigTextEdit::isLineBreak); one vectorised
// pass, cheap enough for the millions of characters of a result.
bool containsLineBreak(QStringView text);
// `text` cut at its line breaks; CR LF is one break. Text without a break comes
// back as it is, still sharing its characters.
QStringList splitLines(const QString& text);
// The same in one byte per character where it can; a text without a break
// comes back as it is, still shared.
platform::CompactLines splitCompactText(const platform::CompactText& text);

}  // namespace numelio::widgets
