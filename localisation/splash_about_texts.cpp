/*
 * Holds the splash and about windows' wording in three constant tables and picks one by language.
 * The tables share a struct, so both windows read the same fields in any language, and the
 * reference returned stays valid for the whole run.
 */
#include "localisation/splash_about_texts.hpp"

namespace numelio::localisation {

namespace {

// The trailing spaces are part of the text: "Release " followed by a version such as 1.0 reads
// "Release 1.0", and without the space the two would run together.
constexpr SplashAboutTable englishSplashAbout{
    .Label_Versao = "Release ",
    .Label_Ano_Software = "Year Development ",
    .Label_Software = "Numelio",
    .Label_Idioma1 = "English",
    .Label_Idioma2 = "Spanish",
    .Label_Idioma3 = "Portuguese",
    .Label_Convite = "Visit our website: ",
    .Label_Desenvolvedor = "Developer: ",
    .Label_Licensa = "License to Use",
    .Button_Fechar = "Close",
};

constexpr SplashAboutTable spanishSplashAbout{
    .Label_Versao = "Liberar ",
    .Label_Ano_Software = "Año de Desarrollo ",
    .Label_Software = "Numelio",
    .Label_Idioma1 = "Inglés",
    .Label_Idioma2 = "Español",
    .Label_Idioma3 = "Portugués",
    .Label_Convite = "Visite nuestro sitio web: ",
    .Label_Desenvolvedor = "Desarrollador: ",
    .Label_Licensa = "Licencia de Uso",
    .Button_Fechar = "Cerrar",
};

constexpr SplashAboutTable portugueseSplashAbout{
    .Label_Versao = "Versão ",
    .Label_Ano_Software = "Ano de Desenvolvimento ",
    .Label_Software = "Numelio",
    .Label_Idioma1 = "Inglês",
    .Label_Idioma2 = "Espanhol",
    .Label_Idioma3 = "Português",
    .Label_Convite = "Visite nosso site: ",
    .Label_Desenvolvedor = "Desenvolvedor: ",
    .Label_Licensa = "Licença de Uso",
    .Button_Fechar = "Fechar",
};

}  // namespace

// The tables go in as English, Spanish, Portuguese. All three have the same type, so swapping two
// would compile and show the wrong language.
const SplashAboutTable& splashAboutTable(Language language) {
    return inLanguage(language, englishSplashAbout, spanishSplashAbout, portugueseSplashAbout);
}

}  // namespace numelio::localisation
