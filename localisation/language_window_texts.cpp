/*
 * Supplies the language window's captions and messages, and maps languages to the names shown in
 * its language box and back. A name picked there goes through languageFromName, and the resulting
 * Language selects the table through languageWindowTable. Both name functions rely on the order of
 * LanguageNames: English, Spanish, Portuguese.
 */
#include "localisation/language_window_texts.hpp"

namespace numelio::localisation {

namespace {

constexpr LanguageWindowTable englishLanguageWindow{
    .Caption = "Language Options",
    .Label_Idioma = "Language:",
    .Label_Pais = "Country:",
    .Button_Salvar = "Save and Exit",
    .Button_N_Salvar = "Exit, Not Save",
    .TxtEmptyCountry = "Choose your country of residence or ZZ(Other Countries)",
    .TxtInvalidCountry = "Choose your country of residence, the list or ZZ(Other Countries)",
};

constexpr LanguageWindowTable spanishLanguageWindow{
    .Caption = "Opciones de idioma",
    .Label_Idioma = "Idioma:",
    .Label_Pais = "País:",
    .Button_Salvar = "Guardar y salir",
    .Button_N_Salvar = "Salir, no guardar",
    .TxtEmptyCountry = "Elige tu país de residencia o ZZ(Otros Países)",
    .TxtInvalidCountry = "Elige tu país de residencia, la lista o ZZ(Otros Países)",
};

constexpr LanguageWindowTable portugueseLanguageWindow{
    .Caption = "Opções de Idioma",
    .Label_Idioma = "Idioma:",
    .Label_Pais = "País:",
    .Button_Salvar = "Salvar e Sair",
    .Button_N_Salvar = "Sair, Não Salvar",
    .TxtEmptyCountry = "Escolha o país de sua residência, ou ZZ(Outros Países).",
    .TxtInvalidCountry = "Escolha o país de sua residência existente na lista, ou ZZ(Outros Países).",
};

}  // namespace

// The same-typed tables must be passed in the order English, Spanish, Portuguese; a swap would
// show the wrong language without a compile error.
const LanguageWindowTable& languageWindowTable(Language language) {
    return inLanguage(language, englishLanguageWindow, spanishLanguageWindow, portugueseLanguageWindow);
}

std::string_view languageName(Language language) {
    // The fixed positions tie each name to its language, so reordering LanguageNames requires the
    // same change here and in languageFromName.
    return inLanguage(language, LanguageNames[0], LanguageNames[1], LanguageNames[2]);
}

// Bytes are compared, accents and case included: "Español" gives ES, while "español" or "Espanol"
// gives nullopt.
std::optional<Language> languageFromName(std::string_view name) {
    if (name == LanguageNames[0]) return Language::EN;
    if (name == LanguageNames[1]) return Language::ES;
    if (name == LanguageNames[2]) return Language::PT;
    return std::nullopt;
}

}  // namespace numelio::localisation
