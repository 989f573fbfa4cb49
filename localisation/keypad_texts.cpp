/*
 * Pairs the keypad's buttons with their keyboard keys and a description in three languages, and
 * builds the tooltip from such a row. keypadTips gives a view of the constant table, and
 * keypadTipText turns one row into a new string: description first, then the keys in brackets.
 * Named keys in braces are replaced by their local label on the way, while other keys are shown as
 * they are typed.
 */
#include "localisation/keypad_texts.hpp"

namespace numelio::localisation {

namespace {

// The keys typed in the entry field for each keypad key: the characters that
// Memo_ValorKeyPress acts on, or the digits and symbols that are inserted.
constexpr KeypadTip Tips[] = {
    {"SpButton_07", "7", "Seven", "Siete", "Sete"},
    {"SpButton_08", "8", "Eight", "Ocho", "Oito"},
    {"SpButton_09", "9", "Nine", "Nueve", "Nove"},
    {"SpButton_003", "000", "Three zeros", "Tres ceros", "Três zeros"},
    {"SpButton_Separador", "", "Decimal symbol", "Símbolo decimal", "Símbolo decimal"},
    {"SpButton_Backspace", "{Backspace}", "Erase the last character", "Borrar el último carácter",
     "Apagar o último caractere"},
    {"SpButton_CE", "D", "Clear the entry", "Borrar la entrada", "Limpar a entrada"},
    {"SpButton_C", "C", "Clear the calculation", "Borrar el cálculo", "Limpar o cálculo"},
    {"SpButton_CM", "J", "Clear the memory", "Borrar la memoria", "Limpar a memória"},
    {"SpButton_M", "M", "Recall the memory", "Recuperar la memoria", "Recuperar a memória"},
    {"SpButton_04", "4", "Four", "Cuatro", "Quatro"},
    {"SpButton_05", "5", "Five", "Cinco", "Cinco"},
    {"SpButton_06", "6", "Six", "Seis", "Seis"},
    {"SpButton_002", "00", "Two zeros", "Dos ceros", "Dois zeros"},
    {"SpButton_OpDividir", "/", "Divide", "Dividir", "Dividir"},
    {"SpButton_OpSubtrair", "-", "Subtract", "Restar", "Subtrair"},
    {"SpButton_OpRaiz", "R", "Square root", "Raíz cuadrada", "Raiz quadrada"},
    {"SpButton_Inverter", "I", "Change the sign", "Cambiar el signo", "Inverter o sinal"},
    {"SpButton_IgualPorcento", "%", "Per cent", "Porcentaje", "Porcentagem"},
    {"SpButton_Mmenos", "B", "Subtract from the memory", "Restar de la memoria", "Subtrair da memória"},
    {"SpButton_01", "1", "One", "Uno", "Um"},
    {"SpButton_02", "2", "Two", "Dos", "Dois"},
    {"SpButton_03", "3", "Three", "Tres", "Três"},
    {"SpButton_001", "0", "Zero", "Cero", "Zero"},
    {"SpButton_OpMultiplicar", "*", "Multiply", "Multiplicar", "Multiplicar"},
    {"SpButton_OpSomar", "+", "Add", "Sumar", "Somar"},
    {"SpButton_OpDiv", "\\", "Integer quotient", "Cociente entero", "Quociente inteiro"},
    {"SpButton_OpResto", "|", "Remainder of the integer division", "Resto de la división entera",
     "Resto da divisão inteira"},
    {"SpButton_Pi", "P", "Pi", "Pi", "Pi"},
    {"SpButton_Igual", "=, {Enter}", "Equals", "Igual", "Igual"},
    {"SpButton_Mmais", "N", "Add to the memory", "Sumar a la memoria", "Somar à memória"},
};

// Named keys as the keyboards of each language label them.
struct NamedKey {
    std::string_view name, en, es, pt;
};
// The braces are part of the lookup name, so a typed character in a shortcut cannot be mistaken
// for a named key. A name used in Tips but absent here would appear in the tooltip with its
// braces.
constexpr NamedKey NamedKeys[] = {
    {"{Backspace}", "Backspace", "Retroceso", "Backspace"},
    {"{Enter}", "Enter", "Intro", "Enter"},
};

}  // namespace

// The span points into static constant data, so callers may keep it or the views in its rows for
// the whole run.
std::span<const KeypadTip> keypadTips() { return Tips; }

// For the "=, {Enter}" row in Spanish the result is "Igual (=, Intro)". For the decimal key in
// English with "," as the symbol it is "Decimal symbol (,)".
std::string keypadTipText(const KeypadTip& tip, Language language, std::string_view decimalSymbol) {
    std::string text(inLanguage(language, tip.en, tip.es, tip.pt));
    std::string_view keys = tip.shortcut.empty() ? decimalSymbol : tip.shortcut;
    // With no shortcut and no decimal symbol there is nothing to show, so the description goes out
    // without empty brackets.
    if (keys.empty()) return text;
    text += " (";
    while (!keys.empty()) {
        // The separator is a comma and a space, so a lone "," given as the decimal symbol is not
        // split. Without a separator, end is npos and substr takes all that remains.
        const std::size_t end = keys.find(", ");
        std::string_view key = keys.substr(0, end);
        // The loop runs on after a match, which does no harm because no replacement label equals a
        // name in braces.
        for (const NamedKey& named : NamedKeys)
            if (key == named.name) key = inLanguage(language, named.en, named.es, named.pt);
        text += key;
        if (end == std::string_view::npos) break;
        text += ", ";
        // Skips the key and the two characters of the separator: in "=, {Enter}" end is 1, so 3
        // characters go and "{Enter}" is left.
        keys.remove_prefix(end + 2);
    }
    text += ')';
    return text;
}

}  // namespace numelio::localisation
