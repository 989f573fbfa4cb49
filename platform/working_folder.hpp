// The working folder: the one folder that holds every file the program keeps
// (CONFIG.INI, LC.INI, MEMORY.TXT, help/, Publ/). It is chosen once at start;
// everything else asks for it here and never reads the current directory.
#pragma once

#include <QDir>
#include <QString>

namespace numelio::platform {

// The working folder. Until setWorkingFolder is called it is the process's
// current directory at the moment of the call (what the test programs use).
QDir workingFolder();

// Makes `path` the working folder for the rest of the run (made absolute).
void setWorkingFolder(const QString& path);

// The path of the working-folder file `name` ("LC.INI", "help/Topics.INI"),
// found whatever the letter case of each of its components (platform::resolvePath).
QString workingFilePath(const QString& name);

}  // namespace numelio::platform
