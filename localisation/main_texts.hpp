// The main window's texts in one language as QStrings for the windows: control
// captions and the message texts other code shows later. The one table they
// come from is MainWindowTable (language.hpp).
#pragma once

#include <QString>

#include "localisation/language.hpp"

namespace numelio::localisation {

struct MainTexts {
    // message texts
    QString TxtFormato, TxtConvertido, TxtIdiomaHtml, TxtCalcAnteriores, TxtLimiteCalcAnt, TxtNumero,
        TxtData;
    // captions
    QString MM_Valor, MI_Selecionar, MI_Colar, MI_Copiar, MM_MCalculoAnterior, MI_SalvarRTF,
        MI_SalvarHTML, MI_SalvarTXT, MM_Opcao, MI_Idioma, MI_Config, MM_ajuda, MI_Topicos, MI_sobre,
        MM_fechar, Label_Publicidade, Label_TMostrarInteiro, Label_TMostrarDecimal,
        Button_LimparCalculoAnterior, GroupBox_Tela, Label_CalculoAnterior, Label_Valor,
        SpButton_OpDiv, SpButton_OpResto;
};

const MainTexts& Texts(Language language);

// The table for "EN", "ES" or "PT"; nullptr for any other code.
const MainTexts* TextsForLanguage(const QString& code);

// English, the default wherever a language cannot be determined.
const MainTexts& EnglishTexts();

// Texts that no translation touches.
inline const QString ProgramTitle = QStringLiteral("Numelio");

}  // namespace numelio::localisation
