// The texts of the splash and about windows, as plain C++ data (UTF-8). Where a
// label joins a fixed word to a deployment value (the version, the year, the
// web address, the developer's name), the table holds only the word, with its
// trailing space; the shell adds the value.
#pragma once

#include <string_view>

#include "localisation/language.hpp"

namespace numelio::localisation {

struct SplashAboutTable {
    // Both windows
    std::string_view Label_Versao;         // followed by the product version
    std::string_view Label_Ano_Software;   // followed by the year of the release
    std::string_view Label_Software;
    std::string_view Label_Idioma1, Label_Idioma2, Label_Idioma3;
    std::string_view Label_Convite;        // followed by the maker's web address
    std::string_view Label_Desenvolvedor;  // followed by the developer's name
    // About window only
    std::string_view Label_Licensa;
    std::string_view Button_Fechar;
};

const SplashAboutTable& splashAboutTable(Language language);

}  // namespace numelio::localisation
