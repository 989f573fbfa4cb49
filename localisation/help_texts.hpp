// The help window's texts as plain data (UTF-8): the captions of its controls,
// the message texts of its searches and the captions of its two error bars,
// one instance per language. The help window (help/tform5.hpp) reads them from
// here and nowhere else.
#pragma once

#include <string_view>

#include "localisation/language.hpp"

namespace numelio::localisation {

struct HelpWindowTable {
    // captions
    std::string_view Label_Topico, Label_Conteudo, Label_Pesquisar, Button_Pesquisar, Button_Remover,
        Label_Tipo;
    // the two items of the search-type box; the first is also its text
    std::string_view ComboBox_Tipo1, ComboBox_Tipo2;
    // message texts ("\r\n" is the line break inside one message)
    std::string_view TxtErroPalavra, TxtErroTipo, TxtOcorrencias, TxtUmaOcorrencia, TxtNenhumaOcorrencia;
    // the error bars shown when the topic index is missing
    std::string_view Button_Erro_Topics, Button_Erro_Topics2;
};

const HelpWindowTable& helpWindowTable(Language language);

}  // namespace numelio::localisation
