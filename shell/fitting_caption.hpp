// Captions on buttons of fixed size.
#pragma once

#include <QFont>
#include <QString>

class QAbstractButton;

namespace numelio::shell {

// Sets a button's caption in `base`, made to fit the button: the keys and the
// clear button have fixed sizes, and captions vary with the language and the
// system's fonts. A bold caption that does not fit first loses the bold, then
// shrinks.
void setFittingCaption(QAbstractButton* button, const QString& text, const QFont& base);

}  // namespace numelio::shell
