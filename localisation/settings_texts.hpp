// The settings window's texts in the three interface languages, as plain C++
// data (UTF-8): the captions its PTraduzir applies and the message texts it
// shows later. The window converts them to QString where it uses them.
#pragma once

#include <string_view>

#include "localisation/language.hpp"

namespace numelio::localisation {

struct SettingsWindowTable {
    // message texts
    std::string_view TxtSimboloIgual, TxtCampoVazio, TxtCriarArquivos, TxtAtivar, TxtDesativar;
    // tab "Formatting numbers"
    std::string_view TabSheet6_Numerica, GroupBox6_Exemplo, Label6_Positivo, Label6_Negativo, Label6_SimboloD,
        Label6_CasasD, CheckBox6_OcultarD, Label6_SimboloA, Label6_Agrupamento, Label6_Zero;
    // tab "Previous Calculations"; the inclusion-method box gets its two items
    std::string_view TabSheet6_CalculoAnterior, CheckBox6_SalvarCalcAnterior, Label6_TelaCalcAnt,
        Label6_LimparCalcAnt, Label6_IncCalcAnt, ComboBox6_IncCalcAnt_Item1, ComboBox6_IncCalcAnt_Item2,
        GroupBox6_ForCalcAnt, CheckBox6_ForNumero, CheckBox6_ForSeparador, CheckBox6_ForData;
    // tab "External File"
    std::string_view TabSheet6_Arquivo, CheckBox6_ArquivoUsar, Label6_ArquivoCaminho, GroupBox6_Arquivo,
        CheckBox6_ArquivoCalcAnt, CheckBox6_ArquivoMemoriaRecente, GroupBox6_Arquivos;
    // buttons
    std::string_view Button6_Salvar, Button6_NSalvar;
};

const SettingsWindowTable& settingsWindowTable(Language language);

}  // namespace numelio::localisation
