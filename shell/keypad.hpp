// The main window's keypad: the 31 SpButton_* keys in three rows of ten (the
// integer-quotient and remainder keys share one cell, one above the other).
//
// The keys are children of the window's client area, placed by its anchors
// (left and bottom) at the coordinates of its 780 x 500 design, so that they
// move with the rest of the window's controls. They never take the keyboard
// focus, which stays with the entry field. A click emits the key's
// CalculatorKey; captions are for the eye only and no logic reads them.
#pragma once

#include <QFont>
#include <QObject>
#include <array>
#include <vector>

#include "localisation/language.hpp"
#include "shell/calculator_key.hpp"

class QToolButton;
class QWidget;

namespace numelio::widgets {
class Anchors;
}

namespace numelio::shell {

class Keypad : public QObject {
    Q_OBJECT
public:
    // Builds the keys on `clientArea`, placed through `anchors` (the client
    // area's); the keypad's font is the client area's, two points larger and
    // bold.
    Keypad(QWidget* clientArea, widgets::Anchors& anchors);

    // SpButton_Separador shows the configured decimal symbol.
    void setSeparatorCaption(const QString& symbol);
    // The language's captions of SpButton_OpDiv and SpButton_OpResto.
    void setQuotientCaptions(const QString& quotient, const QString& remainder);
    // Every key's tooltip, "what it does (keyboard key)", in `language`; the
    // screen reader reads the same as the key's name. The separator key's
    // keyboard key is the decimal symbol it shows.
    void setTips(localisation::Language language);
    // SpButton_OpResto's caption, which the history writes after a remainder.
    QString remainderCaption() const;
    // Dimensoes_Iniciais: every key of a row takes the top of the row's first
    // key; the remainder key is the lower half of its cell.
    void placeRows();

signals:
    void keyPressed(const numelio::shell::CalculatorKey& key);

private:
    widgets::Anchors& anchors_;
    void showTips();

    QFont font_;
    localisation::Language language_ = localisation::Language::EN;
    QString decimalSymbol_;
    QToolButton* SpButton_Separador = nullptr;
    QToolButton* SpButton_OpDiv = nullptr;
    QToolButton* SpButton_OpResto = nullptr;
    // The keys of each row, the row's first key (7, 4, 1) first.
    std::array<std::vector<QToolButton*>, 3> rows_;
};

}  // namespace numelio::shell
