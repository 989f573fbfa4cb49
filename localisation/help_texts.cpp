/*
 * Holds the help window's wording as three compile-time tables, one for each interface language,
 * and hands out the one that matches a Language value. Callers get a reference to constant data,
 * so nothing is built, copied or released at run time. The tables share one type and are filled by
 * member name, which keeps each text tied to its control even though neighbouring strings look
 * alike.
 */
#include "localisation/help_texts.hpp"

namespace numelio::localisation {

namespace {

// A member left out of the initializer still compiles and becomes an empty text, so a new field in
// HelpWindowTable needs a line in all three tables. TxtOcorrencias starts with a space because it
// is worded to follow a number; the single and the zero result have whole sentences of their own.
constexpr HelpWindowTable englishHelpWindow{
    .Label_Topico = "Topics:",
    .Label_Conteudo = "Content:",
    .Label_Pesquisar = "Search:",
    .Button_Pesquisar = "Search",
    .Button_Remover = "Remove Search",
    .Label_Tipo = "Type of Search:",
    .ComboBox_Tipo1 = "1. All Topics",
    .ComboBox_Tipo2 = "2. In this Topic",
    .TxtErroPalavra = "Unable to perform the search, incorrect parameters.\r\n"
                      "Enter the keyword you want to search in the \"Search:\".",
    .TxtErroTipo = "Unable to perform the search, incorrect parameters.\r\n"
                   "Choose a \"Type of Search:\" valid.",
    .TxtOcorrencias = " occurrences were located.",
    .TxtUmaOcorrencia = "It was a localized incident.",
    .TxtNenhumaOcorrencia = "No occurrence was located.",
    .Button_Erro_Topics = "Unable to open the topics for help, corrupt system.",
    .Button_Erro_Topics2 = "Reinstall the program to correct the error.",
};

// TxtErroPalavra and TxtErroTipo quote the captions in Label_Pesquisar and Label_Tipo, here
// "Búsqueda:" and "Tipo de Búsqueda:". Changing one of those captions means changing the message
// that quotes it, in the other languages too.
constexpr HelpWindowTable spanishHelpWindow{
    .Label_Topico = "Temas:",
    .Label_Conteudo = "Contenido:",
    .Label_Pesquisar = "Búsqueda:",
    .Button_Pesquisar = "Investigación",
    .Button_Remover = "Eliminar de búsqueda",
    .Label_Tipo = "Tipo de Búsqueda:",
    .ComboBox_Tipo1 = "1. Todos los Temas",
    .ComboBox_Tipo2 = "2. En este Tema",
    .TxtErroPalavra = "No se puede realizar la Investigación, parámetros incorrectos.\r\n"
                      "Introduzca la palabra clave que desea buscar en la sección \"Búsqueda:\".",
    .TxtErroTipo = "No se puede realizar la Investigación, parámetros incorrectos.\r\n"
                   "Elige uno \"Tipo de Búsqueda:\" válido.",
    .TxtOcorrencias = " sucesos fueron localizados.",
    .TxtUmaOcorrencia = "Se trata de un incidente localizado.",
    .TxtNenhumaOcorrencia = "No se encuentra ocurrencia.",
    .Button_Erro_Topics = "No se puede abrir los temas de ayuda, sistema corrupto.",
    .Button_Erro_Topics2 = "Vuelva a instalar el programa para corregir el error.",
};

constexpr HelpWindowTable portugueseHelpWindow{
    .Label_Topico = "Tópicos:",
    .Label_Conteudo = "Conteúdo:",
    .Label_Pesquisar = "Pesquisa:",
    .Button_Pesquisar = "Pesquisar",
    .Button_Remover = "Remover Pesquisa",
    .Label_Tipo = "Tipo de Pesquisa:",
    .ComboBox_Tipo1 = "1. Todos os Tópicos",
    .ComboBox_Tipo2 = "2. Nesse Tópico",
    .TxtErroPalavra = "Não foi possível realizar a pesquisa, parâmetros incorretos.\r\n"
                      "Digite a palavra chave que deseja pesquisar no campo \"Pesquisa:\".",
    .TxtErroTipo = "Não foi possível realizar a pesquisa, parâmetros incorretos.\r\n"
                   "Escolha um \"Tipo de Pesquisa:\" valido.",
    .TxtOcorrencias = " ocorrências foram localizadas.",
    .TxtUmaOcorrencia = "Foi localizada uma ocorrência.",
    .TxtNenhumaOcorrencia = "Nenhuma ocorrência foi localizada.",
    .Button_Erro_Topics = "Não foi possível abrir os tópicos de ajuda, sistema corrompido.",
    .Button_Erro_Topics2 = "Reinstale o programa para corrigir o erro.",
};

}  // namespace

// The tables have static storage, so the returned reference stays valid for the whole run. Their
// order in the call must be English, Spanish, Portuguese: all three have the same type, and a swap
// would compile.
const HelpWindowTable& helpWindowTable(Language language) {
    return inLanguage(language, englishHelpWindow, spanishHelpWindow, portugueseHelpWindow);
}

}  // namespace numelio::localisation
