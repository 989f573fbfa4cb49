/*
 * Builds the main window's wording in English, Spanish and Portuguese and finds a set by its
 * language code. Each language has a builder that fills a TextosPrincipal field by field, and the
 * public functions keep the results in local statics, so each set is built once, on first use, and
 * then shared. TextosIngles gives the English set directly, while TextosDoIdioma maps a code to a
 * set or to null. Callers receive references and pointers to these shared constants, which they
 * must not delete.
 */
#include "localisation/textos.hpp"

namespace numelio::localisation {

namespace {

// The fields are plain assignments, so leaving one out compiles and keeps the field's default
// value. A new text therefore has to be added to all three builders by hand. QStringLiteral lays
// the characters out at compile time, so filling the set does not convert any text at run time.
TextosPrincipal ingles() {
    TextosPrincipal t;
    t.TxtFormato = QStringLiteral("Format");
    t.TxtConvertido = QStringLiteral("Converted successfully.");
    // The lower-case "en" is a value for output and not a lookup key: TextosDoIdioma compares with
    // "EN" and would return null for it.
    t.TxtIdiomaHtml = QStringLiteral("en");
    // The leading space belongs to the text, for use after something else on the same line, and
    // the other two languages carry it too.
    t.TxtCalcAnteriores = QStringLiteral(" Previous calculations");
    t.TxtLimiteCalcAnt = QStringLiteral(
        "The previous calculations have reached their maximum volume as the settings. Want to clean them now?");
    // This prefix and the date prefix end in a space so that the value can be appended directly,
    // as in "Number: 7".
    t.TxtNumero = QStringLiteral("Number: ");
    t.TxtData = QStringLiteral("Date: ");
    t.MM_Valor = QStringLiteral("Calculator");
    t.MI_Selecionar = QStringLiteral("Select All");
    t.MI_Colar = QStringLiteral("Paste");
    t.MI_Copiar = QStringLiteral("Copy");
    t.MM_MCalculoAnterior = QStringLiteral("Save previous calculations");
    t.MI_SalvarRTF = QStringLiteral("Save as RTF (Word compatible)");
    t.MI_SalvarHTML = QStringLiteral("Save as HTML (Web format)");
    t.MI_SalvarTXT = QStringLiteral("Save as TXT (Plain Text)");
    t.MM_Opcao = QStringLiteral("Options");
    t.MI_Idioma = QStringLiteral("Language Options");
    t.MI_Config = QStringLiteral("Settings");
    t.MM_ajuda = QStringLiteral("Help");
    t.MI_Topicos = QStringLiteral("Topics for Help");
    t.MI_sobre = QStringLiteral("About the Program");
    t.MM_fechar = QStringLiteral("Close");
    t.Label_Publicidade = QStringLiteral("Advertising:");
    t.Label_TMostrarInteiro = QStringLiteral("Integer Digits:");
    t.Label_TMostrarDecimal = QStringLiteral("Decimal Digits:");
    t.Button_LimparCalculoAnterior = QStringLiteral("Delete previous calculations");
    t.GroupBox_Tela = QStringLiteral("Screens:");
    t.Label_CalculoAnterior = QStringLiteral("Previous Calculations:");
    t.Label_Valor = QStringLiteral("Calculator Screen:");
    t.SpButton_OpDiv = QStringLiteral("Division");
    t.SpButton_OpResto = QStringLiteral("Remain");
    return t;
}

// Has to assign the same fields as the English builder, with the same leading and trailing spaces,
// because code that joins these texts to values cannot tell which language it was given.
TextosPrincipal espanhol() {
    TextosPrincipal t;
    t.TxtFormato = QStringLiteral("Formato");
    t.TxtConvertido = QStringLiteral("Convertidos con éxito.");
    t.TxtIdiomaHtml = QStringLiteral("es");
    t.TxtCalcAnteriores = QStringLiteral(" Cálculos anteriores");
    t.TxtLimiteCalcAnt = QStringLiteral(
        "Los cálculos anteriores han alcanzado su máximo volumen, según la configuración. ¿Desea limpiar ahora?");
    t.TxtNumero = QStringLiteral("Número: ");
    t.TxtData = QStringLiteral("Fecha: ");
    t.MM_Valor = QStringLiteral("Calculadora");
    t.MI_Selecionar = QStringLiteral("Seleccionar todo");
    t.MI_Colar = QStringLiteral("Pegar");
    t.MI_Copiar = QStringLiteral("Copiar");
    t.MM_MCalculoAnterior = QStringLiteral("Guardar los cálculos anteriores");
    t.MI_SalvarRTF = QStringLiteral("Guardar como RTF (Compatible con Word)");
    t.MI_SalvarHTML = QStringLiteral("Guardar como HTML (Formato Web)");
    t.MI_SalvarTXT = QStringLiteral("Guardar como TXT (Texto Plano)");
    t.MM_Opcao = QStringLiteral("Opciones");
    t.MI_Idioma = QStringLiteral("Opciones de idioma");
    t.MI_Config = QStringLiteral("Configuración");
    t.MM_ajuda = QStringLiteral("Ayuda");
    t.MI_Topicos = QStringLiteral("Temas de Ayuda");
    t.MI_sobre = QStringLiteral("Sobre el programa");
    t.MM_fechar = QStringLiteral("Cerrar");
    t.Label_Publicidade = QStringLiteral("Publicidad:");
    t.Label_TMostrarInteiro = QStringLiteral("Dígitos Enteros:");
    t.Label_TMostrarDecimal = QStringLiteral("Dígitos Decimales:");
    t.Button_LimparCalculoAnterior = QStringLiteral("Eliminar los cálculos anteriores");
    t.GroupBox_Tela = QStringLiteral("Pantallas:");
    t.Label_CalculoAnterior = QStringLiteral("Cálculos Anteriores:");
    t.Label_Valor = QStringLiteral("Pantalla de la Calculadora:");
    t.SpButton_OpDiv = QStringLiteral("División");
    t.SpButton_OpResto = QStringLiteral("Resto");
    return t;
}

// The accented characters reach the window correctly only if the compiler reads this source as
// UTF-8, since QStringLiteral turns them into UTF-16 while compiling.
TextosPrincipal portugues() {
    TextosPrincipal t;
    t.TxtFormato = QStringLiteral("Formato");
    t.TxtConvertido = QStringLiteral("Convertido com sucesso.");
    t.TxtIdiomaHtml = QStringLiteral("pt");
    t.TxtCalcAnteriores = QStringLiteral(" Cálculos anteriores");
    t.TxtLimiteCalcAnt = QStringLiteral(
        "Os cálculos anteriores atingiram seu volume máximo conforme as configurações. Deseja limpa-los agora?");
    t.TxtNumero = QStringLiteral("Número: ");
    // "Data" is the Portuguese word for date, so this matches "Date: " and "Fecha: " in the other
    // sets.
    t.TxtData = QStringLiteral("Data: ");
    t.MM_Valor = QStringLiteral("Calculadora");
    t.MI_Selecionar = QStringLiteral("Selecionar tudo");
    t.MI_Colar = QStringLiteral("Colar");
    t.MI_Copiar = QStringLiteral("Copiar");
    t.MM_MCalculoAnterior = QStringLiteral("Salvar cálculos anteriores");
    t.MI_SalvarRTF = QStringLiteral("Salvar em RTF (Compatível com Word)");
    t.MI_SalvarHTML = QStringLiteral("Salvar em HTML (Formato Web)");
    t.MI_SalvarTXT = QStringLiteral("Salvar em TXT (Texto sem formatação)");
    t.MM_Opcao = QStringLiteral("Opções");
    t.MI_Idioma = QStringLiteral("Opções de Idioma");
    t.MI_Config = QStringLiteral("Configurações");
    t.MM_ajuda = QStringLiteral("Ajuda");
    t.MI_Topicos = QStringLiteral("Tópicos de Ajuda");
    t.MI_sobre = QStringLiteral("Sobre o Programa");
    t.MM_fechar = QStringLiteral("Fechar");
    t.Label_Publicidade = QStringLiteral("Publicidade:");
    t.Label_TMostrarInteiro = QStringLiteral("Dígitos Inteiros:");
    t.Label_TMostrarDecimal = QStringLiteral("Dígitos Decimais:");
    t.Button_LimparCalculoAnterior = QStringLiteral("Excluir cálculos anteriores");
    t.GroupBox_Tela = QStringLiteral("Telas:");
    t.Label_CalculoAnterior = QStringLiteral("Cálculos anteriores:");
    t.Label_Valor = QStringLiteral("Tela da Calculadora:");
    t.SpButton_OpDiv = QStringLiteral("Divisão");
    t.SpButton_OpResto = QStringLiteral("Resto");
    return t;
}

}  // namespace

// The static is initialised on the first call, and the language guarantees that this happens once
// even if several threads arrive together. Later calls return the same object.
const TextosPrincipal& TextosIngles() {
    static const TextosPrincipal t = ingles();
    return t;
}

// The match is exact and case-sensitive: "PT" finds the Portuguese set, while "pt", "PT " and an
// empty code give null. Callers must test the pointer before using it.
const TextosPrincipal* TextosDoIdioma(const QString& codigo) {
    // Both statics are built on the first call whatever the code is, so even a request for "EN"
    // fills the Spanish and Portuguese sets.
    static const TextosPrincipal es = espanhol();
    static const TextosPrincipal pt = portugues();
    // English comes from TextosIngles instead of a third static here, so both functions return the
    // very same object.
    if (codigo == QLatin1String("EN")) return &TextosIngles();
    if (codigo == QLatin1String("ES")) return &es;
    if (codigo == QLatin1String("PT")) return &pt;
    // An unknown code is reported as null and not replaced by English, which leaves the choice of
    // a fallback to the caller.
    return nullptr;
}

}  // namespace numelio::localisation
