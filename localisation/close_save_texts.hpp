// The texts of the main window's save at close, when MEMORY.TXT cannot be
// written, as plain C++ data (UTF-8). "%1" stands for a value the window puts
// in: the error (which names the file and the reason), or a file name.
#pragma once

#include <string_view>

#include "localisation/language.hpp"

namespace numelio::localisation {

struct CloseSaveTable {
    std::string_view question;            // %1: the error
    std::string_view retry;
    std::string_view saveAs;
    std::string_view closeWithoutSaving;
    std::string_view saveAsTitle;         // the file dialog's title
    std::string_view saveAsFilter;        // the file dialog's filters
    std::string_view rescuedNotice;       // at the next start; %1: the file names, one a line
};

const CloseSaveTable& closeSaveTable(Language language);

}  // namespace numelio::localisation
