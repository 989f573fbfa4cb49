// Qt's own texts (the buttons of message boxes, the file dialog's labels) in
// the interface language, from Qt's translations installed with the system
// (Debian's qt6-translations-l10n). A text missing there stays in English, as
// it is for English itself.
#pragma once

#include "localisation/language.hpp"

namespace numelio::shell {

// Installs Qt's translation for `language` in the application, replacing the
// one installed before; English removes it. Windows already open take the
// new texts as Qt retranslates them. Returns false when no translation for
// the language was found (Qt's texts then stay English).
bool useQtTranslations(localisation::Language language);

}  // namespace numelio::shell
