// The product's identity as the splash and about windows show it: the same
// labels, under the same names, with the same texts. The texts join the
// splash/about table's words to the deployment values.
#pragma once

#include <QString>

#include "localisation/language.hpp"

class QLabel;
class QWidget;

namespace numelio::widgets {
class ClickableLabel;
}

namespace numelio::shell {

using widgets::ClickableLabel;

struct IdentityTexts {
    QString Label_Versao, Label_Ano_Software, Label_Software, Label_Idioma1, Label_Idioma2, Label_Idioma3,
        Label_Convite, Label_Direito, Label_Desenvolvedor, Label_Pais, Label_Ano;
    // About window only
    QString Label_Licensa, Button_Fechar;
};

IdentityTexts identityTexts(localisation::Language language);

// The licence agreement: English, then its Spanish and Portuguese
// translations; the same text in every language.
QString licenceText();

// The labels both windows carry, created as children of one window with their
// object names; each window places them. The two logos and the invitation
// line open the maker's web site when clicked.
struct IdentityLabels {
    QLabel* Image_logo_Software = nullptr;
    QLabel* Label_Versao = nullptr;
    QLabel* Label_Ano_Software = nullptr;
    QLabel* Label_Idioma1 = nullptr;
    QLabel* Label_Idioma2 = nullptr;
    QLabel* Label_Idioma3 = nullptr;
    QLabel* Label_Software = nullptr;
    QLabel* Label_Distribuicao = nullptr;
    ClickableLabel* Label_Convite = nullptr;
    QLabel* Label_Direito = nullptr;
    QLabel* Label_Desenvolvedor = nullptr;
    QLabel* Label_Documentacao = nullptr;
    QLabel* Label_Pais = nullptr;
    QLabel* Label_Ano = nullptr;
    ClickableLabel* Image_logo = nullptr;

    void create(QWidget* window);
    // Applies the translated texts to the shared labels.
    void apply(const IdentityTexts& texts);
};

}  // namespace numelio::shell
