// TForm4, the language window: the interface language and the country of
// residence, saved to LC.INI as two lines ("PT" CR LF "BR" CR LF).
//
// The window opens in the language and with the choice stored in LC.INI when
// both are valid, otherwise in English with nothing chosen. Choosing another
// language re-translates it at once and empties the country box, whose names
// are those of the chosen language. The main window polls saveRequested() and
// cancelRequested() and destroys the window; the window never closes itself.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "localisation/language.hpp"

class QComboBox;
class QLabel;
class QPushButton;

namespace numelio::localisation {

class TForm4 : public QWidget {
    Q_OBJECT
public:
    // FormCreate: builds the window, reads LC.INI from the working folder,
    // translates the window and preselects the stored choice.
    explicit TForm4(QWidget* parent = nullptr);
    ~TForm4() override;

    // Applies the window's table for "EN", "ES" or "PT" and refills the
    // country box with that language's names (its text emptied); any other
    // value changes nothing.
    void PTraduzir(const QString& code);

    // Set once LC.INI has been written by the save button.
    bool saveRequested() const { return saveRequested_; }
    // Set by the button that leaves without saving.
    bool cancelRequested() const { return cancelRequested_; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ComboBox_IdiomaSelect();
    // Returns false when the box held no language name and was reset to
    // English (the three-language message is then on its way).
    bool ComboBox_IdiomaExit();
    void Button_SalvarClick();
    void Button_N_SalvarClick();

    void translate(Language language);

    QLabel* Image_logo = nullptr;
    QLabel* Label_Idioma = nullptr;
    QComboBox* ComboBox_Idioma = nullptr;
    QLabel* Label_Pais = nullptr;
    QComboBox* ComboBox_Pais = nullptr;
    QPushButton* Button_Salvar = nullptr;
    QPushButton* Button_N_Salvar = nullptr;

    // The language the window is translated into (its country names).
    Language language_ = Language::EN;
    bool saveRequested_ = false;
    bool cancelRequested_ = false;
    bool shown_ = false;
};

}  // namespace numelio::localisation
