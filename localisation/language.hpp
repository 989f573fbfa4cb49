// The interface languages and the texts of the main window, as plain C++ data
// (UTF-8), so that the batch mode can use them without Qt. The windows read the
// same tables through the QString views of texts.hpp.
#pragma once

#include <optional>
#include <string_view>

namespace numelio::localisation {

enum class Language { EN, ES, PT };

// "EN", "ES" or "PT" exactly (no trimming, no case folding); nullopt otherwise.
std::optional<Language> languageFromCode(std::string_view code);
std::string_view languageCode(Language language);

// The one of three values (a table, a text) that belongs to `language`.
template <typename T>
constexpr const T& inLanguage(Language language, const T& en, const T& es, const T& pt) {
    switch (language) {
        case Language::ES: return es;
        case Language::PT: return pt;
        case Language::EN: break;
    }
    return en;
}

// The main window's table: captions and the message texts other code shows
// later, one instance per language.
struct MainWindowTable {
    // message texts
    std::string_view TxtFormato, TxtConvertido, TxtIdiomaHtml, TxtCalcAnteriores, TxtLimiteCalcAnt,
        TxtNumero, TxtData;
    // captions
    std::string_view MM_Valor, MI_Selecionar, MI_Colar, MI_Copiar, MM_MCalculoAnterior, MI_SalvarRTF,
        MI_SalvarHTML, MI_SalvarTXT, MM_Opcao, MI_Idioma, MI_Config, MM_ajuda, MI_Topicos, MI_sobre,
        MM_fechar, Label_Publicidade, Label_TMostrarInteiro, Label_TMostrarDecimal,
        Button_LimparCalculoAnterior, GroupBox_Tela, Label_CalculoAnterior, Label_Valor, SpButton_OpDiv,
        SpButton_OpResto;
};

const MainWindowTable& mainWindowTable(Language language);

}  // namespace numelio::localisation
