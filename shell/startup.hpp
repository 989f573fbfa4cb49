// What the program does before its window exists. Nothing here needs a
// QCoreApplication: the settings file and the batch mode run before one is
// created, so that a batch run works on a machine without any display.
#pragma once

#include "platform/text_files.hpp"

namespace numelio::shell {

// Carregar_CONFIG_INI as the program runs it: the settings record
// (settings::Configuracao()) from CONFIG.INI in the working folder, every field
// at its default where the file gives nothing usable. Start-up calls it once,
// before the batch mode and the window; the settings window's watch calls it
// again after a save. Fails only when the file exists but cannot be read; the
// record then holds the defaults.
platform::FileStatus loadSettings();

}  // namespace numelio::shell
