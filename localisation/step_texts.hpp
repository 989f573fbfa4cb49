// The texts of the main window's long steps, as plain C++ data (UTF-8): the
// progress panel's bar and Cancel button, and the out-of-memory message.
#pragma once

#include <string_view>

#include "localisation/language.hpp"

namespace numelio::localisation {

struct StepTable {
    std::string_view cancel;             // the button's caption
    std::string_view cancelAccessible;   // its name for assistive technology
    std::string_view progressAccessible; // the progress bar's name for assistive technology
    std::string_view outOfMemory;        // a step ran out of memory; nothing changed
};

const StepTable& stepTable(Language language);

}  // namespace numelio::localisation
