// The program "numelio" on Windows: the steps of app/numelio_main.cpp that need the
// system's own calls.
//
// numelio.exe is a console program, so that whoever runs it for a batch
// calculation (cmd.exe, a .bat file, another program) waits for it and gets
// its status and its messages on standard error. When no calculation is
// waiting it starts numelio-gui.exe (a window program, with no console) and
// ends at once without waiting for it, so no console window stays open while
// the window runs; started from Explorer, the console that Windows opens for
// it closes as soon as the window program is started. Its status then says
// whether anything failed before (the working folder, CONFIG.INI), which the
// window shows too: a caller never takes an old output.txt for the result.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/config_ini_core.hpp"

namespace numelio::app::windows_launcher {

// The working-folder file `name`: Windows finds a name whatever its letter
// case, so the name is used as it is.
std::string workingFileName(std::string_view name);

// CONFIG.INI's settings. A missing file gives the defaults; one that exists
// but cannot be read (a folder, a link, a file held by another program) gives
// nothing, after its error on standard error.
std::optional<settings::ConfigIniValues> readSettings();

// Always true: Windows has a desktop whenever a program runs in a session.
bool displayAvailable(std::string& why);

// Starts numelio-gui.exe from this program's own folder (GetModuleFileNameW)
// with this program's arguments and returns without waiting for it; `error`
// stays empty when it started and holds the reason when it did not.
void startWindowProgram(int argc, char* argv[], std::string& error);

}  // namespace numelio::app::windows_launcher
