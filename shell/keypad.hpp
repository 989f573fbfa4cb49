// The main window's keypad: the 31 SpButton_* keys in three rows of ten (the
// integer-quotient and remainder keys share one cell, one above the other).
//
// The keys are children of the window's client area, placed on a KeyGrid
// (shell/main_layout.hpp): the 780 x 500 design's grid until the window lays
// them out for its size. They never take the keyboard focus, which stays with
// the entry field. A click emits the key's CalculatorKey; captions are for
// the eye only and no logic reads them.
#pragma once

#include <QFont>
#include <QObject>
#include <array>
#include <vector>

#include "localisation/language.hpp"
#include "shell/calculator_key.hpp"
#include "shell/main_layout.hpp"

class QToolButton;
class QWidget;

namespace numelio::shell {

class Keypad : public QObject {
    Q_OBJECT
public:
    // Builds the keys on `clientArea` at the design's places; the keypad's
    // font is the client area's, two points larger and bold.
    explicit Keypad(QWidget* clientArea);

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
    // Puts every key in its cell of `grid` (the integer-quotient key in the
    // upper half of its cell, the remainder key in the lower half). The font
    // follows the keys' size: larger keys, larger captions; every caption is
    // then fitted to its key again.
    void place(const KeyGrid& grid);

signals:
    void keyPressed(const numelio::shell::CalculatorKey& key);

private:
    void showTips();
    void fitCaptions();

    QFont baseFont_;  // the font at the design's key size
    QFont font_;      // the font at the keys' present size
    KeyGrid grid_;
    localisation::Language language_ = localisation::Language::EN;
    QString decimalSymbol_;
    QToolButton* SpButton_Separador = nullptr;
    QToolButton* SpButton_OpDiv = nullptr;
    QToolButton* SpButton_OpResto = nullptr;
    // The keys of each row, the row's first key (7, 4, 1) first, each with
    // its column.
    struct PlacedKey {
        QToolButton* button;
        int column;
    };
    std::array<std::vector<PlacedKey>, KeyRowCount> rows_;
};

}  // namespace numelio::shell
