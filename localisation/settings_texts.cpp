/*
 * Keeps the settings window's wording as three compile-time tables, one per interface language,
 * and hands out the one asked for. Each table fills the same struct by field name, so a caller
 * takes one reference from settingsWindowTable and reads the same field whatever the language is.
 * The fields are views of string literals, which live as long as the program, so nothing is
 * allocated or freed and both the reference and its views stay valid. A new text needs a field in
 * the struct and an entry in each of the three tables.
 */
#include "localisation/settings_texts.hpp"

namespace numelio::localisation {

namespace {

// Designated initialisers must follow the order in which the struct declares its fields, so a new
// entry goes in at its declared place, not at the end. A field left out still compiles and becomes
// an empty view, which would show as a blank caption. The screen-size label quotes the title of
// the previous calculations tab by hand, so renaming that tab means editing both strings.
constexpr SettingsWindowTable english{
    .TxtSimboloIgual = "The decimal symbol should not be equal to the symbol grouping of digits.",
    .TxtCampoVazio = "This field can not be empty.",
    .TxtCriarArquivos = "Want to create the external file, that directory?",
    .TxtAtivar = "On",
    .TxtDesativar = "Off",
    .TabSheet6_Numerica = "Formatting numbers",
    .GroupBox6_Exemplo = "Example",
    .Label6_Positivo = "Positive:",
    .Label6_Negativo = "Negative:",
    .Label6_SimboloD = "Decimal symbol:",
    .Label6_CasasD = "Nº. of decimal places:",
    .CheckBox6_OcultarD = "Hide decimals when empty.",
    .Label6_SimboloA = "Symbol grouping of digits:",
    .Label6_Agrupamento = "Grouping of digits:",
    .Label6_Zero = "Display leading zero:",
    .TabSheet6_CalculoAnterior = "Previous Calculations",
    .CheckBox6_SalvarCalcAnterior = "Not save",
    .Label6_TelaCalcAnt = "Screen size \"Previous Calculations\" (%):",
    .Label6_LimparCalcAnt = "Clear when it reaches:",
    .Label6_IncCalcAnt = "Method of Inclusion:",
    .ComboBox6_IncCalcAnt_Item1 = "In the beginning",
    .ComboBox6_IncCalcAnt_Item2 = "At the end",
    .GroupBox6_ForCalcAnt = "Format",
    .CheckBox6_ForNumero = "Include number of calculating",
    .CheckBox6_ForSeparador = "Use separator",
    .CheckBox6_ForData = "Include date",
    .TabSheet6_Arquivo = "External File",
    .CheckBox6_ArquivoUsar = "Working with external file",
    .Label6_ArquivoCaminho = "Path:",
    .GroupBox6_Arquivo = "Archives:",
    .CheckBox6_ArquivoCalcAnt = "Use file from previous calculations",
    .CheckBox6_ArquivoMemoriaRecente = "Use file last calculation",
    .GroupBox6_Arquivos = "Files used:",
    .Button6_Salvar = "Save and Exit",
    .Button6_NSalvar = "Exit, Not Save",
};

// The views count bytes, not characters: in UTF-8 "Nº." has three characters but a size of 4,
// because º takes two bytes. Code that measures or cuts these texts has to decode them first, or
// it may split an accented letter.
constexpr SettingsWindowTable spanish{
    .TxtSimboloIgual = "El símbolo decimal no debe ser igual al símbolo de agrupación de dígitos.",
    .TxtCampoVazio = "Este campo no puede estar vacío.",
    .TxtCriarArquivos = "¿Desea crear el archivo externo, ese directorio?",
    .TxtAtivar = "Activar",
    .TxtDesativar = "Desactivar",
    .TabSheet6_Numerica = "Formateo de números",
    .GroupBox6_Exemplo = "Ejemplo",
    .Label6_Positivo = "Positivo:",
    .Label6_Negativo = "Negativo:",
    .Label6_SimboloD = "Símbolo decimal:",
    .Label6_CasasD = "Nº. de decimales:",
    .CheckBox6_OcultarD = "Ocultar decimales cuando están vacíos.",
    .Label6_SimboloA = "Símbolo de agrupación de dígitos:",
    .Label6_Agrupamento = "Agrupación de dígitos:",
    .Label6_Zero = "Mostrar cero:",
    .TabSheet6_CalculoAnterior = "Cálculos Anteriores",
    .CheckBox6_SalvarCalcAnterior = "No guardar",
    .Label6_TelaCalcAnt = "Tamaño de la pantalla \"Cálculos Anteriores\" (%):",
    .Label6_LimparCalcAnt = "Borrar cuando se llega a:",
    .Label6_IncCalcAnt = "Método de inclusión:",
    .ComboBox6_IncCalcAnt_Item1 = "En el principio",
    .ComboBox6_IncCalcAnt_Item2 = "Al final",
    .GroupBox6_ForCalcAnt = "Formato",
    .CheckBox6_ForNumero = "Incluir el número de cálculo",
    .CheckBox6_ForSeparador = "Utilice el separador",
    .CheckBox6_ForData = "Incluir la fecha",
    .TabSheet6_Arquivo = "Archivo Externo",
    .CheckBox6_ArquivoUsar = "Trabajar con archivo externo",
    .Label6_ArquivoCaminho = "Camino:",
    .GroupBox6_Arquivo = "Archivos:",
    .CheckBox6_ArquivoCalcAnt = "Utilice el archivo del cálculos anteriores",
    .CheckBox6_ArquivoMemoriaRecente = "Utilice el archivo último cálculo",
    .GroupBox6_Arquivos = "Archivos que se usan:",
    .Button6_Salvar = "Guardar y salir",
    .Button6_NSalvar = "Salir, no guardar",
};

// This table has to name the same fields as the other two, since the compiler accepts a shorter
// list without an error. The accented letters are ordinary narrow literals, so they are UTF-8 only
// if the compiler both reads the source and encodes its strings as UTF-8.
constexpr SettingsWindowTable portuguese{
    // Two spaces between "símbolo" and "agrupamento", as the text has always read.
    .TxtSimboloIgual = "O símbolo decimal não deve ser igual ao símbolo  agrupamento de dígitos.",
    .TxtCampoVazio = "Este campo não pode ser igual a vazio.",
    .TxtCriarArquivos = "Deseja criar os arquivos externos nesse diretório?",
    .TxtAtivar = "Ativar",
    .TxtDesativar = "Desativar",
    .TabSheet6_Numerica = "Formatação numérica",
    .GroupBox6_Exemplo = "Exemplo",
    .Label6_Positivo = "Positivo:",
    .Label6_Negativo = "Negativo:",
    .Label6_SimboloD = "Símbolo decimal:",
    .Label6_CasasD = "Nº. de casas decimais:",
    .CheckBox6_OcultarD = "Ocultar casas decimais quando vazias.",
    .Label6_SimboloA = "Símbolo agrupamento de dígitos:",
    .Label6_Agrupamento = "Agrupamento de dígitos:",
    .Label6_Zero = "Exibir zero à esquerda:",
    .TabSheet6_CalculoAnterior = "Cálculos Anteriores",
    .CheckBox6_SalvarCalcAnterior = "Não salvar",
    .Label6_TelaCalcAnt = "Tamanho da tela \"Cálculos anteriores\" (%):",
    .Label6_LimparCalcAnt = "Limpar quando atingir:",
    .Label6_IncCalcAnt = "Método de Inclusão:",
    .ComboBox6_IncCalcAnt_Item1 = "No começo",
    .ComboBox6_IncCalcAnt_Item2 = "No final",
    .GroupBox6_ForCalcAnt = "Formato",
    .CheckBox6_ForNumero = "Incluir número do cálculo",
    .CheckBox6_ForSeparador = "Usar separador",
    .CheckBox6_ForData = "Incluir data",
    .TabSheet6_Arquivo = "Arquivo Externo",
    .CheckBox6_ArquivoUsar = "Trabalhar com arquivo externo",
    .Label6_ArquivoCaminho = "Caminho:",
    .GroupBox6_Arquivo = "Arquivos:",
    .CheckBox6_ArquivoCalcAnt = "Usar arquivo de cálculos anteriores",
    .CheckBox6_ArquivoMemoriaRecente = "Usar arquivo de último cálculo",
    .GroupBox6_Arquivos = "Arquivos utilizados:",
    .Button6_Salvar = "Salvar e Sair",
    .Button6_NSalvar = "Sair, Não Salvar",
};

}  // namespace

// Returns a reference to one of the constant tables, so a call copies nothing and the result may
// be kept. Changing the language means calling again, because a reference already held goes on
// pointing at the old table.
const SettingsWindowTable& settingsWindowTable(Language language) {
    // There is no default case, which lets a compiler that checks switches over enumerations warn
    // when a language is added without a table here.
    switch (language) {
        case Language::ES: return spanish;
        case Language::PT: return portuguese;
        // English leaves the switch and shares the final return with any value that matches no
        // case, so the function has a table to return for every input.
        case Language::EN: break;
    }
    return english;
}

}  // namespace numelio::localisation
