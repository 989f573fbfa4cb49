/*
 * Builds the keypad from a table and keeps its captions, tips and geometry in step with the
 * decimal symbol, the language and the window's layout. The constructor creates one button per
 * table entry, files it in rows_ and has a click emit its CalculatorKey. place, showTips and
 * fitCaptions walk rows_, so a key missing there would get neither a cell nor a tip. The setters
 * fit captions with font_, and place fits them all again when the key size changes.
 */
#include "shell/keypad.hpp"

#include <QToolButton>
#include <algorithm>

#include "localisation/keypad_texts.hpp"
#include "shell/fitting_caption.hpp"

namespace numelio::shell {

namespace {

// The design's key, which the font's size is measured against.
constexpr int KeySizeForFontWidth = 60;
constexpr int KeySizeForFontHeight = 56;

// column and row count from zero, and row also indexes rows_, so it must stay below KeyRowCount.
// name becomes the object name by which showTips matches a tip to its key.
struct KeyDefinition {
    const char* name;
    const char16_t* caption;  // empty: set later from the settings or the language table
    int column;
    int row;
    CalculatorKey key;
};

CalculatorKey digits(const char16_t* text) {
    return CalculatorKey::digits(QString::fromUtf16(text));
}

CalculatorKey command(char16_t code) {
    return CalculatorKey::command(QChar(code));
}

}  // namespace

Keypad::Keypad(QWidget* clientArea) : QObject(clientArea) {
    baseFont_ = clientArea->font();
    // The client area's font must be sized in points, since pointSizeF() gives -1 for one set in
    // pixels.
    baseFont_.setPointSizeF(clientArea->font().pointSizeF() + 2);
    baseFont_.setBold(true);
    font_ = baseFont_;
    // SpButton_OpDiv and SpButton_OpResto both name column 6 of row 2; place divides that cell
    // between them.
    const KeyDefinition keys[] = {
        {"SpButton_07", u"7", 0, 0, digits(u"7")},
        {"SpButton_08", u"8", 1, 0, digits(u"8")},
        {"SpButton_09", u"9", 2, 0, digits(u"9")},
        {"SpButton_003", u"000", 3, 0, digits(u"000")},
        {"SpButton_Separador", u"", 4, 0, CalculatorKey::separator()},
        {"SpButton_Backspace", u"Backspace", 5, 0, CalculatorKey::backspace()},
        {"SpButton_CE", u"CE", 6, 0, command(u'd')},
        {"SpButton_C", u"C", 7, 0, command(u'c')},
        {"SpButton_CM", u"CM", 8, 0, command(u'j')},
        {"SpButton_M", u"M", 9, 0, command(u'm')},
        {"SpButton_04", u"4", 0, 1, digits(u"4")},
        {"SpButton_05", u"5", 1, 1, digits(u"5")},
        {"SpButton_06", u"6", 2, 1, digits(u"6")},
        {"SpButton_002", u"00", 3, 1, digits(u"00")},
        {"SpButton_OpDividir", u"\u00f7", 4, 1, command(u'/')},
        {"SpButton_OpSubtrair", u"-", 5, 1, command(u'-')},
        {"SpButton_OpRaiz", u"V\u00af", 6, 1, command(u'r')},
        {"SpButton_Inverter", u"-/+", 7, 1, command(u'i')},
        {"SpButton_IgualPorcento", u"%", 8, 1, command(u'%')},
        {"SpButton_Mmenos", u"M-", 9, 1, command(u'b')},
        {"SpButton_01", u"1", 0, 2, digits(u"1")},
        {"SpButton_02", u"2", 1, 2, digits(u"2")},
        {"SpButton_03", u"3", 2, 2, digits(u"3")},
        {"SpButton_001", u"0", 3, 2, digits(u"0")},
        {"SpButton_OpMultiplicar", u"\u00d7", 4, 2, command(u'*')},
        {"SpButton_OpSomar", u"+", 5, 2, command(u'+')},
        {"SpButton_OpDiv", u"", 6, 2, command(u'\\')},
        {"SpButton_OpResto", u"", 6, 2, command(u'|')},
        {"SpButton_Pi", u"Pi", 7, 2, command(u'p')},
        {"SpButton_Igual", u"=", 8, 2, command(u'=')},
        {"SpButton_Mmais", u"M+", 9, 2, command(u'n')},
    };
    for (const KeyDefinition& k : keys) {
        auto* button = new QToolButton(clientArea);
        button->setObjectName(QLatin1String(k.name));
        button->setAutoRaise(true);            // flat until the pointer is over it
        button->setFocusPolicy(Qt::NoFocus);   // the keyboard stays with the entry field
        const QLatin1String name(k.name);
        if (name == QLatin1String("SpButton_OpDiv"))
            SpButton_OpDiv = button;
        else if (name == QLatin1String("SpButton_OpResto"))
            SpButton_OpResto = button;
        else if (name == QLatin1String("SpButton_Separador"))
            SpButton_Separador = button;
        rows_[k.row].push_back({button, k.column});
        button->setText(QString::fromUtf16(k.caption));
        // The key is copied into the lambda because the table is local and gone once the
        // constructor returns.
        connect(button, &QToolButton::clicked, this, [this, key = k.key] { emit keyPressed(key); });
    }
    place(layMainWindow(MainDesignClient).keys);
    showTips();
}

void Keypad::setSeparatorCaption(const QString& symbol) {
    setFittingCaption(SpButton_Separador, symbol, font_);
    // Stored before showTips, which passes it on to the tip texts.
    decimalSymbol_ = symbol;
    showTips();
}

void Keypad::setTips(localisation::Language language) {
    language_ = language;
    showTips();
}

void Keypad::showTips() {
    const std::string symbol = decimalSymbol_.toStdString();
    // A tip whose name matches no key is passed over without a message.
    for (const localisation::KeypadTip& tip : localisation::keypadTips()) {
        const QLatin1String name(tip.button.data(), qsizetype(tip.button.size()));
        const QString text = QString::fromStdString(localisation::keypadTipText(tip, language_, symbol));
        for (const std::vector<PlacedKey>& row : rows_)
            for (const PlacedKey& key : row)
                if (key.button->objectName() == name) {
                    key.button->setToolTip(text);
                    key.button->setAccessibleName(text);
                }
    }
}

void Keypad::setQuotientCaptions(const QString& quotient, const QString& remainder) {
    setFittingCaption(SpButton_OpDiv, quotient, font_);
    setFittingCaption(SpButton_OpResto, remainder, font_);
}

// Empty until setQuotientCaptions has run.
QString Keypad::remainderCaption() const {
    return SpButton_OpResto->text();
}

void Keypad::place(const KeyGrid& grid) {
    // Compared before grid_ is replaced. A grid that only moves the keys changes no font and
    // refits no caption.
    const bool resized = grid.keyWidth != grid_.keyWidth || grid.keyHeight != grid_.keyHeight;
    grid_ = grid;
    for (int row = 0; row < KeyRowCount; ++row)
        for (const PlacedKey& key : rows_[row]) {
            // For a cell at y 200 with halfHeight 27 and lowerHalfOffset 29, the quotient key
            // covers rows 200 to 226 and the remainder key 229 to 255.
            QRect cell = grid.cell(key.column, row);
            if (key.button == SpButton_OpDiv)
                cell.setHeight(grid.halfHeight);
            else if (key.button == SpButton_OpResto)
                cell = QRect(cell.x(), cell.y() + grid.lowerHalfOffset, cell.width(), grid.halfHeight);
            key.button->setGeometry(cell);
        }
    // The smaller ratio decides: 90 x 56 keys give min(1.5, 1.0) = 1.0, and 180 x 168 keys give
    // 3.0, cut to 2.0.
    if (resized) {
        // Captions scale with the keys, within half and twice the design's size.
        const double scale = std::clamp(std::min(double(grid.keyWidth) / KeySizeForFontWidth,
                                                 double(grid.keyHeight) / KeySizeForFontHeight),
                                        0.5, 2.0);
        // Starting from baseFont_ keeps scales from piling up: 12 points at 1.5 stays 18 at a
        // second layout instead of growing to 27.
        font_ = baseFont_;
        font_.setPointSizeF(baseFont_.pointSizeF() * scale);
        fitCaptions();
    }
}

// Feeds the button's own text back in, which relies on setFittingCaption leaving the whole caption
// in text().
void Keypad::fitCaptions() {
    for (const std::vector<PlacedKey>& row : rows_)
        for (const PlacedKey& key : row)
            setFittingCaption(key.button, key.button->text(), font_);
}

}  // namespace numelio::shell
