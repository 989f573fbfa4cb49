// The language window's texts in the three interface languages: its captions
// and the two messages of its save button, chosen by the language selected in
// the window (not by LC.INI). Plain UTF-8 data.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "localisation/language.hpp"

namespace numelio::localisation {

struct LanguageWindowTable {
    std::string_view Caption;  // the window's title
    std::string_view Label_Idioma, Label_Pais, Button_Salvar, Button_N_Salvar;
    // Messages of Button_SalvarClick: the country box is empty; the typed
    // country is not one of the list.
    std::string_view TxtEmptyCountry, TxtInvalidCountry;
};

const LanguageWindowTable& languageWindowTable(Language language);

// The language box's items, fixed in every language, in this order.
inline constexpr std::array<std::string_view, 3> LanguageNames{"English", "Español", "Português"};
std::string_view languageName(Language language);
// The language whose name is exactly `name`; nullopt for any other text.
std::optional<Language> languageFromName(std::string_view name);

// Shown when the language box holds none of the three names: one message in
// all three languages, lines separated by CR LF.
inline constexpr std::string_view TxtInvalidLanguage =
    "(English)Please choose an option of language.\r\n"
    "(Español)Por favor, elija una opción de idioma.\r\n"
    "(Português)Por favor, escolha uma opção válida de idioma.";

}  // namespace numelio::localisation
