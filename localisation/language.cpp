/*
 * Converts between language codes and Language values, and supplies the main window's texts for a
 * language. The two code functions are inverses for the three languages, but they treat the
 * unknown differently: an unknown code yields no value, while the way back always yields a code.
 * The texts are three constant tables, and mainWindowTable picks one by reference. They are
 * initialized at compile time, so other code may read them even while its own static objects are
 * being set up.
 */
#include "localisation/language.hpp"

namespace numelio::localisation {

// The comparison is byte for byte, so "EN" is accepted while "en", "EN " and an empty text give
// nullopt. The fallback is left to the caller: simpleRuleLanguage, for one, turns nullopt into
// English.
std::optional<Language> languageFromCode(std::string_view code) {
    if (code == "EN") return Language::EN;
    if (code == "ES") return Language::ES;
    if (code == "PT") return Language::PT;
    return std::nullopt;
}

std::string_view languageCode(Language language) {
    // There is no default label, so compilers that check switches over enums can point out a
    // language added later but not handled here.
    switch (language) {
        case Language::ES: return "ES";
        case Language::PT: return "PT";
        case Language::EN: break;
    }
    // English leaves the switch and ends here, as would a value outside the enum, so the function
    // returns a code on every path. composeLcIni writes this code as the first line of LC.INI,
    // where languageFromCode must recognize it again.
    return "EN";
}

namespace {

// Spaces at the edges of texts are deliberate parts of the data: TxtNumero and TxtData end with
// one so that a value can follow, and TxtCalcAnteriores begins with one. TxtIdiomaHtml is the
// lower-case HTML language tag, not the upper-case code of languageCode. SpButton_OpDiv captions
// the key whose tooltip reads "Integer quotient"; ordinary division is SpButton_OpDividir, which
// has no caption here.
constexpr MainWindowTable english{
    .TxtFormato = "Format",
    .TxtConvertido = "Converted successfully.",
    .TxtIdiomaHtml = "en",
    .TxtCalcAnteriores = " Previous calculations",
    .TxtLimiteCalcAnt =
        "The previous calculations have reached their maximum volume as the settings. Want to clean them now?",
    .TxtNumero = "Number: ",
    .TxtData = "Date: ",
    .MM_Valor = "Calculator",
    .MI_Selecionar = "Select All",
    .MI_Colar = "Paste",
    .MI_Copiar = "Copy",
    .MM_MCalculoAnterior = "Save previous calculations",
    .MI_SalvarRTF = "Save as RTF (Word compatible)",
    .MI_SalvarHTML = "Save as HTML (Web format)",
    .MI_SalvarTXT = "Save as TXT (Plain Text)",
    .MM_Opcao = "Options",
    .MI_Idioma = "Language Options",
    .MI_Config = "Settings",
    .MM_ajuda = "Help",
    .MI_Topicos = "Topics for Help",
    .MI_sobre = "About the Program",
    .MM_fechar = "Close",
    .Label_Publicidade = "Advertising:",
    .Label_TMostrarInteiro = "Integer Digits:",
    .Label_TMostrarDecimal = "Decimal Digits:",
    .Button_LimparCalculoAnterior = "Delete previous calculations",
    .GroupBox_Tela = "Screens:",
    .Label_CalculoAnterior = "Previous Calculations:",
    .Label_Valor = "Calculator Screen:",
    .SpButton_OpDiv = "Division",
    .SpButton_OpResto = "Remain",
};

// Designated initializers must follow the declaration order of MainWindowTable, or the table does
// not compile. A forgotten member is not an error, though: it becomes an empty view and leaves an
// empty caption in this language alone.
constexpr MainWindowTable spanish{
    .TxtFormato = "Formato",
    .TxtConvertido = "Convertidos con éxito.",
    .TxtIdiomaHtml = "es",
    .TxtCalcAnteriores = " Cálculos anteriores",
    .TxtLimiteCalcAnt =
        "Los cálculos anteriores han alcanzado su máximo volumen, según la configuración. ¿Desea limpiar ahora?",
    .TxtNumero = "Número: ",
    .TxtData = "Fecha: ",
    .MM_Valor = "Calculadora",
    .MI_Selecionar = "Seleccionar todo",
    .MI_Colar = "Pegar",
    .MI_Copiar = "Copiar",
    .MM_MCalculoAnterior = "Guardar los cálculos anteriores",
    .MI_SalvarRTF = "Guardar como RTF (Compatible con Word)",
    .MI_SalvarHTML = "Guardar como HTML (Formato Web)",
    .MI_SalvarTXT = "Guardar como TXT (Texto Plano)",
    .MM_Opcao = "Opciones",
    .MI_Idioma = "Opciones de idioma",
    .MI_Config = "Configuración",
    .MM_ajuda = "Ayuda",
    .MI_Topicos = "Temas de Ayuda",
    .MI_sobre = "Sobre el programa",
    .MM_fechar = "Cerrar",
    .Label_Publicidade = "Publicidad:",
    .Label_TMostrarInteiro = "Dígitos Enteros:",
    .Label_TMostrarDecimal = "Dígitos Decimales:",
    .Button_LimparCalculoAnterior = "Eliminar los cálculos anteriores",
    .GroupBox_Tela = "Pantallas:",
    .Label_CalculoAnterior = "Cálculos Anteriores:",
    .Label_Valor = "Pantalla de la Calculadora:",
    .SpButton_OpDiv = "División",
    .SpButton_OpResto = "Resto",
};

// The accented letters are kept as UTF-8 bytes, and main_texts.cpp decodes them as UTF-8. Saving
// this source in another encoding would garble them in the windows.
constexpr MainWindowTable portuguese{
    .TxtFormato = "Formato",
    .TxtConvertido = "Convertido com sucesso.",
    .TxtIdiomaHtml = "pt",
    .TxtCalcAnteriores = " Cálculos anteriores",
    .TxtLimiteCalcAnt =
        "Os cálculos anteriores atingiram seu volume máximo conforme as configurações. Deseja limpa-los agora?",
    .TxtNumero = "Número: ",
    .TxtData = "Data: ",
    .MM_Valor = "Calculadora",
    .MI_Selecionar = "Selecionar tudo",
    .MI_Colar = "Colar",
    .MI_Copiar = "Copiar",
    .MM_MCalculoAnterior = "Salvar cálculos anteriores",
    .MI_SalvarRTF = "Salvar em RTF (Compatível com Word)",
    .MI_SalvarHTML = "Salvar em HTML (Formato Web)",
    .MI_SalvarTXT = "Salvar em TXT (Texto sem formatação)",
    .MM_Opcao = "Opções",
    .MI_Idioma = "Opções de Idioma",
    .MI_Config = "Configurações",
    .MM_ajuda = "Ajuda",
    .MI_Topicos = "Tópicos de Ajuda",
    .MI_sobre = "Sobre o Programa",
    .MM_fechar = "Fechar",
    .Label_Publicidade = "Publicidade:",
    .Label_TMostrarInteiro = "Dígitos Inteiros:",
    .Label_TMostrarDecimal = "Dígitos Decimais:",
    .Button_LimparCalculoAnterior = "Excluir cálculos anteriores",
    .GroupBox_Tela = "Telas:",
    .Label_CalculoAnterior = "Cálculos anteriores:",
    .Label_Valor = "Tela da Calculadora:",
    .SpButton_OpDiv = "Divisão",
    .SpButton_OpResto = "Resto",
};

}  // namespace

// Returns a reference to one of the static tables, valid for the whole run. fromTable in
// main_texts.cpp copies from it into QStrings, so the windows and code without Qt share one source
// of wording.
const MainWindowTable& mainWindowTable(Language language) {
    return inLanguage(language, english, spanish, portuguese);
}

}  // namespace numelio::localisation
