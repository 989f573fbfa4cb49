// The keypad's tooltips, as plain C++ data (UTF-8): what each key does and
// the keyboard key that does the same in the entry field, "Square root (R)".
// Screen readers read the same text as the key's name.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "localisation/language.hpp"

namespace numelio::localisation {

struct KeypadTip {
    std::string_view button;    // the key's object name (SpButton_OpRaiz)
    std::string_view shortcut;  // the keys typed for it, ", " between two; "{Backspace}" and
                                // "{Enter}" name keys; empty for the decimal symbol, which
                                // is the configured one
    std::string_view en, es, pt;
};

// Every keypad key's row.
std::span<const KeypadTip> keypadTips();

// "what it does (keys)" in `language`; `decimalSymbol` stands in for an empty
// shortcut.
std::string keypadTipText(const KeypadTip& tip, Language language, std::string_view decimalSymbol);

}  // namespace numelio::localisation
